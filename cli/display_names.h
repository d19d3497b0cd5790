#pragma once

#include <string_view>

#include "estimator/display.h"
#include "estimator/request.h"

namespace zorbex::cli {

// The names by which the command's answers give controls and colours.
std::string_view ControlName(InputControl control); // "E1", "ComB1", ...
std::string_view ColorName(DisplayColor color);     // "windowText", "green", "red"

} // namespace zorbex::cli
