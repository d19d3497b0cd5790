#pragma once

#include <istream>
#include <ostream>

#include "cli/exit_status.h"

namespace zorbex::cli {

// The --jsonl mode: one request object per input line, one answer object per
// output line, in order. Every line is processed until an answer cannot be
// written; the result is kExitUsage if any line was invalid. Flushing is left
// to the streams (see FdInputBuffer), so a million lines need not cost a
// million writes.
int RunBatch(std::istream& in, std::ostream& out);

} // namespace zorbex::cli
