#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "cli/fit_limit.h"
#include "cli/window_inputs.h"

namespace zorbex::cli {

// What the command line asks for. The window state starts as the window's
// initial state; each option replaces one field text or selection.
struct CommandLine {
    bool jsonl = false;
    bool json = false;
    WindowInputs inputs;
    std::optional<FitLimit> fit;
    std::optional<std::string> planPath;
};

struct CommandLineParse {
    std::optional<CommandLine> commandLine; // empty: nothing more to do
    int exitStatus = 0;                     // when empty: 0 after --help or --version
};

// Parses the arguments. Help and version go to `out`; a command line that
// cannot be used is explained on `err` and gives kExitUsage.
CommandLineParse ParseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

} // namespace zorbex::cli
