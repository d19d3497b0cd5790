/*
 * Converts field text to a 32-bit integer, formats integers and doubles as text, and orders two
 * field texts. ParseFieldInteger skips leading spaces, then reads text led by a sign as decimal,
 * text led by $, x or 0x as hexadecimal, and anything else as unsigned decimal; any failure throws
 * ConversionError with the text. FormatResultNumber writes fifteen significant digits and puts the
 * given separator in place of the decimal point. CompareFieldText compares unsigned bytes first
 * and lengths last.
 */
#include "estimator/conversions.h"

#include <charconv>
#include <cmath>

#include "estimator/errors.h"

namespace zorbex {

namespace {

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// Returns -1 for any other character, and ReadHex takes that as failure.
int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Decimal digits up to the end, as a magnitude no larger than `limit`.
bool ReadDecimal(std::string_view digits, std::uint64_t limit, std::uint64_t& magnitude)
{
    // An empty run of digits fails, so "-", "+", "$" and "0x" alone are rejected.
    if (digits.empty())
        return false;
    magnitude = 0;
    for (char c : digits) {
        if (!IsDecimalDigit(c))
            return false;
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
        // The check runs after each digit, so "2147483648" against the limit 2147483647 fails only
        // at its last digit.
        if (magnitude > limit)
            return false; // also keeps the accumulator far from wrapping
    }
    return true;
}

// Hexadecimal digits up to the end: leading zeros free, then at most eight.
bool ReadHex(std::string_view digits, std::uint32_t& bits)
{
    if (digits.empty())
        return false;
    bits = 0;
    int significant = 0;
    for (char c : digits) {
        const int value = HexDigitValue(c);
        if (value < 0)
            return false;
        // Leading zeros are skipped before counting, so "00000000FF" is accepted as 255.
        if (significant == 0 && value == 0)
            continue;
        // A ninth significant digit fails: "100000000" would need 33 bits.
        if (++significant > 8)
            return false;
        bits = (bits << 4) | static_cast<std::uint32_t>(value);
    }
    return true;
}

// Only leading spaces are skipped; a trailing space reaches ReadDecimal or ReadHex as a bad digit
// and fails.
bool TryParse(std::string_view text, std::int32_t& result)
{
    std::size_t start = 0;
    while (start < text.size() && text[start] == ' ')
        ++start;
    const std::string_view rest = text.substr(start);
    if (rest.empty())
        return false;

    std::uint64_t magnitude = 0;
    std::uint32_t bits = 0;
    const char first = rest[0];
    if (first == '-' || first == '+') {
        const bool negative = first == '-';
        // A minus sign allows one more than a plus sign, so "-2147483648" reads and is negated in
        // 64 bits before the narrowing.
        if (!ReadDecimal(rest.substr(1), negative ? 2147483648u : 2147483647u, magnitude))
            return false;
        result = negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude))
                          : static_cast<std::int32_t>(magnitude);
        return true;
    }
    std::string_view hexDigits;
    // "$1F", "x1F" and "0x1F" all give 31; a lone "0" fails the length test and is read as
    // decimal.
    if (first == '$' || first == 'x' || first == 'X')
        hexDigits = rest.substr(1);
    else if (first == '0' && rest.size() >= 2 && (rest[1] == 'x' || rest[1] == 'X'))
        hexDigits = rest.substr(2);
    else {
        // Unsigned decimal has only the positive limit.
        if (!ReadDecimal(rest, 2147483647u, magnitude))
            return false;
        result = static_cast<std::int32_t>(magnitude);
        return true;
    }
    // Hexadecimal takes the full 32 bits, so "$80000000" gives -2147483648.
    if (!ReadHex(hexDigits, bits))
        return false;
    result = static_cast<std::int32_t>(bits); // two's complement: FFFFFFFF is -1
    return true;
}

} // namespace

std::int32_t ParseFieldInteger(std::string_view text)
{
    std::int32_t result = 0;
    if (!TryParse(text, result))
        throw ConversionError(std::string(text));
    return result;
}

std::string FormatInteger(std::int32_t value)
{
    // The longest int32 text, "-2147483648", has 11 characters, so the buffer always fits.
    char buffer[16];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, end);
}

Order CompareFieldText(std::string_view left, std::string_view right)
{
    const std::size_t common = left.size() < right.size() ? left.size() : right.size();
    for (std::size_t i = 0; i < common; ++i) {
        const auto l = static_cast<unsigned char>(left[i]);
        const auto r = static_cast<unsigned char>(right[i]);
        if (l != r)
            return l < r ? Order::Less : Order::Greater;
    }
    if (left.size() == right.size())
        return Order::Equal;
    // When one text is a prefix of the other, the shorter is Less: "ab" comes before "abc".
    return left.size() < right.size() ? Order::Less : Order::Greater;
}

std::string FormatResultNumber(double value, std::string_view decimalSeparator)
{
    // NaN and both infinities throw VariantConversionFailed.
    if (!std::isfinite(value))
        throw VariantConversionFailed();
    if (value == 0)
        value = 0; // a negative zero reads "0"
    char buffer[64];
    // Fifteen significant digits: a double next to the nearest two-decimal
    // one (48918.130000000005) reads as that two-decimal number.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    if (ec != std::errc())
        throw VariantConversionFailed();
    std::string text(buffer, end);
    // Only the first '.' is replaced, so 48918.13 with "," reads "48918,13"; exponent forms
    // without a point are left as they are.
    const std::size_t point = text.find('.');
    if (point != std::string::npos && decimalSeparator != ".")
        text.replace(point, 1, decimalSeparator);
    return text;
}

} // namespace zorbex
