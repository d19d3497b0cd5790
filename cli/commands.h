#pragma once

#include <istream>
#include <ostream>
#include <string_view>

#include "cli/options.h"
#include "cli/plan_author_hook.h"

namespace zorbex::cli {

// The three answers of the option mode. Each writes to `out`, explains a
// failure on `err` (or, with --json, as {"error":...} on `out`) and returns
// the exit status.
int RunEstimate(const CommandLine& commandLine, std::ostream& out, std::ostream& err);
int RunFit(const CommandLine& commandLine, std::ostream& out, std::ostream& err);
// A plan path of "-" reads the plan from `in`. With --author the titles go to
// `author` in place of the plan's answer.
int RunPlan(const CommandLine& commandLine, std::istream& in, std::ostream& out, std::ostream& err,
            const PlanAuthor* author = nullptr);

// Reports a failure with the text of the window's error box, or any other
// message, and gives kExitEstimateError. The message is written whole: as a
// JSON string with --json, otherwise with its invisible characters shown.
int ReportFailure(bool json, std::string_view message, std::ostream& out, std::ostream& err);

} // namespace zorbex::cli
