// The allocated rates of a plan kept while its titles are encoded one after
// another: what the measured size of a title leaves the rest, and the rate a
// title is encoded again at when it leaves them too little. Two titles of
// 100 s whose video takes 20,000/q and 4,000/q kbit/s share 76,200,000 bytes:
// 4,959 and 991 kbit/s (planning's allocation table has the same pair), the
// first at 63,259,019 bytes. The last title is planned a percent inside the
// space left, the first at its whole share.

#include <gtest/gtest.h>

#include "authoring/title_rates.h"

namespace zorbex::authoring {
namespace {

using planning::AllocationTitle;

struct KeptCase {
    const char* name;
    std::vector<std::int64_t> accepted; // titles before, as they came out
    std::size_t index;
    std::int32_t rate;         // what it was encoded at
    std::int64_t realBytes;    // and came out at
    std::optional<std::int32_t> corrected; // empty: kept
    std::optional<std::int32_t> nextRate;  // the next title's rate once it is kept
};

class AllocatedRatesKept : public testing::TestWithParam<KeptCase> {};

TEST_P(AllocatedRatesKept, MeasuredSizesMoveTheRest)
{
    const KeptCase& c = GetParam();
    AllocatedRates rates({AllocationTitle{planning::RateCurve::Power(20000, 1), 100, 0, 9000},
                          AllocationTitle{planning::RateCurve::Power(4000, 1), 100, 0, 9000}},
                         76'200'000);
    EXPECT_EQ(rates.RateFor(0), 4959);
    for (std::size_t i = 0; i < c.accepted.size(); ++i)
        rates.Accept(i, c.accepted[i]);
    const std::optional<FitKeeper::Correction> correction = rates.Judge(c.index, c.rate, c.realBytes);
    ASSERT_EQ(correction.has_value(), c.corrected.has_value());
    if (correction) {
        EXPECT_EQ(correction->bitRate, *c.corrected);
        return;
    }
    rates.Accept(c.index, c.realBytes);
    if (c.nextRate) {
        EXPECT_EQ(rates.RateFor(c.index + 1), *c.nextRate);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Plans, AllocatedRatesKept,
    testing::Values(
        // As planned: the second keeps its 991 (982.3 a percent inside the
        // 12,940,981 bytes left).
        KeptCase{"FirstAsPlanned", {}, 0, 4959, 63'259'019, std::nullopt, 982},
        // A tenth under its plan: the 6,325,902 bytes saved go to the second,
        // 1,476.0 kbit/s a percent inside the 19,266,883 left.
        KeptCase{"FirstUnderGivesTheRestMore", {}, 0, 4959, 56'933'117, std::nullopt, 1475},
        // 75,000,000 bytes leave the second 67 kbit/s, quantiser 60: encoded
        // again to land half a percent inside its 63,259,019, 1.186 times
        // smaller.
        KeptCase{"FirstOverStarvesTheSecond", {}, 0, 4959, 75'000'000, 4157, std::nullopt},
        // 71,000,000 bytes leave it 5,200,000: 382 kbit/s at quantiser 10.5,
        // which it can reach (378.2 a percent inside).
        KeptCase{"FirstOverTheRestTakesIt", {}, 0, 4959, 71'000'000, std::nullopt, 378},
        // The last title over the 12,940,981 bytes left by 200,000.
        KeptCase{"LastOverTheSpaceLeft", {63'259'019}, 1, 992, 13'140'981, 971, std::nullopt},
        KeptCase{"LastWithin", {63'259'019}, 1, 992, 12'940'981, std::nullopt, std::nullopt}),
    [](const testing::TestParamInfo<KeptCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace zorbex::authoring
