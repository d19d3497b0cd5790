#pragma once

#include <istream>
#include <ostream>
#include <string_view>

#include "cli/answer_json.h"
#include "cli/answer_text.h"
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

// An answer without its encoder commands, for the readable part of
// --commands-only.
inline FitAnswer WithoutCommands(FitAnswer answer)
{
    answer.encode.reset();
    return answer;
}
inline PlanAnswer WithoutCommands(PlanAnswer answer)
{
    answer.encodes.clear();
    return answer;
}

// Writes an answer with the writer the command line asks for. With
// --commands-only the encoder's commands go alone to `out`, for a shell to
// read, and the readable answer to `err`, for the person.
template <class Answer>
void WriteAnswer(const CommandLine& commandLine, const Answer& answer, std::ostream& out, std::ostream& err)
{
    if constexpr (requires { CommandsText(answer); }) {
        if (commandLine.commandsOnly) {
            err << AnswerText(WithoutCommands(answer), commandLine.decimalSeparator);
            out << CommandsText(answer);
            return;
        }
    }
    out << (commandLine.json ? AnswerJson(answer) : AnswerText(answer, commandLine.decimalSeparator));
}

// The disc and reserve of --fit, when more was given than a plain size.
std::optional<DiscAnswer> DiscAnswerFor(const CommandLine& commandLine);

// The separator that the recalculations of an answer are written with.
inline std::string_view AnswerSeparator(const CommandLine& commandLine)
{
    return commandLine.json ? kJsonDecimalSeparator : std::string_view(commandLine.decimalSeparator);
}

} // namespace zorbex::cli
