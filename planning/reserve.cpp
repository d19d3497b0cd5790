/*
 * Reads the --reserve size, which may be zero, and takes it off the disc's limit.
 */
#include "planning/reserve.h"

#include <string>

namespace zorbex::planning {

std::optional<FitLimit> ParseReserve(std::string_view text, std::string_view decimalSeparator)
{
    if (const auto limit = ParseFitLimit(text, decimalSeparator))
        return limit;
    // ParseFitLimit takes only sizes above 0; a reserve of nothing is fine:
    // "0", "0.0", "0,00" where the separator is a comma.
    std::string zero(text);
    // A separator other than "." is turned into a point first: "0,00" with "," becomes "0.00".
    if (const std::size_t at = text.find(decimalSeparator); !decimalSeparator.empty() && at != std::string_view::npos)
        zero = std::string(text.substr(0, at)) + "." + std::string(text.substr(at + decimalSeparator.size()));
    const std::size_t point = zero.find('.');
    const std::string_view view = zero;
    const std::string_view whole = view.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : view.substr(point + 1);
    // Zero is 1 to 8 zeros, optionally followed by a point and one or two zeros: "0", "000.0" and
    // "0.00" pass; ".0", "0." and "0.000" do not.
    const bool zeros = !whole.empty() && whole.size() <= 8 && whole.find_first_not_of('0') == std::string_view::npos &&
                       fraction.size() <= 2 && fraction.find_first_not_of('0') == std::string_view::npos &&
                       (point == std::string_view::npos || !fraction.empty());
    return zeros ? std::optional<FitLimit>(FitLimit{0}) : std::nullopt;
}

std::optional<FitLimit> LimitAfterReserve(FitLimit disc, FitLimit reserve)
{
    // A reserve equal to the disc is refused like a larger one, and a reserve of 0 returns the
    // disc unchanged.
    if (reserve.hundredths >= disc.hundredths)
        return std::nullopt;
    return FitLimit{disc.hundredths - reserve.hundredths};
}

} // namespace zorbex::planning
