#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zorbex::planning {

// The size that the VOB (or the sum of the VOBs of a plan) must stay below,
// in hundredths of a megabyte: sizes are hundredths, so comparing them as
// whole numbers is exact, as the window's own comparison with 4300 is.
struct FitLimit {
    std::int64_t hundredths = 0;
};

// "4300", "4482" or any other positive number of megabytes with at most two
// decimals after a full stop or the user's own decimal separator ("8100",
// "4380.5", "4380,5" where the separator is a comma); up to 99999999.99.
std::optional<FitLimit> ParseFitLimit(std::string_view text, std::string_view decimalSeparator = ".");

// The limit as a number without a fraction of zeros: "4300", "4380.5", with
// the separator that the sizes beside it use.
std::string FitLimitText(FitLimit limit, std::string_view decimalSeparator = ".");

} // namespace zorbex::planning
