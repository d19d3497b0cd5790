#pragma once

#include "estimator/recalculation.h"

namespace zorbex::cli {

// Everything the window reads for one recalculation: the six field texts and
// the four selections. Defaults are the window's initial state.
struct WindowInputs {
    FieldTexts texts;
    Selections selections;
};

} // namespace zorbex::cli
