/*
 * Runs EstimateCq and EstimateCbr on each back-end against reference figures for every CQ profile
 * and two input sets. It then checks what the estimate ignores or substitutes, how it behaves on
 * extreme int32 inputs, and the rules for profile selection and minimum bit rate. Sizes are
 * compared as the window's texts, and only the initial-value test compares exact doubles.
 */
#include <climits>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "estimator/conversions.h"
#include "estimator/estimate.h"
#include "estimator/on_backend.h"
#include "estimator/tests/backends.h"

namespace zorbex {
namespace {

using enum FrameRate;
using enum FrameSize;

template <class B>
class EstimateTest : public ::testing::Test {};
TYPED_TEST_SUITE(EstimateTest, testing_support::AllBackends, testing_support::BackendName);

// These are the defaults of EstimateRequest: rates 3400 and 224, 180 minutes, clip 0, 100 %,
// 29.97, CQ, 352x480 and no padding.
EstimateRequest InputA() { return EstimateRequest{}; } // the window's initial values

EstimateRequest InputB()
{
    EstimateRequest r;
    r.maxBitRate = 6000;
    // maxBitRateText is kept in step with maxBitRate, since the request carries both.
    r.maxBitRateText = "6000";
    r.audioBitRate = 384;
    r.minutes = 95;
    r.seconds = 30;
    r.clipLines = 8;
    r.errorPercent = 110;
    return r;
}

// A size as the window shows it. The reference figures are compared as these
// texts, so that no expected value passes through the rounding under test.
std::string Shown(double megabytes) { return FormatResultNumber(megabytes, "."); }

TYPED_TEST(EstimateTest, ReferenceResultsForAllTenProfiles)
{
    struct Row {
        const char* name;
        FrameRate rate;
        FrameSize size;
        bool padding;
        const char *mpgA, *vobA;
        std::int32_t minA;
        const char *mpgB, *vobB;
        std::int32_t minB;
    };
    // Twelve rows cover the ten profiles. 352x240 has one profile, so its padded rows must match
    // the unpadded ones. The minimum rates of 0, 2000 and negative values follow each profile's
    // rule.
    const Row rows[] = {
        {"29.97 352x240", Fps29_97, Size352x240, false, "4174.24", "4299.47", 0, "4080.08", "4202.48", 0},
        {"29.97 352x240, padding ignored", Fps29_97, Size352x240, true, "4174.24", "4299.47", 0, "4080.08", "4202.48", 0},
        {"29.97 352x480 padded", Fps29_97, Size352x480, true, "4405.36", "4537.52", 2000, "4139.55", "4263.74", 2000},
        {"29.97 720x480 padded", Fps29_97, Size720x480, true, "5266.68", "5424.68", 2000, "4406.33", "4538.52", 2000},
        {"29.97 352x480", Fps29_97, Size352x480, false, "4312.67", "4442.05", 2900, "4182.49", "4307.96", 5500},
        {"29.97 720x480", Fps29_97, Size720x480, false, "4694.33", "4835.16", -600, "4379.7", "4511.09", 2000},
        {"23.976 352x240", Fps23_976, Size352x240, false, "3945.87", "4064.25", 0, "3813.33", "3927.73", 0},
        {"23.976 352x240, padding ignored", Fps23_976, Size352x240, true, "3945.87", "4064.25", 0, "3813.33", "3927.73", 0},
        {"23.976 352x480 padded", Fps23_976, Size352x480, true, "4315.47", "4444.93", 2000, "3952.16", "4070.72", 2000},
        {"23.976 720x480 padded", Fps23_976, Size720x480, true, "5298.8", "5457.76", 2000, "4341.59", "4471.84", 2000},
        {"23.976 352x480", Fps23_976, Size352x480, false, "4241.14", "4368.37", 2900, "4131.31", "4255.25", 5500},
        {"23.976 720x480", Fps23_976, Size720x480, false, "4717.42", "4858.94", -600, "4314.31", "4443.74", 2000},
    };
    for (const Row& row : rows) {
        for (bool inputB : {false, true}) {
            // The input set gives the numbers, and the row then sets only rate, size and padding.
            EstimateRequest request = inputB ? InputB() : InputA();
            request.frameRate = row.rate;
            request.frameSize = row.size;
            request.padding = row.padding;
            SCOPED_TRACE(testing::Message() << row.name << ", input " << (inputB ? 'B' : 'A'));
            const CqEstimate e = EstimateCq<TypeParam>(request);
            EXPECT_EQ(Shown(e.mpgMegabytes), inputB ? row.mpgB : row.mpgA);
            EXPECT_EQ(Shown(e.vobMegabytes), inputB ? row.vobB : row.vobA);
            EXPECT_EQ(e.minimumBitRate, inputB ? row.minB : row.minA);
        }
    }
}

TYPED_TEST(EstimateTest, InitialCqFiguresAndProfileTexts)
{
    const CqEstimate e = EstimateCq<TypeParam>(InputA());
    // Compared as exact doubles, so the results must be the nearest doubles to 4312.67 and
    // 4442.05.
    EXPECT_EQ(e.mpgMegabytes, 4312.67);
    EXPECT_EQ(e.vobMegabytes, 4442.05);
    EXPECT_EQ(e.minimumBitRate, 2900);
    // These limit texts drive MaxBitRateColor for the initial profile.
    EXPECT_EQ(e.normalFromText, "3100");
    EXPECT_EQ(e.redBelowText, "2600");
}

TYPED_TEST(EstimateTest, CbrReferenceValues)
{
    struct Case {
        const char* name;
        std::int32_t maxRate, audio, minutes, seconds;
        const char *mpg, *vob;
    };
    // "Smallest" uses the values ClampInputs leaves at the bottom of each range. Input B here
    // omits clip lines and error percent, which CBR ignores.
    const Case cases[] = {
        {"initial values", 3400, 224, 180, 0, "4735.12", "4877.17"},
        {"smallest after clamping", 1, 1, 1, 0, "0.01", "0.01"},
        {"largest the fields admit", 9999, 9999, 999, 59, "145160.84", "149515.67"},
        {"input B", 6000, 384, 95, 30, "4425.54", "4558.31"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EstimateRequest r;
        r.mode = EncodingMode::ModeCBR;
        r.maxBitRate = c.maxRate;
        r.audioBitRate = c.audio;
        r.minutes = c.minutes;
        r.seconds = c.seconds;
        const SizeEstimate e = EstimateCbr<TypeParam>(r);
        EXPECT_EQ(Shown(e.mpgMegabytes), c.mpg);
        EXPECT_EQ(Shown(e.vobMegabytes), c.vob);
    }
}

TYPED_TEST(EstimateTest, CbrIgnoresEverythingButBitRatesAndTime)
{
    // Only the mode is changed from the defaults, so the baseline uses rates 3400 and 224 for 180
    // minutes.
    EstimateRequest base;
    base.mode = EncodingMode::ModeCBR;
    const SizeEstimate expected = EstimateCbr<TypeParam>(base);
    EstimateRequest other = base;
    other.clipLines = 500;
    other.errorPercent = 80;
    other.frameRate = Fps23_976;
    other.frameSize = Size720x480;
    other.padding = true;
    const SizeEstimate e = EstimateCbr<TypeParam>(other);
    // Exact equality is required, so fields other than the rates and the time must not reach the
    // CBR result.
    EXPECT_EQ(e.mpgMegabytes, expected.mpgMegabytes);
    EXPECT_EQ(e.vobMegabytes, expected.vobMegabytes);
}

TYPED_TEST(EstimateTest, ModelSubstitutionsAtClipZeroAndTheReferenceRate)
{
    for (const CqProfile& profile : CqProfiles()) {
        SCOPED_TRACE(profile.referenceMaxBitRate);
        EstimateRequest r = InputB();
        r.frameRate = profile.frameRate;
        r.frameSize = profile.frameSize;
        r.padding = profile.padding;

        // Clip 0 is estimated as clip 1.
        r.clipLines = 0;
        // Clip 0 and clip 1 must give identical sizes, not merely close ones.
        const CqEstimate clip0 = EstimateCq<TypeParam>(r);
        r.clipLines = 1;
        const CqEstimate clip1 = EstimateCq<TypeParam>(r);
        EXPECT_EQ(clip0.mpgMegabytes, clip1.mpgMegabytes);
        EXPECT_EQ(clip0.vobMegabytes, clip1.vobMegabytes);

        // The reference rate is estimated as the reference plus one.
        r.maxBitRate = profile.referenceMaxBitRate;
        const CqEstimate atReference = EstimateCq<TypeParam>(r);
        r.maxBitRate = profile.referenceMaxBitRate + 1;
        const CqEstimate aboveReference = EstimateCq<TypeParam>(r);
        // Only the MPG figure is compared at the reference rate.
        EXPECT_EQ(atReference.mpgMegabytes, aboveReference.mpgMegabytes);

        // Below the reference the bit-rate term turns negative, the size smaller.
        r.maxBitRate = profile.referenceMaxBitRate - 1000;
        EXPECT_LT(EstimateCq<TypeParam>(r).mpgMegabytes, atReference.mpgMegabytes);
    }
}

TYPED_TEST(EstimateTest, ErrorPercentageScalesOnlyTheVideoPart)
{
    // The change that the error factor makes must not depend on the audio rate.
    auto growth = [](std::int32_t audio) {
        EstimateRequest r = InputA();
        r.audioBitRate = audio;
        r.errorPercent = 100;
        const double at100 = EstimateCq<TypeParam>(r).mpgMegabytes;
        r.errorPercent = 120;
        return EstimateCq<TypeParam>(r).mpgMegabytes - at100;
    };
    // Equal growth at audio rates 32 and 1536 shows that audio lies outside the scaled part. The
    // tolerance of 0.02 allows for the figures being rounded to hundredths.
    EXPECT_NEAR(growth(32), growth(1536), 0.02);
    // Worked: 4312.67 - 295.31 = 4017.36, and 20 % of that is 803.472.
    EXPECT_NEAR(growth(224), 803.47, 0.02); // 20 % of 4312.67 less the audio 295.31
}

TYPED_TEST(EstimateTest, LargeClipCountsGiveNegativeSizesNotErrors)
{
    // Far more clip lines than the field admits drive the slope and the base negative.
    EstimateRequest r = InputA();
    r.clipLines = 20000;
    const CqEstimate e = EstimateCq<TypeParam>(r);
    // The negative sizes come back as plain numbers, and no error is raised.
    EXPECT_LT(e.mpgMegabytes, 0);
    EXPECT_LT(e.vobMegabytes, 0);
}

TYPED_TEST(EstimateTest, ExtremeInputsGiveAResultOrTheirError)
{
    // Every int32 value must give a number or a defined error, never undefined behaviour.
    struct Case {
        const char* name;
        EncodingMode mode;
        std::int32_t maxRate, audio, minutes, clip;
        const char* error; // nullptr: a finite result
    };
    // 35791395 minutes are 2147483700 seconds, past INT32_MAX (2147483647), while 35791393 minutes
    // must still pass. Single INT_MAX inputs finish. An INT_MAX rate together with INT_MAX clip
    // lines must raise the invalid-operation error, the one that counts outside 64 bits raise.
    const Case cases[] = {
        {"CQ minutes overflow", EncodingMode::ModeCQ, 3400, 224, INT_MAX, 0, kFloatOverflowMessage},
        {"CBR minutes overflow", EncodingMode::ModeCBR, 3400, 224, 35791395, 0, kFloatOverflowMessage},
        {"largest time in 32 bits", EncodingMode::ModeCBR, 3400, 224, 35791393, 0, nullptr},
        {"CBR rate sum overflow", EncodingMode::ModeCBR, INT_MAX, 224, 180, 0, kFloatOverflowMessage},
        {"CQ max rate int max", EncodingMode::ModeCQ, INT_MAX, 224, 180, 0, nullptr},
        {"CQ audio int max", EncodingMode::ModeCQ, 3400, INT_MAX, 180, 0, nullptr},
        {"CQ clip int max", EncodingMode::ModeCQ, 3400, 224, 180, INT_MAX, nullptr},
        {"CQ count overflow", EncodingMode::ModeCQ, INT_MAX, 224, 180, INT_MAX, kInvalidFloatOperationMessage},
        {"CQ everything large", EncodingMode::ModeCQ, INT_MAX, INT_MAX, 35791393, INT_MAX,
         kInvalidFloatOperationMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EstimateRequest r;
        r.mode = c.mode;
        r.maxBitRate = c.maxRate;
        r.audioBitRate = c.audio;
        r.minutes = c.minutes;
        r.clipLines = c.clip;
        try {
            // Both modes are read as a SizeEstimate, so one check covers both.
            const SizeEstimate e = c.mode == EncodingMode::ModeCQ ? EstimateCq<TypeParam>(r) : EstimateCbr<TypeParam>(r);
            EXPECT_EQ(c.error, nullptr) << "got " << e.mpgMegabytes;
            EXPECT_TRUE(std::isfinite(e.mpgMegabytes) && std::isfinite(e.vobMegabytes));
        } catch (const EstimatorError& error) {
            ASSERT_NE(c.error, nullptr) << error.what();
            EXPECT_STREQ(error.what(), c.error);
        }
    }
}

TEST(CqProfiles, SelectionByRateSizeAndPadding)
{
    for (FrameRate rate : {Fps29_97, Fps23_976}) {
        for (FrameSize size : {Size352x240, Size352x480, Size720x480}) {
            for (bool padding : {false, true}) {
                // Every combination of rate, size and padding must resolve to a profile with that
                // rate and size.
                const CqProfile& p = SelectCqProfile(rate, size, padding);
                EXPECT_EQ(p.frameRate, rate);
                EXPECT_EQ(p.frameSize, size);
                // 352x240 has one row for both padding choices.
                EXPECT_EQ(p.padding, size == Size352x240 ? false : padding);
            }
        }
    }
    // The window colours rely on the red limit sorting below the normal one.
    for (const CqProfile& p : CqProfiles())
        EXPECT_LT(p.redBelowText, p.normalFromText);
}

TEST(CqProfiles, MinimumBitRateRules)
{
    // Named by their rule: one profile always gives 0, one a fixed 2000, one the rate less 500 and
    // one the rate less 4000.
    const CqProfile& zero = SelectCqProfile(Fps29_97, Size352x240, true);
    const CqProfile& fixed = SelectCqProfile(Fps29_97, Size352x480, true);
    const CqProfile& less500 = SelectCqProfile(Fps23_976, Size352x480, false);
    const CqProfile& less4000 = SelectCqProfile(Fps29_97, Size720x480, false);
    EXPECT_EQ(MinimumBitRate(zero, 3400), 0);
    EXPECT_EQ(MinimumBitRate(fixed, 9999), 2000);
    EXPECT_EQ(MinimumBitRate(fixed, 1), 2000);
    EXPECT_EQ(MinimumBitRate(less500, 2400), 1900);
    // 1 - 500 = -499, so the rule is not floored at zero.
    EXPECT_EQ(MinimumBitRate(less500, 1), -499);
    EXPECT_EQ(MinimumBitRate(less4000, 3000), -1000);
    // INT_MIN - 4000 falls below int32 and raises FloatOverflow.
    EXPECT_THROW(MinimumBitRate(less4000, INT_MIN), FloatOverflow);
}

} // namespace
} // namespace zorbex
