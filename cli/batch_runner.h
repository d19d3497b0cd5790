#pragma once

#include <istream>
#include <ostream>

#include "cli/exit_status.h"

namespace zorbex::cli {

// The --jsonl mode: one request object per input line, one answer object per
// output line, in order, each line flushed as soon as it is written so that a
// program at the other end of a pipe can converse line by line. Every line is
// processed; the result is kExitUsage if any line was invalid.
int RunBatch(std::istream& in, std::ostream& out);

} // namespace zorbex::cli
