/*
 * Answers the keyboard focus questions over the control table's keyboard order: which places are
 * tab stops, where Tab lands next, and which radio button an arrow key reaches. Each question
 * looks a place up by name in kControls through ControlAt, so each lookup is linear in the table's
 * size. The window's state comes in only through the FocusTargets interface, so the search keeps
 * no state of its own and works without widgets.
 */
#include "ui/focus_order.h"

#include <string>

namespace zorbex {
namespace {

const ControlSpec& ControlAt(Place place)
{
    for (const ControlSpec& control : kControls)
        if (control.name == place.Name()) return control;
    return kControls.front(); // unreachable: every place comes from the table
}

} // namespace

std::optional<Place> PlaceNamed(std::string_view name)
{
    for (int i = 0; i < kPlaceCount; ++i)
        if (kKeyboardOrder[static_cast<std::size_t>(i)] == name) return Place::At(i);
    return std::nullopt;
}

std::string PlaceName(Place place) { return std::string(place.Name()); }

TabStopRule TabStopRuleOf(Place place)
{
    // Radio buttons stop only while checked, so Tab enters a group at its chosen button;
    // containers, labels and read-only fields fall through to Never.
    switch (ControlAt(place).kind) {
    case ControlKind::RadioButton: return TabStopRule::WhileChecked;
    case ControlKind::Field:
    case ControlKind::AudioList:
    case ControlKind::CheckBox: return TabStopRule::Always;
    case ControlKind::Panel:
    case ControlKind::StatusBar:
    case ControlKind::GroupBox:
    case ControlKind::Label:
    case ControlKind::ReadOnlyField: break;
    }
    return TabStopRule::Never;
}

bool IsTabStop(const FocusTargets& targets, Place place)
{
    switch (TabStopRuleOf(place)) {
    case TabStopRule::Always: return true;
    case TabStopRule::WhileChecked: return targets.IsChecked(place);
    case TabStopRule::Never: break;
    }
    return false;
}

std::optional<Place> AdvanceFocus(const FocusTargets& targets, std::optional<Place> from,
                                  Direction direction)
{
    // Backward steps by kPlaceCount - 1, not -1, so the modulo never goes negative: with 10
    // places, index 0 backward gives (0 + 9) % 10 = 9.
    const int step = direction == Direction::Forward ? 1 : kPlaceCount - 1;
    // Starting just before the first place (forward) or just after the last (backward) makes the
    // first step land on place 0 or on the last place.
    const int start = from ? from->Index() : (direction == Direction::Forward ? kPlaceCount - 1 : 0);
    int index = start;
    do {
        index = (index + step) % kPlaceCount;
        const Place candidate = Place::At(index);
        if (targets.CanTakeFocus(candidate) && IsTabStop(targets, candidate))
            return candidate;
    } while (index != start);
    return std::nullopt;
}

std::vector<Place> RadioGroupOf(Place radio)
{
    const ControlSpec& control = ControlAt(radio);
    std::vector<Place> group;
    if (control.kind != ControlKind::RadioButton) return group;
    for (int i = 0; i < kPlaceCount; ++i) {
        const ControlSpec& other = ControlAt(Place::At(i));
        if (other.kind == ControlKind::RadioButton && other.container == control.container)
            group.push_back(Place::At(i));
    }
    return group;
}

std::optional<Place> NextInRadioGroup(const FocusTargets& targets, Place from, Direction direction)
{
    const std::vector<Place> group = RadioGroupOf(from);
    const int size = static_cast<int>(group.size());
    int index = 0;
    while (index < size && group[static_cast<std::size_t>(index)] != from) ++index;
    if (index == size) return std::nullopt;
    const int step = direction == Direction::Forward ? 1 : size - 1;
    // At most size - 1 other buttons are tried, so `from` itself is never returned and a group of
    // one gives empty.
    for (int tried = 1; tried < size; ++tried) {
        index = (index + step) % size;
        const Place candidate = group[static_cast<std::size_t>(index)];
        if (targets.CanTakeFocus(candidate)) return candidate;
    }
    return std::nullopt;
}

} // namespace zorbex
