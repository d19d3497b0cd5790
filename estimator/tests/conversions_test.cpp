/*
 * Checks the estimator's text and number conversions. It covers which field texts
 * ParseFieldInteger accepts and what it returns, the exact rejection message, FormatInteger's
 * decimal output, CompareFieldText's byte-wise ordering, and FormatResultNumber's
 * fifteen-significant-digit output and its error on infinity. The parse table runs as one named
 * test per row.
 */
#include <cstdint>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "estimator/conversions.h"
#include "estimator/errors.h"

namespace zorbex {
namespace {

// One row of the parse table. Its name becomes the suffix of the generated test.
struct ParseCase {
    const char* name;
    std::string text;
    std::optional<std::int32_t> expected; // nullopt: the text is rejected
};

class ParseFieldIntegerTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseFieldIntegerTest, AcceptsOnlyWholeNumbers)
{
    const ParseCase& c = GetParam();
    // A row with an expected value must parse to it exactly, and every other row must raise
    // ConversionError.
    if (c.expected) {
        EXPECT_EQ(ParseFieldInteger(c.text), *c.expected);
        return;
    }
    try {
        ParseFieldInteger(c.text);
        ADD_FAILURE() << "accepted";
    } catch (const ConversionError& error) {
        // The message quotes the whole text as passed, leading spaces included.
        EXPECT_EQ(error.Message(), "'" + c.text + "' は整数ではありません");
    }
}

// The table fixes these rules. Only leading spaces are allowed, with no tabs and no trailing
// spaces. One sign is allowed, and only before decimal digits. Hex comes after $, x, X, 0x or 0X,
// unsigned and at most 32 bits, so $FFFFFFFF is -1 and $80000000 is INT32_MIN. Decimal values must
// fit in int32, and full-width digits and spaces are rejected.
const ParseCase kParseCases[] = {
    {"plain", "3400", 3400},
    {"double_zero", "00", 0},
    {"leading_zeros", "007", 7},
    {"leading_spaces", "  180", 180},
    {"trailing_space", "180 ", std::nullopt},
    {"empty", "", std::nullopt},
    {"only_spaces", "   ", std::nullopt},
    {"leading_tab", "\t5", std::nullopt},
    {"plus", "+12", 12},
    {"minus", "-12", -12},
    {"minus_zero", "-0", 0},
    {"space_after_sign", "- 12", std::nullopt},
    {"spaces_before_sign", "  -12", -12},
    {"double_minus", "--1", std::nullopt},
    {"plus_minus", "+-1", std::nullopt},
    {"trailing_minus", "12-", std::nullopt},
    {"sign_alone", "-", std::nullopt},
    {"dollar_hex", "$1F", 31},
    {"dollar_hex_lower", "$1f", 31},
    {"x_hex", "x1F", 31},
    {"X_hex", "X1F", 31},
    {"0x_hex", "0x1F", 31},
    {"0X_hex_mixed_case", "0X1f", 31},
    {"dollar_alone", "$", std::nullopt},
    {"x_alone", "x", std::nullopt},
    {"0x_alone", "0x", std::nullopt},
    {"signed_dollar_hex", "-$10", std::nullopt},
    {"signed_0x_hex", "+0x10", std::nullopt},
    {"signed_x_hex", "-x10", std::nullopt},
    {"00x_prefix", "00x10", std::nullopt},
    {"space_inside_hex", "0x 1F", std::nullopt},
    {"bad_hex_digit", "$1G", std::nullopt},
    {"decimal_point", "12.5", std::nullopt},
    {"digit_grouping", "1,000", std::nullopt},
    {"exponent", "1e3", std::nullopt},
    {"fullwidth_digits", "３４００", std::nullopt},
    {"fullwidth_space", "　12", std::nullopt},
    {"int_max", "2147483647", 2147483647},
    {"int_max_plus_one", "2147483648", std::nullopt},
    {"plus_int_max_plus_one", "+2147483648", std::nullopt},
    {"int_min", "-2147483648", INT32_MIN},
    {"int_min_minus_one", "-2147483649", std::nullopt},
    {"huge_decimal", "99999999999999999999999", std::nullopt},
    {"hex_all_ones", "$FFFFFFFF", -1},
    {"hex_int_min", "$80000000", INT32_MIN},
    {"hex_int_max", "$7FFFFFFF", 2147483647},
    {"hex_leading_zeros_free", "$000000001", 1},
    {"hex_nine_digits", "$100000000", std::nullopt},
    {"hex_zero_many_zeros", "0x0000000000000", 0},
    {"four_char_hex_in_E1", "$FFF", 4095},
    {"x_form_in_E1", "x7D0", 2000},
    {"0x_form_in_E1", "0x64", 100},
    {"negative_in_E1", "-999", -999},
    {"hex_in_E5", "$F", 15},
    {"embedded_nul", std::string("12\0", 3), std::nullopt},
};

// Uses each row's name as the test name.
INSTANTIATE_TEST_SUITE_P(Table, ParseFieldIntegerTest, ::testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ConversionErrorMessage, EmptyTextLeavesNothingBetweenTheApostrophes)
{
    EXPECT_EQ(std::string(ConversionError("").what()), "'' は整数ではありません");
    // ErrorBoxText adds the full stop after the message.
    EXPECT_EQ(ErrorBoxText(ConversionError("1a").what()), "'1a' は整数ではありません.");
}

TEST(FormatInteger, WritesDecimalWithHyphenMinus)
{
    EXPECT_EQ(FormatInteger(2900), "2900");
    EXPECT_EQ(FormatInteger(0), "0");
    EXPECT_EQ(FormatInteger(-3999), "-3999");
    // INT32_MIN prints with all ten digits and its sign.
    EXPECT_EQ(FormatInteger(INT32_MIN), "-2147483648");
    EXPECT_EQ(FormatInteger(INT32_MAX), "2147483647");
}

TEST(CompareFieldText, OrdersByCharacterCodeNotValue)
{
    struct Case {
        std::string left, right;
        Order expected;
    };
    // Texts compare byte by byte from the left. "900" sorts above "2300" because '9' is above '2',
    // and a prefix sorts first. A leading space, '$' or '+' sorts below any digit, and 'x' sorts
    // above.
    const Case cases[] = {
        {"900", "2300", Order::Greater}, {"2300", "2300", Order::Equal}, {"2301", "2300", Order::Greater},
        {"23", "2300", Order::Less},     {"1", "1900", Order::Less},     {"", "1900", Order::Less},
        {"", "", Order::Equal},          {"  99", "1900", Order::Less},  {"$FFF", "2300", Order::Less},
        {"x7D0", "2300", Order::Greater}, {"+999", "1900", Order::Less}, {"2300", "23", Order::Greater},
        // Bytes compare unsigned: a UTF-8 lead byte sorts above every ASCII character.
        {"３", "9", Order::Greater},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left + " vs " + c.right);
        EXPECT_EQ(CompareFieldText(c.left, c.right), c.expected);
    }
}

