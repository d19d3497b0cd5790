/*
 * Converts a --fit size between its text and whole hundredths of a megabyte, so that reading and
 * writing agree on the same two decimals.
 */
#include "planning/fit_limit.h"

namespace zorbex::planning {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

std::optional<FitLimit> ParseFitLimit(std::string_view text, std::string_view decimalSeparator)
{
    std::size_t point = text.find('.');
    std::size_t pointLength = 1;
    // A full stop is accepted whatever the separator; the user's own separator is looked for only
    // when the text has no full stop.
    if (point == std::string_view::npos && !decimalSeparator.empty() && decimalSeparator != ".") {
        point = text.find(decimalSeparator);
        pointLength = decimalSeparator.size();
    }
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + pointLength);
    // At most eight whole digits and two decimals, so ".5", "4300.125" and a nine-digit size are
    // refused.
    if (whole.empty() || whole.size() > 8 || fraction.size() > 2)
        return std::nullopt;
    if (point != std::string_view::npos && fraction.empty())
        return std::nullopt; // "4300." is a typing slip, not a number
    std::int64_t hundredths = 0;
    for (char c : whole) {
        if (!IsDigit(c))
            return std::nullopt;
        hundredths = hundredths * 10 + (c - '0');
    }
    // The fraction is padded with zeros to two digits: "4380,5" with a comma gives 4380, then 5
    // and 0, so 438050. The eight-digit cap keeps the result within 9,999,999,999.
    for (std::size_t i = 0; i < 2; ++i) {
        const char c = i < fraction.size() ? fraction[i] : '0';
        if (!IsDigit(c))
            return std::nullopt;
        hundredths = hundredths * 10 + (c - '0');
    }
    if (hundredths <= 0)
        return std::nullopt;
    return FitLimit{hundredths};
}

std::string FitLimitText(FitLimit limit, std::string_view decimalSeparator)
{
    std::string text = std::to_string(limit.hundredths / 100);
    const std::int64_t cents = limit.hundredths % 100;
    // Trailing zero hundredths are dropped: 438050 gives "4380.5", and 438005 gives "4380.05".
    if (cents != 0) {
        text += decimalSeparator;
        text += static_cast<char>('0' + cents / 10);
        if (cents % 10 != 0)
            text += static_cast<char>('0' + cents % 10);
    }
    return text;
}

} // namespace zorbex::planning
