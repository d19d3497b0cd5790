#include "cli/batch_output.h"
#include "cli/commands.h"
#include "cli/disc_and_encoder_report.h"
#include "cli/exit_status.h"
#include "cli/fit_search.h"
#include "cli/option_errors.h"
#include "cli/rate_ceiling.h"
#include "cli/readable_report.h"
#include "cli/video_titles.h"
#include "estimator/errors.h"

namespace zorbex::cli {

namespace {

void WriteFitJson(const CommandLine& commandLine, std::optional<std::int32_t> bitRate, bool ceilingHeld,
                  const Recalculation& recalculation, const std::optional<TitleEncode>& encode, std::ostream& out)
{
    std::string line = "{" + DiscJsonMembers(commandLine);
    if (ceilingHeld && bitRate)
        line += "\"videoCeiling\":" + std::to_string(*bitRate) + ",";
    if (commandLine.input) {
        line += "\"input\":";
        AppendMediaJson(line, *commandLine.input);
        line += ',';
    }
    line += "\"fit\":";
    if (bitRate) {
        line += std::to_string(*bitRate) + ",";
        if (encode) {
            line += "\"encoderArgs\":";
            AppendEncoderJson(line, *encode);
            line += ',';
        }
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
    bool ceilingHeld = false;
    try {
        titles.emplace_back(commandLine.inputs);
        const CeilingFit fit = FitForAnswer(titles, *commandLine.fit, commandLine.encoderArgs);
        bitRate = fit.bitRate;
        ceilingHeld = fit.ceilingHeld;
    } catch (const EstimatorError& error) {
        const FieldTexts& texts = commandLine.inputs.texts;
        const std::string text = WithFieldTextsShortened(ErrorBoxText(error.Message()), texts);
        if (commandLine.json)
            return ReportFailure(true, text, out, err);
        return ReportFailure(false,
                             commandLine.input ? WithOptionOrFileNamed(texts, text, commandLine.input->path, false)
                                               : WithOptionNamed(texts, text, false),
                             out, err);
    }
    const Recalculation recalculation = titles.front().RecalculateAt(
        bitRate.value_or(kLowestBitRate), commandLine.json ? kJsonDecimalSeparator : commandLine.decimalSeparator);
    std::optional<TitleEncode> encode;
    if (commandLine.encoderArgs && bitRate && recalculation.result) {
        const std::string name = commandLine.input ? commandLine.input->path.string() : "the title";
        encode = TitleEncode{name, EncodeSettingsFor(titles.front().ClampedRequest(), *bitRate,
                                                     titles.front().SizesAt(*bitRate).mpgHundredths,
                                                     commandLine.audioRates, commandLine.input,
                                                     commandLine.outputFolder, std::nullopt)};
    }
    if (commandLine.json) {
        WriteFitJson(commandLine, bitRate, ceilingHeld, recalculation, encode, out);
        return kExitSuccess;
    }
    if (commandLine.input)
        out << MediaReadout(*commandLine.input);
    out << DiscReport(commandLine);
    if (ceilingHeld)
        out << CeilingReport(*bitRate);
    if (bitRate && recalculation.result)
        out << FitReport(*commandLine.fit, *bitRate, selections, recalculation, commandLine.decimalSeparator);
    else
        out << NoFitReport(*commandLine.fit, selections, recalculation, commandLine.decimalSeparator);
    if (encode)
        out << EncoderReport({*encode});
    return kExitSuccess;
}

} // namespace zorbex::cli
