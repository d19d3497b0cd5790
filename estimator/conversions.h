#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "estimator/variant.h"

namespace zorbex {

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
// the decimal separator of the user's locale (LC_ALL, else LC_NUMERIC, else
// LANG), looked up at every call; a locale that cannot be loaded gives ".".
std::string FormatResultNumber(double value);

// The same with the decimal separator given, for callers that fix it.
std::string FormatResultNumber(double value, std::string_view decimalSeparator);

// The decimal separator of the user's numeric locale, as FormatResultNumber uses it.
std::string UserDecimalSeparator();

} // namespace zorbex
