#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace zorbex::planning {

// How long a plan from a pipe is waited for unless ZORBEX_PLAN_PIPE_WAIT
// says otherwise: a listing such as <(ls *.mkv) is written in far less, and a
// writer that never closes its end must not hold the command for good.
inline constexpr std::chrono::seconds kDefaultPlanPipeWait{60};

// The wait that ZORBEX_PLAN_PIPE_WAIT (`value`, nullptr when unset) names:
// whole seconds from 1 to 3600. The problem text when it names none.
struct PlanPipeWait {
    std::chrono::seconds seconds = kDefaultPlanPipeWait;
    std::optional<std::string> problem;
};
PlanPipeWait PlanPipeWaitFrom(const char* value);

} // namespace zorbex::planning
