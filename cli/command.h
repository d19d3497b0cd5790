#pragma once

#include <istream>
#include <ostream>

namespace zorbex::cli {

// The whole zorbex-estimate command, with its streams passed in so that tests
// can run it in-process. Returns the exit status.
int RunCommand(int argc, const char* const* argv, std::istream& in, std::ostream& out, std::ostream& err);

} // namespace zorbex::cli
