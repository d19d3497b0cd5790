#include "cli/command.h"

#include "cli/batch_runner.h"
#include "cli/commands.h"
#include "cli/json_text.h"

namespace zorbex::cli {

int ReportFailure(bool json, std::string_view message, std::ostream& out, std::ostream& err)
{
    if (json) {
        std::string line = "{\"error\":";
        AppendJsonString(line, message);
        line += "}\n";
        out << line;
    } else
        err << "zorbex-estimate: " << message << "\n";
    return kExitEstimateError;
}

int RunCommand(int argc, const char* const* argv, std::istream& in, std::ostream& out, std::ostream& err)
{
    const CommandLineParse parse = ParseCommandLine(argc, argv, out, err);
    if (!parse.commandLine)
        return parse.exitStatus;
    const CommandLine& commandLine = *parse.commandLine;
    if (commandLine.jsonl)
        return RunBatch(in, out);
    if (commandLine.planPath)
        return RunPlan(commandLine, out, err);
    if (commandLine.fit)
        return RunFit(commandLine, out, err);
    return RunEstimate(commandLine, out, err);
}

} // namespace zorbex::cli
