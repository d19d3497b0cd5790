#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zorbex {

enum class Order { Less, Equal, Greater };

// A field text as a 32-bit integer: leading spaces, an optional sign, decimal
// digits; or a hexadecimal form after "$", "x", "X", "0x" or "0X" (at most
// eight significant digits, read as two's complement). Anything else raises
// ConversionError quoting the whole text. Works on bytes; the locale plays no part.
std::int32_t ParseFieldInteger(std::string_view text);

// Decimal digits with a leading hyphen-minus for negatives; no grouping.
std::string FormatInteger(std::int32_t value);

// Byte-by-byte order of two texts, bytes taken as unsigned; a text that is the
// start of the other is less.
Order CompareFieldText(std::string_view left, std::string_view right);

// A size as the window shows it: at most 15 significant digits, no trailing
// zeros in the fraction, hyphen-minus for negatives, no digit grouping, and
// the caller's decimal separator (the user's locale: the window's or the C
// library's). Raises VariantConversionFailed for a value with no text.
std::string FormatResultNumber(double value, std::string_view decimalSeparator);

} // namespace zorbex
