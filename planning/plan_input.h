#pragma once

#include <istream>
#include <optional>
#include <string>

namespace zorbex::planning {

// A plan file's text, or why it cannot be one.
struct PlanText {
    std::optional<std::string> content;
    std::string problem;
    // Read from a pipe, which has no folder of its own: the names in it are
    // relative to the working folder, as on standard input.
    bool fromPipe = false;
};

// Reads a plan file of at most kMaxPlanBytes: a regular file (or a symbolic
// link to one), or a pipe such as bash's <(ls *.mkv) or a FIFO, which is
// read until its writer closes it, waiting at most ZORBEX_PLAN_PIPE_WAIT
// seconds (see plan_pipe.h), also for a FIFO that no writer has opened yet.
// It is opened without waiting and checked on the opened descriptor, so that
// a device or a folder is refused at once instead of blocking or being read
// without end.
PlanText ReadPlanFile(const std::string& path);

// Reads a plan from standard input, at most kMaxPlanBytes of it.
PlanText ReadPlanStream(std::istream& in);

} // namespace zorbex::planning
