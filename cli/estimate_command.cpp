#include "cli/batch_output.h"
#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/json_text.h"
#include "cli/measured_time.h"
#include "cli/option_errors.h"
#include "cli/readable_report.h"
#include "cli/video_titles.h"
#include "estimator/errors.h"

namespace zorbex::cli {

int RunEstimate(const CommandLine& commandLine, std::ostream& out, std::ostream& err)
{
    const WindowInputs& inputs = commandLine.inputs;
    Recalculation recalculation =
        RecalculateTitle(inputs, commandLine.json ? kJsonDecimalSeparator : commandLine.decimalSeparator);
    // The error quotes a field text whole, which may be a long one.
    if (recalculation.error)
        recalculation.error = WithFieldTextsShortened(*recalculation.error, inputs.texts);
    if (commandLine.json) {
        std::string line;
        if (commandLine.input) {
            line = "{\"input\":";
            AppendMediaJson(line, *commandLine.input);
            line += ',';
            AppendRecalculationMembers(line, recalculation);
            line += "}\n";
        } else
            AppendRecalculationLine(line, recalculation);
        out << line;
        return recalculation.result ? kExitSuccess : kExitEstimateError;
    }
    if (!recalculation.result) {
        const std::string boxText = ErrorBoxText(recalculation.error.value_or(std::string()));
        return ReportFailure(false,
                             commandLine.input ? WithOptionOrFileNamed(inputs.texts, boxText, commandLine.input->path)
                                               : WithOptionNamed(inputs.texts, boxText),
                             out, err);
    }
    if (commandLine.input)
        out << MediaReadout(*commandLine.input);
    out << EstimateReport(inputs.selections, recalculation);
    return kExitSuccess;
}

} // namespace zorbex::cli
