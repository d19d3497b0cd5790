/*
 * Splits a running time at its first colon and checks neither text: "90:05:1" gives "90" and
 * "05:1".
 */
#include "planning/running_time.h"

namespace zorbex::planning {

std::optional<RunningTimeTexts> SplitRunningTime(std::string_view text)
{
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    return RunningTimeTexts{std::string(text.substr(0, colon)), std::string(text.substr(colon + 1))};
}

} // namespace zorbex::planning
