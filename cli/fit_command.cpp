#include "cli/batch_output.h"
#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/fit_search.h"
#include "cli/option_errors.h"
#include "cli/readable_report.h"
#include "estimator/errors.h"

namespace zorbex::cli {

namespace {

void WriteFitJson(std::optional<std::int32_t> bitRate, const Recalculation& recalculation, std::ostream& out)
{
    std::string line = "{\"fit\":";
    if (bitRate) {
        line += std::to_string(*bitRate) + ",";
        AppendRecalculationMembers(line, recalculation);
    } else {
        // The adjustments of the other fields hold whatever the bit rate.
        line += "null,";
        AppendWriteBacksMember(line, recalculation.writeBacks);
    }
    line += "}\n";
    out << line;
}

} // namespace

int RunFit(const CommandLine& commandLine, std::ostream& out, std::ostream& err)
{
    const Selections& selections = commandLine.inputs.selections;
    std::vector<OpenBitRateTitle> titles;
    std::optional<std::int32_t> bitRate;
    try {
        titles.emplace_back(commandLine.inputs);
        bitRate = FindHighestFittingBitRate(titles, *commandLine.fit);
    } catch (const EstimatorError& error) {
        const std::string text = ErrorBoxText(error.Message());
        return ReportFailure(commandLine.json,
                             commandLine.json ? text : WithOptionNamed(commandLine.inputs.texts, text, false), out, err);
    }
    const Recalculation recalculation = titles.front().RecalculateAt(bitRate.value_or(kLowestBitRate));
    if (commandLine.json)
        WriteFitJson(bitRate, recalculation, out);
    else if (bitRate && recalculation.result)
        out << FitReport(*commandLine.fit, *bitRate, selections, recalculation);
    else
        out << NoFitReport(*commandLine.fit, selections, recalculation);
    return kExitSuccess;
}

} // namespace zorbex::cli
