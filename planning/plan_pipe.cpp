/*
 * Turns the text of ZORBEX_PLAN_PIPE_WAIT into a wait. Unset or empty gives the default and no
 * problem. Any other text that is not a whole number from 1 to 3600 gives the default together
 * with a problem text.
 */
#include "planning/plan_pipe.h"

#include <charconv>
#include <string_view>

#include "text/short_text.h"

namespace zorbex::planning {
using namespace zorbex::text;

namespace {

// An hour: longer than any listing takes, short of waiting for good.
constexpr long kMostPlanPipeWaitSeconds = 3600;

} // namespace

PlanPipeWait PlanPipeWaitFrom(const char* value)
{
    if (value == nullptr || *value == '\0')
        return {};
    const std::string_view text(value);
    long seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // A leading space, a plus sign, a unit such as "60s" and a number too large for long all fail
    // here; "-5" parses but is below 1.
    if (error != std::errc() || end != text.data() + text.size() || seconds < 1 ||
        seconds > kMostPlanPipeWaitSeconds) {
        return {kDefaultPlanPipeWait,
                "ZORBEX_PLAN_PIPE_WAIT is " + QuotedShort(text) + ", not a whole number of seconds from 1 to 3600"};
    }
    return {std::chrono::seconds(seconds), std::nullopt};
}

} // namespace zorbex::planning
