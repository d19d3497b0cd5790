/*
 * Checks how results become display state. It covers the VOB colour bands, the maximum-bit-rate
 * colour chosen by comparing the field text with the profile's limit texts, the full stop
 * ErrorBoxText adds, and which parts DisplayCq and DisplayCbr fill in.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "estimator/display.h"
#include "estimator/errors.h"

namespace zorbex {
namespace {

TEST(VobColor, LimitsAreExactWithNoTolerance)
{
    struct Case {
        double vob;
        DisplayColor expected;
    };
    // Green starts at exactly 4300 and red at exactly 4482. The largest double below 4300 still
    // gets the window text colour.
    const Case cases[] = {
        {4299.99, DisplayColor::WindowText},
        {std::nextafter(4300.0, 0.0), DisplayColor::WindowText},
        {4300.0, DisplayColor::Green},
        {4481.99, DisplayColor::Green},
        {4482.0, DisplayColor::Red},
        {149515.67, DisplayColor::Red},
        {-12.5, DisplayColor::WindowText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vob);
        EXPECT_EQ(VobColor(c.vob), c.expected);
    }
}

TEST(MaxBitRateColor, ComparesTheFieldTextWithTheProfileLimits)
{
    struct Case {
        const char* text;
        DisplayColor expected;
    };
    // The 29.97 / 352x480 profile without padding: normal from "3100", red below "2600".
    const Case cases[] = {
        {"3100", DisplayColor::WindowText}, {"3099", DisplayColor::Green}, {"2600", DisplayColor::Green},
        {"2599", DisplayColor::Red},        {"999", DisplayColor::WindowText}, {"1", DisplayColor::Red},
        {"", DisplayColor::Red},            {"x7D0", DisplayColor::WindowText}, {"$FFF", DisplayColor::Red},
        {"  99", DisplayColor::Red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MaxBitRateColor(c.text, "3100", "2600"), c.expected);
    }
}

TEST(ErrorBoxText, AppendsFullStopAfterCharactersAboveIt)
{
    struct Case {
        std::string message, expected;
    };
    // A full stop is added only when the last byte sorts above '.'. '?', '/', digits and UTF-8
    // bytes do; '!', '-', space, newline and '.' itself do not. An empty message stays empty.
    const Case cases[] = {
        {"'1a' は整数ではありません", "'1a' は整数ではありません."},
        {"浮動小数点数のオーバーフロー", "浮動小数点数のオーバーフロー."},
        {"", ""},
        {"done.", "done."},
        {"what?", "what?."}, // '?' is above '.'
        {"stop!", "stop!"},  // '!' is below '.'
        {"range-", "range-"},
        {"ends in space ", "ends in space "},
        {"slash/", "slash/."},
        {"digit 0", "digit 0."},
        {"line\n", "line\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(ErrorBoxText(c.message), c.expected);
    }
}

TEST(DisplayRules, CqResultCarriesColoursAndTextsCbrLeavesE1AndE2Alone)
{
    CqEstimate cq;
    cq.mpgMegabytes = 4312.67;
    cq.vobMegabytes = 4442.05;
    cq.minimumBitRate = -3999;
    cq.normalFromText = "3100";
    cq.redBelowText = "2600";
    EstimateRequest request;
    request.maxBitRateText = "3099";
    // "3099" lies between the two limit texts, so the colour is green, and 4442.05 falls in the
    // green VOB band.
    const EstimateResult r = DisplayCq(cq, request, ".");
    ASSERT_TRUE(r.maxBitRateColor && r.minBitRateText);
    EXPECT_EQ(*r.maxBitRateColor, DisplayColor::Green);
    EXPECT_EQ(*r.minBitRateText, "-3999"); // five characters, shown whole
    EXPECT_EQ(r.vobColor, DisplayColor::Green);

    // CBR leaves both optional fields empty but still colours the VOB size.
    const EstimateResult cbr = DisplayCbr(cq, ".");
    EXPECT_FALSE(cbr.maxBitRateColor);
    EXPECT_FALSE(cbr.minBitRateText);
    EXPECT_EQ(cbr.vobColor, DisplayColor::Green);
}

} // namespace
} // namespace zorbex
