#include "ui/focus_order.h"

namespace zorbex {
namespace {

constexpr std::array<Place, 3> kFrameSizeGroup{Place::RB7, Place::RB5, Place::RB6};
constexpr std::array<Place, 2> kFrameRateGroup{Place::RB1, Place::RB2};
constexpr std::array<Place, 2> kModeGroup{Place::RB3, Place::RB4};

int IndexOf(Place place) { return static_cast<int>(place); }
Place PlaceAt(int index) { return static_cast<Place>(index); }

} // namespace

TabStopRule TabStopRuleOf(Place place)
{
    switch (place) {
    case Place::RB7: case Place::RB5: case Place::RB6:
    case Place::RB1: case Place::RB2: case Place::RB3: case Place::RB4:
        return TabStopRule::WhileChecked;
    case Place::CB2: case Place::E1: case Place::ComB1:
    case Place::E4: case Place::E5: case Place::E6: case Place::E9:
        return TabStopRule::Always;
    default: // the panel, group boxes, status bar and read-only fields
        return TabStopRule::Never;
    }
}

const char* PlaceName(Place place)
{
    static constexpr std::array<const char*, kPlaceCount> kNames{
        "P1", "GB4", "RB7", "RB5", "RB6", "GB1", "RB1", "RB2", "GB3", "RB3", "RB4", "CB2",
        "E1", "E2", "E3", "E10", "ComB1", "E4", "E5", "E6", "E9", "GB2", "E7", "E8", "SB1"};
    return kNames[static_cast<std::size_t>(IndexOf(place))];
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
    const int step = direction == Direction::Forward ? 1 : kPlaceCount - 1;
    const int start = from ? IndexOf(*from)
                           : (direction == Direction::Forward ? kPlaceCount - 1 : 0);
    int index = start;
    do {
        index = (index + step) % kPlaceCount;
        const Place candidate = PlaceAt(index);
        if (targets.CanTakeFocus(candidate) && IsTabStop(targets, candidate))
            return candidate;
    } while (index != start);
    return std::nullopt;
}

std::span<const Place> RadioGroupOf(Place radio)
{
    for (std::span<const Place> group : {std::span<const Place>(kFrameSizeGroup),
                                         std::span<const Place>(kFrameRateGroup),
                                         std::span<const Place>(kModeGroup)}) {
        for (Place member : group)
            if (member == radio) return group;
    }
    return {};
}

std::optional<Place> NextInRadioGroup(const FocusTargets& targets, Place from, Direction direction)
{
    const std::span<const Place> group = RadioGroupOf(from);
    const int size = static_cast<int>(group.size());
    int index = 0;
    while (index < size && group[static_cast<std::size_t>(index)] != from) ++index;
    if (index == size) return std::nullopt;
    const int step = direction == Direction::Forward ? 1 : size - 1;
    for (int tried = 1; tried < size; ++tried) {
        index = (index + step) % size;
        const Place candidate = group[static_cast<std::size_t>(index)];
        if (targets.CanTakeFocus(candidate)) return candidate;
    }
    return std::nullopt;
}

} // namespace zorbex
