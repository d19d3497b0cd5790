#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cli/fit_limit.h"
#include "cli/window_inputs.h"
#include "estimator/recalculation.h"

namespace zorbex::cli {

// The readable block of one successful recalculation: its settings, the
// values the window adjusted, the MPG and VOB sizes as the window shows them,
// the minimum bit rate (CQ), and where the VOB stands against 4300 and 4482 MB.
std::string EstimateReport(const Selections& selections, const Recalculation& recalculation);

// The answer of a fit: the bit rate found and the estimate at it.
std::string FitReport(FitLimit limit, std::int32_t bitRate, const Selections& selections,
                      const Recalculation& recalculation, std::string_view decimalSeparator);

// The answer of a fit when not even the lowest bit rate fits; `atLowest` is
// the recalculation at that bit rate.
std::string NoFitReport(FitLimit limit, const Selections& selections, const Recalculation& atLowest,
                        std::string_view decimalSeparator);

// "Label:" padded to the column of the values, the value, a line end.
std::string Row(const std::string& label, const std::string& value);

// What a megabyte is here: sizes count 1,048,576 bytes to the MB.
std::string UnitRow();

// "seconds set to 59 (E5)": a value the window adjusted.
std::string AdjustedText(const WriteBack& writeBack, EncodingMode mode);

// A size in hundredths as the window writes sizes (the user's decimal separator).
std::string HundredthsText(std::int64_t hundredths, std::string_view decimalSeparator);

} // namespace zorbex::cli
