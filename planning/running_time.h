#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zorbex::planning {

// A running time written MMM:SS, split at its first colon into the texts of
// the minutes and seconds fields. The two texts are not checked here: they go
// through the window's own conversion, so "90:5" and " 90:05" behave as those
// texts would in the fields. Empty when there is no colon.
struct RunningTimeTexts {
    std::string minutes;
    std::string seconds;
};

std::optional<RunningTimeTexts> SplitRunningTime(std::string_view text);

} // namespace zorbex::planning
