#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/fit_limit.h"
#include "estimator/recalculation.h"

namespace zorbex::cli {

// One row of a plan's table.
struct PlanRow {
    int line = 0;
    const EstimateRequest* request = nullptr; // clamped: the values the estimate used
    const Recalculation* recalculation = nullptr;
    std::string file; // the video file the running time was read from, or empty
};

// The table of a plan's titles at the common bit rate, with the total.
std::string PlanReport(FitLimit limit, std::int32_t bitRate, const std::vector<PlanRow>& rows,
                       std::int64_t totalMpgHundredths, std::int64_t totalVobHundredths,
                       std::string_view decimalSeparator);

// The answer of a plan when not even the lowest bit rate fits.
std::string NoPlanFitReport(FitLimit limit, std::optional<std::int64_t> totalVobHundredthsAtLowest,
                            std::string_view decimalSeparator);

} // namespace zorbex::cli
