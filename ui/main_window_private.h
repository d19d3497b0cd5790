#pragma once

// What the parts of the main window share: the controls by keyboard place.

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <QAbstractButton>
#include <QLineEdit>
#include <QWidget>

#include "ui/focus_order.h"
#include "ui/main_window.h"

namespace zorbex {

struct TForm1::Private : FocusTargets {
    // Every control with its row of the control table, in the table's order.
    std::vector<std::pair<const ControlSpec*, QWidget*>> controls;
    std::array<QWidget*, kPlaceCount> places{};
    // The text field of each of the estimator's inputs (for ComB1, its edit part).
    std::array<QLineEdit*, std::size(kInputControls)> inputFields{};
    bool shownBefore = false;

    QWidget* Named(std::string_view name) const
    {
        for (const auto& [spec, widget] : controls)
            if (spec->name == name) return widget;
        return nullptr;
    }

    void EnableCqOnlyControls(bool enabled) const
    {
        for (std::string_view name : kCqOnlyControls) Named(name)->setEnabled(enabled);
    }

    QWidget* WidgetAt(Place place) const { return places[static_cast<std::size_t>(place.Index())]; }

    std::optional<Place> PlaceOf(const QWidget* widget) const
    {
        for (const QWidget* w = widget; w; w = w->parentWidget()) {
            auto found = std::find(places.begin(), places.end(), w);
            if (found != places.end()) return Place::At(static_cast<int>(found - places.begin()));
        }
        return std::nullopt;
    }

    bool CanTakeFocus(Place place) const override
    {
        const QWidget* widget = WidgetAt(place);
        return widget->isEnabled() && widget->isVisibleTo(widget->window());
    }

    bool IsChecked(Place place) const override
    {
        const auto* button = qobject_cast<const QAbstractButton*>(WidgetAt(place));
        return button && button->isChecked();
    }
};

} // namespace zorbex
