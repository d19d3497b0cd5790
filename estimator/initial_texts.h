#pragma once

// The texts the six input fields hold when the window opens. The window shows
// them, and a caller that leaves a field out (the command line, the batch
// format) estimates with them, so both start from the same settings.

namespace zorbex::initial_texts {

inline constexpr const char* kMaxBitRate = "3400"; // E1
inline constexpr const char* kAudioBitRate = "224"; // ComB1
inline constexpr const char* kMinutes = "180"; // E4
inline constexpr const char* kSeconds = "00"; // E5
inline constexpr const char* kClipLines = "0"; // E6
inline constexpr const char* kErrorPercent = "100"; // E9

} // namespace zorbex::initial_texts
