#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zorbex::encoding {

// The longest name of a file that Linux's file systems take, in bytes.
inline constexpr std::size_t kMaxFileNameBytes = 255;

// `stem` followed by `ending`, within `maxBytes`: a stem too long is cut at a
// character's boundary and followed by "~" and eight hex digits of a hash of
// the whole stem, so that two long names that differ only beyond the cut stay
// apart.
std::string FileNameWithin(std::string_view stem, std::string_view ending,
                           std::size_t maxBytes = kMaxFileNameBytes);

} // namespace zorbex::encoding
