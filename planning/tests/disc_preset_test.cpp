/*
 * Tests disc presets looked up by name in any letter case. It checks each preset's byte count,
 * megabytes shown to three decimals, and fit limit in hundredths of whole megabytes. It also
 * checks that the single-layer limit matches the window's red threshold, that a fit target is a
 * preset name or a size, and byte-count digit grouping.
 */
#include <gtest/gtest.h>

#include "planning/disc_preset.h"
#include "estimator/display.h"

namespace zorbex::planning {
namespace {

TEST(DiscPreset, CapacitiesInBytesAndInTheEstimatesMegabytes)
{
    struct Case {
        const char* name;
        std::int64_t bytes;
        const char* megabytes;
        std::int64_t limitHundredths;
    };
    // 4,700,372,992 / 1,048,576 = 4482.625 and 8,543,666,176 / 1,048,576 = 8147.875. The limit
    // keeps only the whole megabytes.
    const Case cases[] = {
        {"dvd5", 4'700'372'992, "4482.625", 448200},
        {"DVD9", 8'543'666'176, "8147.875", 814700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto preset = DiscPresetNamed(c.name);
        ASSERT_TRUE(preset.has_value());
        EXPECT_EQ(preset->Bytes(), c.bytes);
        EXPECT_EQ(preset->MegabytesText(), c.megabytes);
        EXPECT_EQ(preset->Limit().hundredths, c.limitHundredths);
    }
}

// The window colours a VOB red from 4482 MB: that is the single-layer disc's
// capacity in whole megabytes, so a dvd5 fit agrees with the window.
TEST(DiscPreset, SingleLayerLimitIsTheWindowsRedLimit)
{
    const DiscPreset dvd5 = *DiscPresetNamed("dvd5");
    EXPECT_EQ(dvd5.Limit().hundredths, std::int64_t{kVobRedFrom} * 100);
    // The byte count lies within one megabyte above the red threshold, so whole megabytes give
    // that threshold exactly.
    EXPECT_GE(dvd5.Bytes(), std::int64_t{kVobRedFrom} * kBytesPerMegabyte);
    EXPECT_LT(dvd5.Bytes(), std::int64_t{kVobRedFrom + 1} * kBytesPerMegabyte);
    // 4300, the green limit, leaves room on the disc.
    EXPECT_LT(std::int64_t{kVobGreenFrom} * kBytesPerMegabyte, dvd5.Bytes());
}

TEST(DiscPreset, FitTargetIsADiscNameOrASize)
{
    EXPECT_EQ(ParseFitTarget("dvd5")->limit.hundredths, 448200);
    EXPECT_TRUE(ParseFitTarget("Dvd9")->disc.has_value());
    EXPECT_EQ(ParseFitTarget("4300")->limit.hundredths, 430000);
    // 4482 equals dvd5's limit but is still read as a size, with no disc attached.
    EXPECT_FALSE(ParseFitTarget("4482")->disc.has_value());
    EXPECT_EQ(ParseFitTarget("4380.5")->limit.hundredths, 438050);
    // A trailing space, a bare "dvd", an unknown name and a negative size are refused.
    for (const char* bad : {"dvd", "dvd10", "bd25", "", "dvd5 ", "-1"})
        EXPECT_FALSE(ParseFitTarget(bad).has_value()) << bad;
}

TEST(DiscPreset, GroupedDigits)
{
    EXPECT_EQ(GroupedDigits(4'700'372'992), "4,700,372,992");
    EXPECT_EQ(GroupedDigits(999), "999");
    EXPECT_EQ(GroupedDigits(1000), "1,000");
    EXPECT_EQ(GroupedDigits(0), "0");
    // The second argument replaces the comma as the grouping character.
    EXPECT_EQ(GroupedDigits(8'543'666'176, '.'), "8.543.666.176");
}

} // namespace
} // namespace zorbex::planning
