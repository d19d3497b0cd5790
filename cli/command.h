#pragma once

#include <istream>
#include <ostream>

#include "cli/plan_author_hook.h"

namespace zorbex::cli {

// The whole zorbex-estimate command, with its streams passed in so that tests
// can run it in-process. Returns the exit status.
// `author` runs --author; without it, --author is refused.
int RunCommand(int argc, const char* const* argv, std::istream& in, std::ostream& out, std::ostream& err,
               const PlanAuthor* author = nullptr);

// The command on the process's standard input, output and error. An answer
// that cannot be written in full, or an input that cannot be read, is
// reported on standard error with its cause and gives kExitEstimateError.
int RunCommandOnStandardStreams(int argc, const char* const* argv, const PlanAuthor* author = nullptr);

} // namespace zorbex::cli
