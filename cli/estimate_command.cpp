/*
 * Runs the estimate command: it recalculates the title from the command line's inputs, shortens
 * the field texts that an error quotes, and then either reports a readable failure or writes the
 * answer and returns its exit status.
 */
#include "cli/commands.h"
#include "cli/exit_status.h"
#include "planning/measured_time.h"
#include "cli/option_errors.h"
#include "estimator/errors.h"

namespace zorbex::cli {
using namespace zorbex::planning;

int RunEstimate(const CommandLine& commandLine, std::ostream& out, std::ostream& err)
{
    const WindowInputs& inputs = commandLine.inputs;
    EstimateAnswer answer{commandLine.input, commandLine.frameSizeNote, inputs.selections,
                          RecalculateTitle(inputs, AnswerSeparator(commandLine))};
    std::optional<std::string>& error = answer.recalculation.error;
    // The error quotes a field text whole, which may be a long one.
    if (error)
        error = WithFieldTextsShortened(*error, inputs.texts);
    // A readable run without a result names the option or file that gave the failing text; a JSON
    // run carries the error inside its answer instead.
    if (!commandLine.json && !answer.recalculation.result) {
        const std::string boxText = ErrorBoxText(error.value_or(std::string()));
        return ReportFailure(false,
                             commandLine.input ? WithOptionOrFileNamed(inputs.texts, boxText, commandLine.input->path)
                                               : WithOptionNamed(inputs.texts, boxText),
                             out, err);
    }
    WriteAnswer(commandLine, answer, out, err);
    // The answer is written either way, but a missing result still exits with kExitEstimateError.
    return answer.recalculation.result ? kExitSuccess : kExitEstimateError;
}

} // namespace zorbex::cli
