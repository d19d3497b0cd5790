#pragma once

#include "estimator/recalculation.h"

namespace zorbex::planning {

// Everything the window reads for one recalculation: the six field texts and
// the four selections. Defaults are the window's initial state.
struct WindowInputs {
    FieldTexts texts;
    Selections selections;
    // The running time was read from a file: a measurement, which the
    // window's rule of at least one minute for a typed E4 does not touch.
    bool runningTimeMeasured = false;
};

} // namespace zorbex::planning
