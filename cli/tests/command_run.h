#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cli/command.h"

namespace zorbex::cli {

// One run of the command in this process: what it returned and wrote.
struct CommandRun {
    int status;
    std::string out;
    std::string err;
};

inline CommandRun RunArguments(const std::vector<std::string>& arguments, const std::string& input = "")
{
    std::vector<const char*> argv = {"zorbex-estimate"};
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunCommand(static_cast<int>(argv.size()), argv.data(), in, out, err);
    return {status, out.str(), err.str()};
}

} // namespace zorbex::cli
