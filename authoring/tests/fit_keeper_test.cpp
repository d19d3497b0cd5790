#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "authoring/fit_keeper.h"

namespace zorbex::authoring {
namespace {

// Two CBR titles of 10:00 with 224 kbit/s of audio. `zorbex-estimate --mode
// cbr --time 10:00 --audio 224 --max R` gives their MPG size: 379.20 MB at
// 5000 kbit/s (397,620,020 bytes, rounded up), 379.13 MB at 4999
// (397,546,619), 88.85 MB at 1000 (93,165,978). The budget of the rows is
// both at 5000: 795,240,040 bytes.
std::vector<OpenBitRateTitle> TwoTenMinuteTitles()
{
    WindowInputs inputs;
    inputs.texts = {"3400", "224", "10", "0", "0", "100"};
    inputs.selections = {EncodingMode::ModeCBR, FrameRate::Fps29_97, FrameSize::Size352x480, false};
    return {OpenBitRateTitle(inputs), OpenBitRateTitle(inputs)};
}

constexpr std::int64_t kBothAt5000 = 795'240'040;

// The rate a title is encoded at: the highest at which it and the titles
// after it fit what the titles before it really left.
struct RateRow {
    const char* name;
    std::int64_t budget;
    std::optional<std::int64_t> firstTook; // title 1 accepted at these bytes
    std::optional<std::int32_t> rate;      // for the next title; empty: none fits
};

class FitKeeperRate : public testing::TestWithParam<RateRow> {};

TEST_P(FitKeeperRate, IsTheHighestThatFitsTheSpaceLeft)
{
    const RateRow& row = GetParam();
    FitKeeper keeper(TwoTenMinuteTitles(), row.budget);
    std::size_t next = 0;
    if (row.firstTook) {
        keeper.Accept(0, *row.firstTook);
        next = 1;
    }
    EXPECT_EQ(keeper.RateFor(next), row.rate);
}

INSTANTIATE_TEST_SUITE_P(
    Budgets, FitKeeperRate,
    testing::Values(RateRow{"BothJustFitAt5000", kBothAt5000, std::nullopt, 5000},
                    RateRow{"OneByteLessIs4999", kBothAt5000 - 1, std::nullopt, 4999},
                    RateRow{"NotEvenOneKbit", 100, std::nullopt, std::nullopt},
                    // The first came out 73,401 bytes over its 5000 kbit/s: the
                    // 397,546,619 left are the second's size at 4999.
                    RateRow{"FirstOverItsPlan", kBothAt5000, 397'693'421, 4999},
                    RateRow{"FirstAsPlanned", kBothAt5000, 397'620'020, 5000}),
    [](const testing::TestParamInfo<RateRow>& info) { return info.param.name; });

// After a title came out at `real` bytes, encoded at 5000 kbit/s: whether it
// is encoded again, into which space and at which rate. The new rate is the
// highest whose estimate, grown by the overshoot measured, lands half a
// percent inside the space (worked out from the command's sizes).
struct JudgeRow {
    const char* name;
    std::size_t index;
    std::int64_t real;
    bool again;
    std::int32_t rate;       // when encoded again
    std::int64_t spaceBytes; // when encoded again
};

class FitKeeperJudge : public testing::TestWithParam<JudgeRow> {};

TEST_P(FitKeeperJudge, EncodesAgainOnlyWhatStarvesTheRest)
{
    const JudgeRow& row = GetParam();
    FitKeeper keeper(TwoTenMinuteTitles(), kBothAt5000);
    if (row.index == 1)
        keeper.Accept(0, 397'620'020);
    const std::optional<FitKeeper::Correction> correction = keeper.Judge(row.index, 5000, row.real);
    ASSERT_EQ(correction.has_value(), row.again);
    if (!correction)
        return;
    EXPECT_EQ(correction->bitRate, row.rate);
    EXPECT_EQ(correction->spaceBytes, row.spaceBytes);
}

INSTANTIATE_TEST_SUITE_P(
    Encodes, FitKeeperJudge,
    testing::Values(JudgeRow{"FirstAsPlanned", 0, 397'620'020, false, 0, 0},
                    // 795,240,040 - 93,165,978: the second keeps just 1000 kbit/s.
                    JudgeRow{"FirstLeavesTheSecond1000", 0, 702'074'062, false, 0, 0},
                    // One byte more leaves 999: the first is encoded again into
                    // its half, 1.7657 times over its plan, so at 2719 kbit/s
                    // (224,007,291 bytes planned, 395,527,642 grown).
                    JudgeRow{"FirstLeavesTheSecond999", 0, 702'074'063, true, 2719, 397'620'020},
                    JudgeRow{"LastFillsTheSpace", 1, 397'620'020, false, 0, 0},
                    // Half a percent inside the space: 395,631,920 bytes, which
                    // 4973 kbit/s (395,564,811) meets and 4974 does not.
                    JudgeRow{"LastOneByteOver", 1, 397'620'021, true, 4973, 397'620'020}),
    [](const testing::TestParamInfo<JudgeRow>& info) { return info.param.name; });

} // namespace
} // namespace zorbex::authoring
