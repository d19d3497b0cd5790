#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "planning/bit_allocation.h"

namespace zorbex::planning {
namespace {

// A title whose video takes kbitsAtOne / q^exponent kbit/s at quantiser q,
// or, where `measured` is given, straight between those points on
// logarithmic scales.
struct Curve {
    double kbitsAtOne;
    double exponent;
    double seconds;
    std::int64_t audioKbits;
    std::int32_t ceilingKbits;
    std::vector<RatePoint> measured = {};
};

struct Expected {
    std::int32_t averageKbits;
    RateLimit limit;
};

struct AllocationCase {
    const char* name;
    std::vector<Curve> titles;
    std::int64_t budgetBytes;
    std::vector<Expected> expected; // empty: no allocation
    bool allFinest;
};

class AllocationTest : public testing::TestWithParam<AllocationCase> {};

// The expected rates are worked by hand from the curves: a byte of the
// program stream per 1/125 kbit x s, times 2048/2018 for the packs' headers,
// with 28 kbit/s of navigation packs, and the common quantiser that spends the budget; the ceiling of a title
// whose video may peak at 8,000 kbit/s lets its average reach 7,760.
TEST_P(AllocationTest, SpendsTheBudgetAtTheFinestCommonQuantiser)
{
    const AllocationCase& c = GetParam();
    std::vector<AllocationTitle> titles;
    for (const Curve& curve : c.titles)
        titles.push_back({curve.measured.empty() ? RateCurve::Power(curve.kbitsAtOne, curve.exponent)
                                                 : *FitRateCurve(curve.measured),
                          curve.seconds, curve.audioKbits, curve.ceilingKbits});
    const std::optional<Allocation> allocation = AllocateRates(titles, c.budgetBytes);
    ASSERT_EQ(allocation.has_value(), !c.expected.empty());
    if (!allocation)
        return;
    ASSERT_EQ(allocation->titles.size(), c.expected.size());
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
        EXPECT_EQ(allocation->titles[i].averageKbits, c.expected[i].averageKbits) << "title " << i + 1;
        EXPECT_EQ(allocation->titles[i].limit, c.expected[i].limit) << "title " << i + 1;
        EXPECT_EQ(allocation->titles[i].maximumKbits, c.titles[i].ceilingKbits) << "title " << i + 1;
        EXPECT_LT(allocation->titles[i].averageKbits, allocation->titles[i].maximumKbits) << "title " << i + 1;
    }
    EXPECT_EQ(allocation->allFinest, c.allFinest);
    EXPECT_LE(allocation->bytes, c.budgetBytes);
    if (!c.allFinest) { // what is left is less than a kbit/s of each title
        EXPECT_GT(allocation->bytes, c.budgetBytes - 100'000);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Curves, AllocationTest,
    testing::Values(
        // 24,000/q = 5,951.5 kbit/s: q = 4.03, rates 4,959.6 and 991.9.
        AllocationCase{"HardAndEasyShareOneQuantiser",
                       {{20000, 1, 100, 0, 9000}, {4000, 1, 100, 0, 9000}},
                       76'200'000,
                       {{4959, RateLimit::None}, {991, RateLimit::None}},
                       false},
        // At q = 4.77 the hard title would take 16,761; it stops at 7,760
        // and the easy one takes the 4,190.3 left of 11,950.3.
        AllocationCase{"CeilingGivesTheRestToTheOthers",
                       {{80000, 1, 100, 0, 8000}, {20000, 1, 100, 0, 8000}},
                       152'300'000,
                       {{7760, RateLimit::Ceiling}, {4190, RateLimit::None}},
                       false},
        // The easy title's 8,000/2 is all it can take; the budget is not spent.
        AllocationCase{"CeilingAndFinestLeaveTheDiscPartlyEmpty",
                       {{80000, 1, 100, 0, 8000}, {8000, 1, 100, 0, 8000}},
                       152'300'000,
                       {{7760, RateLimit::Ceiling}, {4000, RateLimit::Finest}},
                       true},
        AllocationCase{"EveryTitleAtTheFinest",
                       {{8000, 1, 100, 0, 8000}, {6000, 1, 100, 0, 8000}},
                       200'000'000,
                       {{4000, RateLimit::Finest}, {3000, RateLimit::Finest}},
                       true},
        // Equal curves take equal rates whatever their lengths: q = 3.00.
        AllocationCase{"LengthsDoNotChangeTheQuantiser",
                       {{12000, 1, 50, 224, 9000}, {12000, 1, 150, 224, 9000}},
                       107'900'000,
                       {{4001, RateLimit::None}, {4001, RateLimit::None}},
                       false},
        // q = 11.48 with audio of 192 in each: 6,969.1, 696.9, 261.3.
        AllocationCase{"AudioAndLengthsCounted",
                       {{80000, 1, 100, 192, 8000}, {8000, 1, 60, 192, 8000}, {3000, 1, 30, 192, 8000}},
                       100'000'000,
                       {{6969, RateLimit::None}, {696, RateLimit::None}, {261, RateLimit::None}},
                       false},
        // Steeper and flatter curves meet at q = 5.45: 2,357.0 and 2,317.6.
        AllocationCase{"CurvesOfDifferentSlopes",
                       {{30000, 1.5, 100, 0, 9000}, {9000, 0.8, 100, 0, 9000}},
                       60'000'000,
                       {{2356, RateLimit::None}, {2317, RateLimit::None}},
                       false},
        // Grain falls steeply between quantisers 5 and 12 (a power of 2.47);
        // the cartoon's points are taken down to the least fall, a tenth of a
        // power (164.2 at 5, 150.5 at 12): they meet the budget at q = 8.26,
        // 5,795.3 and 156.2 kbit/s.
        AllocationCase{"MeasuredCurves",
                       {{0, 0, 100, 0, 9680, {{2, 45000}, {5, 20000}, {12, 2300}}},
                        {0, 0, 100, 0, 9680, {{2, 180}, {5, 170}, {12, 160}}}},
                       76'200'000,
                       {{5795, RateLimit::None}, {156, RateLimit::None}},
                       false},
        // 224 kbit/s of audio for 100 s alone take 3,191,626 bytes.
        AllocationCase{"AudioAloneOverTheBudget", {{20000, 1, 100, 224, 9000}}, 2'800'000, {}, false}),
    [](const testing::TestParamInfo<AllocationCase>& info) { return std::string(info.param.name); });

struct CurveFitCase {
    const char* name;
    std::vector<RatePoint> points;
    std::vector<RatePoint> expected; // the curve's rate at these quantisers; none: no curve
};

class CurveFitTest : public testing::TestWithParam<CurveFitCase> {};

TEST_P(CurveFitTest, RunsStraightBetweenThePointsOnLogarithmicScales)
{
    const CurveFitCase& c = GetParam();
    const std::optional<RateCurve> curve = FitRateCurve(c.points);
    ASSERT_EQ(curve.has_value(), !c.expected.empty());
    for (const RatePoint& point : c.expected) {
        EXPECT_NEAR(curve->RateAt(point.quantiser), point.kbits, point.kbits * 1e-6) << "q " << point.quantiser;
        EXPECT_NEAR(curve->QuantiserAt(point.kbits), point.quantiser, point.quantiser * 1e-6) << point.kbits << " kbit/s";
    }
}

// Between 5 and 12 the grain falls as q^-2.4706 (20,000 x (8/5)^-2.4706 =
// 6,262.6), and on past 12 (651.1 at 20); between 2 and 5 as q^-0.885.
INSTANTIATE_TEST_SUITE_P(
    Points, CurveFitTest,
    testing::Values(CurveFitCase{"HalvesAsTheQuantiserDoubles",
                                 {{3, 6000}, {6, 3000}, {12, 1500}},
                                 {{2, 9000}, {4, 4500}, {24, 750}}},
                    CurveFitCase{"SteepThenFlat",
                                 {{2, 45000}, {5, 20000}, {12, 2300}},
                                 {{3, 31431.80}, {8, 6262.631}, {20, 651.1127}}},
                    CurveFitCase{"InAnyOrder", {{12, 1500}, {3, 6000}}, {{6, 3000}}},
                    CurveFitCase{"FlatFallsATenthOfAPower", {{4, 500}, {10, 500}}, {{4, 500}, {10, 456.2218}}},
                    CurveFitCase{"OnePoint", {{4, 500}}, {}},
                    CurveFitCase{"SameQuantiserTwice", {{4, 500}, {4, 520}}, {}},
                    CurveFitCase{"NothingMeasured", {{4, 500}, {8, 0}}, {}}),
    [](const testing::TestParamInfo<CurveFitCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace zorbex::planning