TEST(FormatResultNumber, FifteenSignificantDigitsWithoutTrailingZeros)
{
    struct Case {
        double value;
        const char* expected;
    };
    // Fifteen significant digits hide the tails of 0.5700000000000001 and 48918.130000000005.
    // Trailing zeros are dropped, and -0.0 prints without a sign.
    const Case cases[] = {
        {4312.67, "4312.67"},
        {4442.05, "4442.05"},
        {4379.70, "4379.7"},
        {4313.00, "4313"},
        {0.5700000000000001, "0.57"},
        {48918.130000000005, "48918.13"},
        {-3495.04, "-3495.04"},
        {0.01, "0.01"},
        {-0.0, "0"},
        {145160.84, "145160.84"},
        {999999.99, "999999.99"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(FormatResultNumber(c.value, "."), c.expected);
    }
}

TEST(FormatResultNumber, NonFiniteValuesFailWithTheConversionMessage)
{
    try {
        // Infinity raises VariantConversionFailed rather than giving a text.
        FormatResultNumber(std::numeric_limits<double>::infinity(), ".");
        ADD_FAILURE() << "no error";
    } catch (const VariantConversionFailed& error) {
        EXPECT_STREQ(error.what(), "バリアントの型変換が正しくありません");
    }
}

} // namespace
} // namespace zorbex
