#pragma once

#include <cstdint>

namespace zorbex::planning {

// The sizes the estimate gives are in megabytes of 1,048,576 bytes (in CBR
// mode kbit/s x s / 8 / 1.024 / 1024), counted in hundredths, and a
// recordable DVD holds a whole number of 2,048-byte sectors.
inline constexpr std::int64_t kBytesPerMegabyte = 1'048'576;
inline constexpr std::int64_t kBytesPerSector = 2'048;

// Which way a conversion that does not come out even goes. A size that must
// stay within a space is rounded towards the smaller space and the larger
// size: a limit Down, what a title takes Up, so that a fit never rounds
// towards overflowing the disc.
enum class Rounding { Down, Up };

// Hundredths of a megabyte as bytes, and bytes as hundredths of a megabyte
// (a megabyte is 10,485.76 bytes per hundredth, so neither is always even).
// Both take sizes up to a thousand terabytes.
std::int64_t BytesOfHundredths(std::int64_t hundredths, Rounding rounding);
std::int64_t HundredthsOfBytes(std::int64_t bytes, Rounding rounding);

// The estimate's VOB size per MPG size (its 3 %), as the estimator holds it.
double VobPerMpg();

} // namespace zorbex::planning
