#pragma once

#include <compare>
#include <optional>
#include <string_view>
#include <vector>

#include "ui/control_table.h"

namespace zorbex {

// A place in the window's keyboard order (derived from the control table,
// flattened depth first with each container before its contents). Labels
// take no focus and have no place. Made from a control's name at compile
// time, so a name without a place does not compile: Place("RB5").
class Place {
public:
    consteval Place(const char* name) : index_(IndexOf(name)) {}
    static constexpr Place At(int index) { return Place(index, 0); }

    constexpr int Index() const { return index_; }
    constexpr std::string_view Name() const { return kKeyboardOrder[static_cast<std::size_t>(index_)]; }
    auto operator<=>(const Place&) const = default;

private:
    constexpr Place(int index, int) : index_(index) {}
    static consteval int IndexOf(std::string_view name)
    {
        for (std::size_t i = 0; i < kKeyboardOrder.size(); ++i)
            if (kKeyboardOrder[i] == name) return static_cast<int>(i);
        throw "no keyboard place of that name";
    }
    int index_;
};

inline constexpr int kPlaceCount = static_cast<int>(kKeyboardOrder.size());

// The place of a control by its run-time name; empty for a label.
std::optional<Place> PlaceNamed(std::string_view name);
std::string PlaceName(Place place);

enum class Direction { Forward, Backward };

// When a place offers itself to Tab and to the focus advance.
enum class TabStopRule { Never, Always, WhileChecked };

TabStopRule TabStopRuleOf(Place place);

// What the focus search needs to know of the window, place by place.
class FocusTargets {
public:
    virtual ~FocusTargets() = default;
    // The control and every container above it are enabled and visible.
    virtual bool CanTakeFocus(Place place) const = 0;
    // Consulted only for radio buttons.
    virtual bool IsChecked(Place place) const = 0;
};

bool IsTabStop(const FocusTargets& targets, Place place);

// The next tab stop after `from` that can take the focus, wrapping at both
// ends; `from` itself is tested last. Without a starting place the search
// starts from the last place (forward) or the first (backward), which is then
// tested last. Empty when nothing qualifies, so the focus stays as it is.
std::optional<Place> AdvanceFocus(const FocusTargets& targets, std::optional<Place> from,
                                  Direction direction);

// The radio buttons of the same container, in keyboard order (which is also
// left to right); empty for a place that is no radio button.
std::vector<Place> RadioGroupOf(Place radio);

// The arrow keys inside a radio group: the next (Forward) or previous enabled
// button of the group, wrapping within it. Empty when `from` is no radio
// button or no other button of its group can take the focus.
std::optional<Place> NextInRadioGroup(const FocusTargets& targets, Place from, Direction direction);

} // namespace zorbex
