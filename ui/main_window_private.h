#pragma once

// What the parts of the main window share: the controls by keyboard place.

#include <algorithm>
#include <array>
#include <optional>

#include <QAbstractButton>
#include <QWidget>

#include "ui/focus_order.h"
#include "ui/main_window.h"

namespace zorbex {

struct TForm1::Private : FocusTargets {
    std::array<QWidget*, kPlaceCount> places{};
    bool shownBefore = false;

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
