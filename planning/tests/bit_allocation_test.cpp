#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "planning/bit_allocation.h"

namespace zorbex::planning {
namespace {

// A title whose video takes kbitsAtOne / q^exponent kbit/s at quantiser q.
struct Curve {
    double kbitsAtOne;
    double exponent;
    double seconds;
    std::int64_t audioKbits;
    std::int32_t ceilingKbits;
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
        titles.push_back({{curve.kbitsAtOne, curve.exponent}, curve.seconds, curve.audioKbits, curve.ceilingKbits});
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
        // 224 kbit/s of audio for 100 s alone take 3,191,626 bytes.
        AllocationCase{"AudioAloneOverTheBudget", {{20000, 1, 100, 224, 9000}}, 2'800'000, {}, false}),
    [](const testing::TestParamInfo<AllocationCase>& info) { return std::string(info.param.name); });

struct CurveFitCase {
    const char* name;
    std::vector<RatePoint> points;
    std::optional<RateCurve> expected;
};

class CurveFitTest : public testing::TestWithParam<CurveFitCase> {};

TEST_P(CurveFitTest, FitsThePowerOfTheQuantiser)
{
    const CurveFitCase& c = GetParam();
    const std::optional<RateCurve> curve = FitRateCurve(c.points);
    ASSERT_EQ(curve.has_value(), c.expected.has_value());
    if (!curve)
        return;
    EXPECT_NEAR(curve->kbitsAtOne, c.expected->kbitsAtOne, c.expected->kbitsAtOne * 1e-5);
    EXPECT_NEAR(curve->exponent, c.expected->exponent, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Points, CurveFitTest,
    testing::Values(CurveFitCase{"HalvesAsTheQuantiserDoubles", {{3, 6000}, {6, 3000}, {12, 1500}}, RateCurve{18000, 1}},
                    CurveFitCase{"QuartersAsItDoubles", {{2, 8000}, {4, 2000}}, RateCurve{32000, 2}},
                    CurveFitCase{"FlatIsATenth", {{4, 500}, {10, 500}}, RateCurve{601.2748, 0.1}},
                    CurveFitCase{"OnePoint", {{4, 500}}, std::nullopt},
                    CurveFitCase{"SameQuantiserTwice", {{4, 500}, {4, 520}}, std::nullopt},
                    CurveFitCase{"NothingMeasured", {{4, 500}, {8, 0}}, std::nullopt}),
    [](const testing::TestParamInfo<CurveFitCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace zorbex::planning
