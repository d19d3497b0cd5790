/*
 * Tests ParseFitLimit and FitLimitText. A limit is a positive number with at most two decimals,
 * held as whole hundredths and shown without trailing zero decimals. Given a comma as the user's
 * decimal separator, either separator is read and the comma is used when showing the limit.
 */
#include <gtest/gtest.h>

#include "planning/fit_limit.h"

namespace zorbex::planning {
namespace {

// An empty hundredths means the text must be refused; shownAs is then unused.
struct LimitCase {
    const char* name;
    const char* text;
    std::optional<std::int64_t> hundredths;
    const char* shownAs;
};

class FitLimitTest : public testing::TestWithParam<LimitCase> {};

TEST_P(FitLimitTest, ParsesAndShows)
{
    const LimitCase& c = GetParam();
    const std::optional<FitLimit> limit = ParseFitLimit(c.text);
    ASSERT_EQ(limit.has_value(), c.hundredths.has_value());
    if (limit) {
        EXPECT_EQ(limit->hundredths, *c.hundredths);
        EXPECT_EQ(FitLimitText(*limit), c.shownAs);
    }
}

// Accepted values run from 0.01 (1 hundredth) to 99999999.99, eight whole digits. Nine whole
// digits, a leading space, a unit, an exponent, a comma with no separator given, and a point with
// nothing on one side are all refused. "4300.00" shows as "4300".
INSTANTIATE_TEST_SUITE_P(
    Limits, FitLimitTest,
    testing::Values(LimitCase{"SingleLayer", "4300", 430000, "4300"}, LimitCase{"FullDisc", "4482", 448200, "4482"},
                    LimitCase{"DualLayer", "8100", 810000, "8100"}, LimitCase{"OneDecimal", "4380.5", 438050, "4380.5"},
                    LimitCase{"TwoDecimals", "4380.05", 438005, "4380.05"},
                    LimitCase{"TrailingZeroDecimal", "4300.00", 430000, "4300"},
                    LimitCase{"SmallestPositive", "0.01", 1, "0.01"},
                    LimitCase{"LargestAccepted", "99999999.99", 9999999999, "99999999.99"},
                    LimitCase{"Zero", "0", std::nullopt, ""}, LimitCase{"Negative", "-4300", std::nullopt, ""},
                    LimitCase{"ThreeDecimals", "4300.001", std::nullopt, ""},
                    LimitCase{"DanglingPoint", "4300.", std::nullopt, ""},
                    LimitCase{"NoWholePart", ".5", std::nullopt, ""},
                    LimitCase{"DecimalComma", "4380,5", std::nullopt, ""},
                    LimitCase{"Unit", "4300MB", std::nullopt, ""}, LimitCase{"Empty", "", std::nullopt, ""},
                    LimitCase{"LeadingSpace", " 4300", std::nullopt, ""},
                    LimitCase{"TooManyDigits", "123456789", std::nullopt, ""},
                    LimitCase{"Exponent", "4.3e3", std::nullopt, ""}),
    [](const testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

// Where the user's decimal separator is a comma, both it and the full stop
// are read, and the limit is shown with the comma, as the sizes are.
TEST(FitLimitComma, ReadsAndShowsTheUsersSeparator)
{
    const struct {
        const char* text;
        std::optional<std::int64_t> hundredths;
    } cases[] = {{"4380,5", 438050}, {"4380.5", 438050}, {"4300", 430000}, {"4380,05", 438005},
                 {"4380,", std::nullopt}, {"4,380.5", std::nullopt}, {"1,000,5", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<FitLimit> limit = ParseFitLimit(c.text, ",");
        ASSERT_EQ(limit.has_value(), c.hundredths.has_value());
        if (limit) {
            EXPECT_EQ(limit->hundredths, *c.hundredths);
        }
    }
    // 438050 hundredths is shown as "4380,5", with the zero second decimal dropped; whole values
    // show no decimals at all.
    EXPECT_EQ(FitLimitText(FitLimit{438050}, ","), "4380,5");
    EXPECT_EQ(FitLimitText(FitLimit{430000}, ","), "4300");
}

} // namespace
} // namespace zorbex::planning
