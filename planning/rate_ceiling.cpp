#include "planning/rate_ceiling.h"

#include <algorithm>
#include <cmath>

#include "planning/fit_search.h"
#include "estimator/errors.h"

namespace zorbex::planning {

namespace {

bool FitsAt(const std::vector<OpenBitRateTitle>& titles, std::int32_t bitRate, FitLimit limit)
{
    std::int64_t total = 0;
    try {
        for (const OpenBitRateTitle& title : titles)
            total += title.VobHundredths(bitRate);
    } catch (const EstimatorError&) {
        return false;
    }
    return total < limit.hundredths;
}

} // namespace

std::int32_t VideoRateCeiling(std::int64_t audioRateSum, const VideoStandard& standard)
{
    const double payload = standard.muxRateKbits * static_cast<double>(standard.packPayloadBytes) /
                               static_cast<double>(standard.packBytes) -
                           standard.navigationPackKbits;
    const double video = std::floor(payload - static_cast<double>(audioRateSum));
    return static_cast<std::int32_t>(std::clamp(video, 1.0, static_cast<double>(standard.maxVideoKbits)));
}

std::int32_t CommonVideoCeiling(const std::vector<OpenBitRateTitle>& titles)
{
    std::int32_t ceiling = kDvdMaxVideoRate;
    // The clamped audio bit rate is the sum of the title's tracks.
    for (const OpenBitRateTitle& title : titles)
        ceiling = std::min(ceiling, VideoRateCeiling(title.ClampedRequest().audioBitRate));
    return ceiling;
}

CeilingFit FitBelowCeiling(const std::vector<OpenBitRateTitle>& titles, FitLimit limit, std::int32_t ceiling)
{
    const std::optional<std::int32_t> unbounded = FindHighestFittingBitRate(titles, limit);
    if (!unbounded || *unbounded <= ceiling)
        return {unbounded, false};
    // Sizes that fall with the bit rate (a large clip count) may not fit at
    // the ceiling even though they fit above it: then the rates below it are
    // tried from the top.
    for (std::int32_t bitRate = ceiling; bitRate >= kLowestBitRate; --bitRate)
        if (FitsAt(titles, bitRate, limit))
            return {bitRate, bitRate == ceiling};
    return {std::nullopt, false};
}

CeilingFit FitForAnswer(const std::vector<OpenBitRateTitle>& titles, FitLimit limit, bool forEncoding)
{
    if (forEncoding)
        return FitBelowCeiling(titles, limit, CommonVideoCeiling(titles));
    return {FindHighestFittingBitRate(titles, limit), false};
}

} // namespace zorbex::planning
