/*
 * Checks the focus rules in ui/focus_order.h against a fake window: the fixed order of focusable
 * places, which places are tab stops, where Tab, Shift+Tab and Enter move focus, and how arrow
 * keys move inside radio groups. FakeWindow implements FocusTargets with two sets of places,
 * checked and disabled, so each test sets up a window state without any widgets. AdvanceFocus
 * walks the order from a start place with wrap-around and lands only on tab stops that can take
 * focus. NextInRadioGroup does the same inside the start place's radio group.
 */
#include "ui/focus_order.h"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zorbex {
namespace {

// A window state described by what is checked and what is disabled.
class FakeWindow : public FocusTargets {
public:
    // Places whose button reads as checked; only radio buttons' checked state changes which places
    // are tab stops.
    std::set<Place> checked;
    // Places that refuse focus; an empty set lets every place take focus.
    std::set<Place> disabled;

    bool CanTakeFocus(Place place) const override { return !disabled.contains(place); }
    bool IsChecked(Place place) const override { return checked.contains(place); }

    // Nothing is disabled here, so the checked buttons RB5, RB1 and RB3 are the radio tab stops.
    static FakeWindow Initial() // CQ, 29.97, 352x480, no padding
    {
        FakeWindow window;
        window.checked = {Place("RB3"), Place("RB1"), Place("RB5")};
        return window;
    }
    // RB1 and RB5 stay checked but disabled, so these cases also check that a checked button which
    // cannot take focus is skipped.
    static FakeWindow Cbr() // the CQ-only controls disabled, RB4 checked
    {
        FakeWindow window;
        window.checked = {Place("RB4"), Place("RB1"), Place("RB5")};
        window.disabled = {Place("CB2"), Place("RB1"), Place("RB2"), Place("RB5"), Place("RB6"), Place("RB7"),
                           Place("E6"), Place("E9")};
        return window;
    }
};

// Feeds each result back in as the next start and records "none" when AdvanceFocus finds nowhere
// to go; steps is the number of moves recorded. For example, 10 forward steps from RB5 in Initial
// visit all ten tab stops and end back on RB5.
std::vector<std::string> Cycle(const FocusTargets& window, Place start, Direction direction, int steps)
{
    std::vector<std::string> names;
    std::optional<Place> at = start;
    for (int i = 0; i < steps; ++i) {
        at = AdvanceFocus(window, at, direction);
        names.push_back(at ? PlaceName(*at) : "none");
    }
    return names;
}

using Names = std::vector<std::string>;

TEST(FocusOrder, TheOrderDerivedFromTheControlTableIsTheWindowsKeyboardOrder)
{
    std::vector<std::string> order;
    // Place::At(i) for i from 0 to kPlaceCount - 1 walks the order, so this list fixes both the
    // count of 25 places and their sequence.
    for (int i = 0; i < kPlaceCount; ++i) order.push_back(PlaceName(Place::At(i)));
    EXPECT_EQ(order, (std::vector<std::string>{"P1", "GB4", "RB7", "RB5", "RB6", "GB1", "RB1", "RB2", "GB3",
                                               "RB3", "RB4", "CB2", "E1", "E2", "E3", "E10", "ComB1", "E4",
                                               "E5", "E6", "E9", "GB2", "E7", "E8", "SB1"}));
    // Only names in the order map to a place; any other name gives nullopt.
    EXPECT_EQ(PlaceNamed("L1"), std::nullopt); // labels take no focus
    EXPECT_EQ(PlaceNamed("E10"), Place("E10"));
}

TEST(FocusOrder, TabStopRulesFollowTheKindOfControl)
{
    FakeWindow window = FakeWindow::Initial();
    for (int i = 0; i < kPlaceCount; ++i) {
        const Place place = Place::At(i);
        SCOPED_TRACE(PlaceName(place));
        const std::string name = PlaceName(place);
        // Seven controls are always tab stops. A radio button is a tab stop only while it is
        // checked, and no other place in the order is ever one.
        const bool alwaysStop = name == "CB2" || name == "E1" || name == "ComB1" || name == "E4" ||
                                name == "E5" || name == "E6" || name == "E9";
        const bool radio = name.starts_with("RB");
        EXPECT_EQ(IsTabStop(window, place), alwaysStop || (radio && window.checked.contains(place)));
    }
}

TEST(FocusOrder, ForwardCycleInCqMode)
{
    // Ten moves cover every tab stop once, and the last move wraps from E9 to the checked RB5 near
    // the start of the order.
    EXPECT_EQ(Cycle(FakeWindow::Initial(), Place("RB5"), Direction::Forward, 10),
              (Names{"RB1", "RB3", "CB2", "E1", "ComB1", "E4", "E5", "E6", "E9", "RB5"}));
}

TEST(FocusOrder, BackwardCycleInCqMode)
{
    EXPECT_EQ(Cycle(FakeWindow::Initial(), Place("RB5"), Direction::Backward, 10),
              (Names{"E9", "E6", "E5", "E4", "ComB1", "E1", "CB2", "RB3", "RB1", "RB5"}));
}

TEST(FocusOrder, CyclesInCbrMode)
{
    // With the CQ-only controls disabled, RB4 and four fields are the only stops left, so five
    // moves wrap back to the start.
    EXPECT_EQ(Cycle(FakeWindow::Cbr(), Place("RB4"), Direction::Forward, 5),
              (Names{"E1", "ComB1", "E4", "E5", "RB4"}));
    EXPECT_EQ(Cycle(FakeWindow::Cbr(), Place("RB4"), Direction::Backward, 5),
              (Names{"E5", "E4", "ComB1", "E1", "RB4"}));
}

// Where the focus goes after Enter in each of the fourteen input controls.
struct AfterEnterRow {
    // Used by the name generator below as the case name, so each row's name must be unique and a
    // valid test name.
    const char* name;
    FakeWindow window;
    Place from;
    Place expected;
};

// Replaces only the checked set and keeps the disabled one. With(kCq, {RB3, RB1, RB7}) makes RB7
// the tab stop of its group, and because RB7 comes before RB5 in the order, E9 wraps to RB7.
FakeWindow With(FakeWindow window, std::set<Place> checked)
{
    window.checked = std::move(checked);
    return window;
}

class FocusAfterEnter : public testing::TestWithParam<AfterEnterRow> {};

TEST_P(FocusAfterEnter, MovesToTheNextTabStop)
{
    const AfterEnterRow& row = GetParam();
    EXPECT_EQ(AdvanceFocus(row.window, row.from, Direction::Forward), row.expected)
        << "got " << PlaceName(*AdvanceFocus(row.window, row.from, Direction::Forward));
}

// Shared by the table rows below; With copies them, so the rows cannot change them.
const FakeWindow kCq = FakeWindow::Initial();
const FakeWindow kCbr = FakeWindow::Cbr();
using P = Place;

INSTANTIATE_TEST_SUITE_P(
    FocusTable, FocusAfterEnter,
    testing::Values(
        AfterEnterRow{"E1_to_ComB1", kCq, P("E1"), P("ComB1")},
        AfterEnterRow{"ComB1_to_E4", kCq, P("ComB1"), P("E4")},
        AfterEnterRow{"E4_to_E5", kCq, P("E4"), P("E5")},
        AfterEnterRow{"E5_to_E6_in_CQ", kCq, P("E5"), P("E6")},
        AfterEnterRow{"E5_to_RB4_in_CBR", kCbr, P("E5"), P("RB4")},
        AfterEnterRow{"E6_to_E9", kCq, P("E6"), P("E9")},
        AfterEnterRow{"E9_wraps_to_RB5", kCq, P("E9"), P("RB5")},
        AfterEnterRow{"E9_wraps_to_checked_RB7", With(kCq, {P("RB3"), P("RB1"), P("RB7")}), P("E9"), P("RB7")},
        AfterEnterRow{"E9_wraps_to_checked_RB6", With(kCq, {P("RB3"), P("RB1"), P("RB6")}), P("E9"), P("RB6")},
        AfterEnterRow{"RB7_to_RB1", With(kCq, {P("RB3"), P("RB1"), P("RB7")}), P("RB7"), P("RB1")},
        AfterEnterRow{"RB5_to_RB1", kCq, P("RB5"), P("RB1")},
        AfterEnterRow{"RB6_to_RB2", With(kCq, {P("RB3"), P("RB2"), P("RB6")}), P("RB6"), P("RB2")},
        AfterEnterRow{"RB1_to_RB3", kCq, P("RB1"), P("RB3")},
        AfterEnterRow{"RB2_to_RB3", With(kCq, {P("RB3"), P("RB2"), P("RB5")}), P("RB2"), P("RB3")},
        AfterEnterRow{"RB3_to_CB2", kCq, P("RB3"), P("CB2")},
        AfterEnterRow{"RB4_to_E1_in_CBR", kCbr, P("RB4"), P("E1")},
        AfterEnterRow{"CB2_to_E1", kCq, P("CB2"), P("E1")},
        // A clicked read-only field is no tab stop but the search starts from it.
        AfterEnterRow{"E7_wraps_past_E8_and_SB1", kCq, P("E7"), P("RB5")},
        AfterEnterRow{"E2_to_E10_skipped_to_ComB1", kCq, P("E2"), P("ComB1")}),
    [](const testing::TestParamInfo<AfterEnterRow>& info) { return std::string(info.param.name); });

TEST(FocusOrder, WithoutAStartingPlaceForwardFindsTheFirstTabStop)
{
    // With no start place, forward search begins before P1 and skips P1, GB4 and the unchecked RB7
    // to reach RB5. Backward search begins after SB1 and reaches E9 first.
    EXPECT_EQ(AdvanceFocus(kCq, std::nullopt, Direction::Forward), Place("RB5"));
    EXPECT_EQ(AdvanceFocus(kCbr, std::nullopt, Direction::Forward), Place("RB4"));
    EXPECT_EQ(AdvanceFocus(kCq, std::nullopt, Direction::Backward), Place("E9"));
}

TEST(FocusOrder, StartIsTestedLastAndNothingQualifyingMeansNoMove)
{
    FakeWindow onlyE1;
    // Disables every place, then enables E1 again, so E1 is the only place that can take focus.
    for (int i = 0; i < kPlaceCount; ++i) onlyE1.disabled.insert(Place::At(i));
    onlyE1.disabled.erase(Place("E1"));
    // The search goes all the way round and checks the start place last, so the single enabled
    // stop is returned as itself and not as "no move".
    EXPECT_EQ(AdvanceFocus(onlyE1, Place("E1"), Direction::Forward), Place("E1"));
    EXPECT_EQ(AdvanceFocus(onlyE1, Place("E1"), Direction::Backward), Place("E1"));

    onlyE1.disabled.insert(Place("E1"));
    // Once E1 is disabled too, nothing qualifies. The result is nullopt, both from a start place
    // and without one.
    EXPECT_EQ(AdvanceFocus(onlyE1, Place("E1"), Direction::Forward), std::nullopt);
    EXPECT_EQ(AdvanceFocus(onlyE1, std::nullopt, Direction::Backward), std::nullopt);
}

struct ArrowRow {
    const char* name;
    std::set<Place> disabled;
    Place from;
    Direction direction;
    std::optional<Place> expected;
};

class ArrowKeys : public testing::TestWithParam<ArrowRow> {};

TEST_P(ArrowKeys, MoveWithinTheGroupAndWrap)
{
    FakeWindow window = FakeWindow::Initial();
    window.disabled = GetParam().disabled;
    // Each row replaces the disabled set only. The checked buttons from Initial play no part in
    // where the arrow keys go.
    EXPECT_EQ(NextInRadioGroup(window, GetParam().from, GetParam().direction), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    RadioGroups, ArrowKeys,
    testing::Values(
        ArrowRow{"RB7_right_to_RB5", {}, P("RB7"), Direction::Forward, P("RB5")},
        ArrowRow{"RB5_right_to_RB6", {}, P("RB5"), Direction::Forward, P("RB6")},
        ArrowRow{"RB6_right_wraps_to_RB7", {}, P("RB6"), Direction::Forward, P("RB7")},
        ArrowRow{"RB7_left_wraps_to_RB6", {}, P("RB7"), Direction::Backward, P("RB6")},
        ArrowRow{"RB5_left_to_RB7", {}, P("RB5"), Direction::Backward, P("RB7")},
        ArrowRow{"RB5_left_skips_disabled_RB7", {P("RB7")}, P("RB5"), Direction::Backward, P("RB6")},
        ArrowRow{"RB6_right_skips_disabled_RB7", {P("RB7")}, P("RB6"), Direction::Forward, P("RB5")},
        ArrowRow{"RB1_right_to_RB2", {}, P("RB1"), Direction::Forward, P("RB2")},
        ArrowRow{"RB2_right_wraps_to_RB1", {}, P("RB2"), Direction::Forward, P("RB1")},
        ArrowRow{"RB3_left_wraps_to_RB4", {}, P("RB3"), Direction::Backward, P("RB4")},
        ArrowRow{"RB4_alone_stays", {P("RB3")}, P("RB4"), Direction::Forward, std::nullopt},
        ArrowRow{"E1_is_in_no_group", {}, P("E1"), Direction::Forward, std::nullopt}),
    [](const testing::TestParamInfo<ArrowRow>& info) { return std::string(info.param.name); });

} // namespace
} // namespace zorbex
