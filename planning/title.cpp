#include "planning/title.h"

#include <cmath>

#include "planning/measured_time.h"
#include "estimator/conversions.h"
#include "estimator/estimate.h"

namespace zorbex::planning {

namespace {

WindowInputs WithBitRate(WindowInputs inputs, std::int32_t bitRate)
{
    inputs.texts.maxBitRate = FormatInteger(bitRate);
    return inputs;
}

} // namespace

OpenBitRateTitle::OpenBitRateTitle(const WindowInputs& inputs)
    : inputs_(inputs)
{
    // Any bit rate of the search range stands in for E1 while the other fields
    // are read: it converts and is never clamped, so the write-backs are theirs.
    const WindowInputs probe = WithBitRate(inputs, kLowestBitRate);
    request_ = ParseRequest(probe.texts, probe.selections);
    ClampTitleInputs(request_, inputs.runningTimeMeasured);
}

OpenBitRateTitle::Sizes OpenBitRateTitle::SizesAt(std::int32_t bitRate) const
{
    EstimateRequest request = request_;
    request.maxBitRate = bitRate;
    const SizeEstimate estimate = request.mode == EncodingMode::ModeCQ ? EstimateCq(request) : EstimateCbr(request);
    return {SizeHundredths(estimate.mpgMegabytes), SizeHundredths(estimate.vobMegabytes)};
}

Recalculation OpenBitRateTitle::RecalculateAt(std::int32_t bitRate, std::string_view decimalSeparator) const
{
    return RecalculateTitle(WithBitRate(inputs_, bitRate), decimalSeparator);
}

std::int64_t SizeHundredths(double megabytes)
{
    // Fixed4 counts bound every size below 1e12 MB, so the product is far from
    // the range of llround and its rounding error far below half a hundredth.
    return std::llround(megabytes * 100.0);
}

} // namespace zorbex::planning
