#pragma once

#include <optional>
#include <string_view>

#include "planning/fit_limit.h"

namespace zorbex::planning {

// --reserve MB: space kept free for menus, subtitles and extras. Written like
// a fit limit ("150", "62.5", or with the user's decimal separator), and 0 is
// allowed.
std::optional<FitLimit> ParseReserve(std::string_view text, std::string_view decimalSeparator = ".");

// What is left of the disc for the titles; empty when the reserve takes the
// whole disc or more.
std::optional<FitLimit> LimitAfterReserve(FitLimit disc, FitLimit reserve);

} // namespace zorbex::planning
