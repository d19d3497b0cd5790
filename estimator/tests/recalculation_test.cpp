/*
 * Checks Recalculate, which turns the window's field texts and selections into either display
 * figures or an error message, together with the write-backs of any clamped fields. The cases
 * cover the window's starting values, CBR mode, the order in which field errors are reported,
 * clamped values, an estimate that overflows after clamping, agreement between the two back-ends,
 * and a random sweep. Every test reads only the three parts of a Recalculation: error, result and
 * writeBacks.
 */
#include <cstdlib>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "estimator/on_backend.h"
#include "estimator/recalculation.h"

namespace zorbex {
namespace {

using enum InputControl;

// The size texts in these tests are written with a full stop.
constexpr std::string_view kPoint = ".";

TEST(Recalculate, InitialWindowGivesItsInitialFigures)
{
    const Recalculation r = Recalculate(FieldTexts{}, Selections{}, kPoint);
    // The streamed message is evaluated only when the assertion fails, which is exactly when error
    // holds a value.
    ASSERT_FALSE(r.error) << *r.error;
    ASSERT_TRUE(r.result);
    // The default texts are all in range, so nothing is clamped.
    EXPECT_TRUE(r.writeBacks.empty());
    EXPECT_EQ(r.result->maxBitRateColor, DisplayColor::WindowText);
    EXPECT_EQ(r.result->minBitRateText, "2900");
    EXPECT_EQ(r.result->vobColor, DisplayColor::Green);
    EXPECT_EQ(r.result->mpgText, "4312.67");
    EXPECT_EQ(r.result->vobText, "4442.05");
}

TEST(Recalculate, CbrGivesNoColourOrTextForTheMaximum)
{
    Selections s;
    // In CBR the maximum bit rate takes no part, so its colour and the minimum text are left empty
    // rather than set to a default. With the same fields, the figures rise and the VOB colour
    // turns from Green to Red.
    s.mode = EncodingMode::ModeCBR;
    const Recalculation r = Recalculate(FieldTexts{}, s, kPoint);
    ASSERT_TRUE(r.result);
    EXPECT_FALSE(r.result->maxBitRateColor);
    EXPECT_FALSE(r.result->minBitRateText);
    EXPECT_EQ(r.result->mpgText, "4735.12");
    EXPECT_EQ(r.result->vobText, "4877.17");
    EXPECT_EQ(r.result->vobColor, DisplayColor::Red);
}

TEST(Recalculate, FirstBadFieldIsReportedAndNothingIsClamped)
{
    struct Case {
        const char* name;
        FieldTexts texts;
        const char* message;
    };
    // Builds default texts and applies one change, so each case differs from the window's defaults
    // only in the fields it names.
    auto texts = [](auto change) {
        FieldTexts t;
        change(t);
        return t;
    };
    // The third case has two bad fields, and only the audio rate's error is reported. The fourth
    // has a seconds value that would be clamped, yet the parse error still wins and nothing is
    // written back. Every field is therefore parsed before any is clamped.
    const Case cases[] = {
        {"E4 1a", texts([](auto& t) { t.minutes = "1a"; }), "'1a' は整数ではありません"},
        {"empty E5", texts([](auto& t) { t.seconds = ""; }), "'' は整数ではありません"},
        {"ComB1 before E6", texts([](auto& t) { t.audioBitRate = "2 2"; t.clipLines = "x"; }),
         "'2 2' は整数ではありません"},
        {"E9 after a clampable E5", texts([](auto& t) { t.seconds = "75"; t.errorPercent = "a"; }),
         "'a' は整数ではありません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Recalculation r = Recalculate(c.texts, Selections{}, kPoint);
        ASSERT_TRUE(r.error);
        EXPECT_EQ(*r.error, c.message);
        EXPECT_FALSE(r.result);
        // No partial write-backs accompany a parse error.
        EXPECT_TRUE(r.writeBacks.empty());
    }
}

TEST(Recalculate, ClampedMaximumIsColouredByItsWrittenBackText)
{
    FieldTexts t;
    t.maxBitRate = "-999";
    t.seconds = "-1";
    const Recalculation r = Recalculate(t, Selections{}, kPoint);
    ASSERT_TRUE(r.result);
    // Write-backs come in table order, E1 before E5, whatever order the fields were set in.
    // Seconds are written with two digits.
    EXPECT_EQ(r.writeBacks, (std::vector<WriteBack>{{E1, "1"}, {E5, "00"}}));
    // The colour is judged from the written-back text, not from the typed "-999".
    EXPECT_EQ(r.result->maxBitRateColor, DisplayColor::Red); // "1" sorts below every limit
    EXPECT_EQ(r.result->minBitRateText, "-499");
}

TEST(Recalculate, EstimateFailureKeepsTheWriteBacksMadeBeforeIt)
{
    FieldTexts t;
    // Minutes have no upper limit, so only the seconds are clamped. The estimate then overflows on
    // the huge minute count.
    t.minutes = "2147483647";
    t.seconds = "99";
    const Recalculation r = Recalculate(t, Selections{}, kPoint);
    ASSERT_TRUE(r.error);
    EXPECT_EQ(*r.error, "浮動小数点数のオーバーフロー");
    // The clamp happens before the estimate, so its write-back is still reported alongside the
    // error.
    EXPECT_EQ(r.writeBacks, (std::vector<WriteBack>{{E5, "59"}}));
    EXPECT_FALSE(r.result);
}

TEST(Recalculate, BothBackEndsAgreeOnWholeRecalculations)
{
#ifdef ZORBEX_HAVE_NATIVE_EXTENDED
    // A sweep over the field values the window admits, in both modes and every profile.
    const char* rates[] = {"1", "900", "1500", "2500", "3400", "6500", "9999"};
    // Audio rate, minutes and seconds stay fixed at 384, 95 and 30. Only these fields and the
    // selections vary.
    const char* clips[] = {"0", "8", "120", "999"};
    const char* errors[] = {"80", "101", "120"};
    const FrameSize sizes[] = {FrameSize::Size352x240, FrameSize::Size352x480, FrameSize::Size720x480};
    int compared = 0;
    for (const char* rate : rates)
        for (const char* clip : clips)
            for (const char* error : errors)
                for (FrameSize size : sizes)
                    for (bool padding : {false, true})
                        for (auto mode : {EncodingMode::ModeCQ, EncodingMode::ModeCBR}) {
                            FieldTexts t{rate, "384", "95", "30", clip, error};
                            Selections s{mode, FrameRate::Fps23_976, size, padding};
                            const Recalculation n = Recalculate<NativeExtended>(t, s, kPoint);
                            const Recalculation w = Recalculate<SoftExtended>(t, s, kPoint);
                            // Both back-ends must produce figures, and their texts must match
                            // character for character.
                            ASSERT_TRUE(n.result && w.result);
                            ASSERT_EQ(n.result->mpgText, w.result->mpgText);
                            ASSERT_EQ(n.result->vobText, w.result->vobText);
                            ++compared;
                        }
    // 7 rates × 4 clips × 3 errors × 3 sizes × 2 paddings × 2 modes gives 1008, so every
    // combination was compared.
    EXPECT_EQ(compared, 7 * 4 * 3 * 3 * 2 * 2);
#else
    GTEST_SKIP() << "only one back-end on this platform";
#endif
}

TEST(Recalculate, AnyThirtyTwoBitInputsGiveAResultOrADefinedError)
{
    // Scripts can pass values the window's fields never hold; each must end in
    // figures or in one of the estimator's own errors (the sanitizer run also
    // checks that no step has undefined behaviour on the way).
    std::mt19937 engine(20261212);
    // Mixes four kinds of draw: any 32-bit value, values in -10000..10000, values within 100 of
    // INT32_MAX or INT32_MIN, and values in 0..99999.
    auto anyValue = [&]() -> std::int32_t {
        switch (engine() % 4) {
        case 0: return static_cast<std::int32_t>(engine());
        case 1: return static_cast<std::int32_t>(engine() % 20001) - 10000;
        case 2: return static_cast<std::int32_t>(engine() % 2) ? INT32_MAX - static_cast<std::int32_t>(engine() % 100)
                                                               : INT32_MIN + static_cast<std::int32_t>(engine() % 100);
        default: return static_cast<std::int32_t>(engine() % 100000);
        }
    };
    int results = 0, errors = 0;
    for (int i = 0; i < 20000; ++i) {
        // Every text is a printed integer, so parsing always succeeds and only estimate errors can
        // occur.
        FieldTexts t{std::to_string(anyValue()), std::to_string(anyValue()), std::to_string(anyValue()),
                     std::to_string(anyValue()), std::to_string(anyValue()), std::to_string(anyValue())};
        Selections s{engine() % 2 ? EncodingMode::ModeCQ : EncodingMode::ModeCBR,
                     engine() % 2 ? FrameRate::Fps29_97 : FrameRate::Fps23_976,
                     static_cast<FrameSize>(engine() % 3), engine() % 2 == 0};
        const Recalculation r = Recalculate(t, s, kPoint);
        if (r.result) {
            ++results;
            ASSERT_FALSE(r.result->mpgText.empty());
            ASSERT_FALSE(r.result->vobText.empty());
        } else {
            ++errors;
            ASSERT_TRUE(r.error);
            // Any message other than the two estimator errors fails the test.
            ASSERT_TRUE(*r.error == kFloatOverflowMessage || *r.error == kInvalidFloatOperationMessage) << *r.error;
        }
    }
    // Both ends of the table are reached: most inputs estimate, some overflow.
    EXPECT_GT(results, 1000);
    EXPECT_GT(errors, 100);
}

} // namespace
} // namespace zorbex
