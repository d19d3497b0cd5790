#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "estimator/fixed4.h"
#include "estimator/request.h"

namespace zorbex {

enum class MinBitRateRule { MinZero, MinFixed2000, MinMaxLess500, MinMaxLess4000 };

// One row of the constant-quality model: the coefficients of one frame rate,
// frame size and padding choice, and the limits that colour the maximum.
struct CqProfile {
    FrameRate frameRate;
    FrameSize frameSize;
    bool padding; // ignored for 352x240, whose row serves both choices
    Fixed4 frameSizeBase;
    Fixed4 baseDeduction;
    Fixed4 slopeBase;
    Fixed4 clipBaseFactor;
    Fixed4 clipSlopeFactor;
    std::int32_t referenceMaxBitRate;
    MinBitRateRule minBitRateRule;
    std::string_view normalFromText;
    std::string_view redBelowText;
};

// The ten profiles, in a fixed order: 29.97 then 23.976; within each,
// 352x240, 352x480 padded, 720x480 padded, 352x480, 720x480.
const std::array<CqProfile, 10>& CqProfiles();

const CqProfile& SelectCqProfile(FrameRate frameRate, FrameSize frameSize, bool padding);

// The minimum bit rate to show; it may be zero or negative and is not clamped.
std::int32_t MinimumBitRate(const CqProfile& profile, std::int32_t maxBitRate);

} // namespace zorbex
