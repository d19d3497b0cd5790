#pragma once

#include <array>
#include <optional>
#include <span>

namespace zorbex {

// The 25 places of the window's keyboard order, flattened depth first with
// each container before its contents. Labels take no focus and have no place.
enum class Place {
    P1, GB4, RB7, RB5, RB6, GB1, RB1, RB2, GB3, RB3, RB4, CB2,
    E1, E2, E3, E10, ComB1, E4, E5, E6, E9, GB2, E7, E8, SB1,
};
inline constexpr int kPlaceCount = 25;

enum class Direction { Forward, Backward };

// When a place offers itself to Tab and to the focus advance.
enum class TabStopRule { Never, Always, WhileChecked };

TabStopRule TabStopRuleOf(Place place);
const char* PlaceName(Place place);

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

// The radio groups, each in its keyboard order (which is also left to right).
std::span<const Place> RadioGroupOf(Place radio);

// The arrow keys inside a radio group: the next (Forward) or previous enabled
// button of the group, wrapping within it. Empty when `from` is no radio
// button or no other button of its group can take the focus.
std::optional<Place> NextInRadioGroup(const FocusTargets& targets, Place from, Direction direction);

} // namespace zorbex
