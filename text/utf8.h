#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zorbex::text {

// Length of the well-formed UTF-8 character that starts at text[i] (a lead
// byte of 0x80 or more), or 0: no overlong forms, no surrogates, nothing
// above U+10FFFF.
std::size_t Utf8CharLength(std::string_view text, std::size_t i);

// The code point of the well-formed character of `length` bytes at text[i].
std::uint32_t Utf8CodePoint(std::string_view text, std::size_t i, std::size_t length);

// Appends a code point (not a surrogate, at most U+10FFFF) as UTF-8.
void AppendUtf8(std::string& out, std::uint32_t codePoint);

} // namespace zorbex::text
