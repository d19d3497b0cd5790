/*
 * Holds the constant-quality model's ten coefficient rows and maps the window's frame rate, frame
 * size and padding to one of them. SelectCqProfile picks a row by its position, so the table's row
 * order and the index arithmetic must change together. MinimumBitRate then takes the chosen row's
 * rule and the request's maximum bit rate to give the minimum.
 */
#include "estimator/cq_profile.h"

#include "estimator/arithmetic.h"

namespace zorbex {

namespace {

// Being consteval, a literal that Fixed4::Parse rejects stops the build instead of yielding a
// wrong coefficient.
consteval Fixed4 F(std::string_view decimal) { return Fixed4::Parse(decimal); }

using enum FrameRate;
using enum FrameSize;
using enum MinBitRateRule;

// Rows 0 to 4 are 29.97 and rows 5 to 9 are 23.976, each half in the order SelectCqProfile's
// offsets assume.
constexpr std::array<CqProfile, 10> kProfiles{{
    {Fps29_97, Size352x240, false, F("278419.2"), F("8499.2"), F("74.322"), F("0.2106"), F("0.1179"), 1500, MinZero, "2300", "1900"},
    {Fps29_97, Size352x480, true, F("464244.48"), F("6901.76"), F("70.93"), F("0.1521"), F("0.1632"), 2500, MinFixed2000, "3500", "3000"},
    {Fps29_97, Size720x480, true, F("1207555.84"), F("132116.48"), F("59.3"), F("1.05"), F("0.0728"), 6500, MinFixed2000, "7000", "6500"},
    {Fps29_97, Size352x480, false, F("464244.48"), F("25999.36"), F("74.021"), F("0.0879"), F("0.0315"), 2500, MinMaxLess500, "3100", "2600"},
    {Fps29_97, Size720x480, false, F("1207555.84"), F("130519.04"), F("72.817"), F("0.3485"), F("0.0518"), 6500, MinMaxLess4000, "7000", "6500"},
    {Fps23_976, Size352x240, false, F("278419.2"), F("17223.68"), F("68.065"), F("0.2147"), F("0.114"), 1500, MinZero, "2200", "1800"},
    {Fps23_976, Size352x480, true, F("464244.48"), F("7915.52"), F("64.36"), F("0.1334"), F("0.1478"), 2500, MinFixed2000, "3500", "3000"},
    {Fps23_976, Size720x480, true, F("1207555.84"), F("149637.12"), F("55.7"), F("1.282"), F("0.0728"), 6500, MinFixed2000, "6800", "6300"},
    {Fps23_976, Size352x480, false, F("464244.48"), F("35573.76"), F("73.711"), F("0.0566"), F("0.0523"), 2500, MinMaxLess500, "3000", "2500"},
    {Fps23_976, Size720x480, false, F("1207555.84"), F("149831.68"), F("69.181"), F("0.3825"), F("0.0567"), 6500, MinMaxLess4000, "6800", "6300"},
}};

} // namespace

const std::array<CqProfile, 10>& CqProfiles() { return kProfiles; }

const CqProfile& SelectCqProfile(FrameRate frameRate, FrameSize frameSize, bool padding)
{
    // Example: 23.976 with 720x480 padded gives 5 + 2, row 7.
    const std::size_t rateOffset = frameRate == Fps29_97 ? 0 : 5;
    switch (frameSize) {
    case Size352x240: return kProfiles[rateOffset + 0]; // padding makes no difference here
    case Size352x480: return kProfiles[rateOffset + (padding ? 1 : 3)];
    case Size720x480: return kProfiles[rateOffset + (padding ? 2 : 4)];
    }
    // Reached only by a frameSize outside the three enumerators: the unpadded 352x480 row of that
    // rate.
    return kProfiles[rateOffset + 3];
}

std::int32_t MinimumBitRate(const CqProfile& profile, std::int32_t maxBitRate)
{
    // After clamping maxBitRate is at least 1 and these cannot overflow; the
    // check keeps an unclamped caller defined.
    switch (profile.minBitRateRule) {
    case MinZero: return 0;
    case MinFixed2000: return 2000;
    // Example: a maximum of 3400 gives 2900; a maximum of 300 gives -200, shown as is.
    case MinMaxLess500: return CheckedInt32(std::int64_t{maxBitRate} - 500);
    case MinMaxLess4000: return CheckedInt32(std::int64_t{maxBitRate} - 4000);
    }
    return 0;
}

} // namespace zorbex
