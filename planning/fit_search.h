#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "planning/fit_limit.h"
#include "planning/title.h"

namespace zorbex::planning {

// The highest bit rate from 1 to 9999 kbit/s, common to all titles, at which
// the sum of their VOB sizes, each computed exactly as the window would, stays
// below the limit; empty when not even 1 kbit/s fits. A bit rate at which any
// estimate fails does not fit. Raises the estimate's error when the sizes
// cannot be computed at any bit rate.
std::optional<std::int32_t> FindHighestFittingBitRate(const std::vector<OpenBitRateTitle>& titles, FitLimit limit);

} // namespace zorbex::planning
