#pragma once

#include <string_view>
#include <vector>

#include "planning/window_inputs.h"
#include "estimator/recalculation.h"

namespace zorbex::planning {

// The window's clamping, except for a running time read from a file: that is
// a measurement, so 0:31 stays 0:31 instead of becoming 1:31 by the rule that
// a typed E4 holds at least one minute. Typed values are clamped exactly as
// the window clamps them.
std::vector<WriteBack> ClampTitleInputs(EstimateRequest& request, bool runningTimeMeasured);

// The window's whole recalculation with that one exception; for typed values
// it is the window's recalculation itself.
Recalculation RecalculateTitle(const WindowInputs& inputs, std::string_view decimalSeparator);

} // namespace zorbex::planning
