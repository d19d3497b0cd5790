#pragma once

#include <cstdint>
#include <string_view>

#include "estimator/cq_profile.h"
#include "estimator/fixed4.h"
#include "estimator/request.h"

namespace zorbex {

// The VOB is 3 % larger than the MPG: the VOB size is the MPG size times this,
// rounded to hundredths.
inline constexpr Fixed4 kVobFactor = Fixed4::Parse("1.03");

struct SizeEstimate {
    double mpgMegabytes = 0;
    double vobMegabytes = 0;
};

struct CqEstimate : SizeEstimate {
    std::int32_t minimumBitRate = 0;
    std::string_view normalFromText;
    std::string_view redBelowText;
};

// The constant-quality estimate of a clamped request: a linear model of the
// video data rate with the coefficients of the selected profile.
CqEstimate EstimateCq(const EstimateRequest& request);

// The constant-bit-rate estimate of a clamped request: the bit rates times the
// running time, raised by 2048/2018 for the stream's packet overhead.
SizeEstimate EstimateCbr(const EstimateRequest& request);

} // namespace zorbex
