#pragma once

#include <cstdint>

#include "planning/window_inputs.h"
#include "estimator/recalculation.h"

namespace zorbex::planning {

// The bit rates that the fit and plan searches try: what the four-character
// maximum-bit-rate field admits after clamping.
inline constexpr std::int32_t kLowestBitRate = 1;
inline constexpr std::int32_t kHighestBitRate = 9999;

// A window state whose maximum (CQ) or average (CBR) bit rate is left open.
// The five other fields are parsed and clamped once, exactly as the window
// would, so that many bit rates can be tried cheaply.
class OpenBitRateTitle {
public:
    // Raises ConversionError for the first of ComB1, E4, E5, E6, E9 that is not
    // a whole number; the text of E1 is not looked at.
    explicit OpenBitRateTitle(const WindowInputs& inputs);

    // The MPG and VOB sizes in hundredths of a megabyte with E1 holding
    // `bitRate`. Raises EstimatorError when the estimate fails.
    struct Sizes {
        std::int64_t mpgHundredths = 0;
        std::int64_t vobHundredths = 0;
    };
    Sizes SizesAt(std::int32_t bitRate) const;
    std::int64_t VobHundredths(std::int32_t bitRate) const { return SizesAt(bitRate).vobHundredths; }

    // The window's whole recalculation with E1 holding `bitRate`, its sizes
    // written with `decimalSeparator`.
    Recalculation RecalculateAt(std::int32_t bitRate, std::string_view decimalSeparator) const;

    const EstimateRequest& ClampedRequest() const { return request_; }

private:
    WindowInputs inputs_;
    EstimateRequest request_;
};

// A size as whole hundredths. The estimate rounds every size to hundredths, so
// this is exact, and sums of sizes stay exact too.
std::int64_t SizeHundredths(double megabytes);

} // namespace zorbex::planning
