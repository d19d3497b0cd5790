#pragma once

#include <array>
#include <string_view>

#include "estimator/display.h"
#include "estimator/request.h"

namespace zorbex::cli {

// The names by which requests and answers give the input controls, in the
// order of InputControl.
inline constexpr std::array<std::string_view, 6> kControlNames = {"E1", "ComB1", "E4", "E5", "E6", "E9"};

// The names by which the command's answers give controls and colours.
std::string_view ControlName(InputControl control); // "E1", "ComB1", ...
std::string_view ColorName(DisplayColor color);     // "windowText", "green", "red"

} // namespace zorbex::cli
