/*
 * Runs the fit command. It asks FitForAnswer for the bit rate that suits the fit limit and
 * recalculates the title at that rate. When encoder arguments were asked for, it adds the encode
 * settings for that rate before it writes the answer.
 */
#include "cli/commands.h"
#include "cli/exit_status.h"
#include "planning/fit_search.h"
#include "cli/option_errors.h"
#include "planning/rate_ceiling.h"
#include "estimator/errors.h"

namespace zorbex::cli {
using namespace zorbex::planning;

std::optional<DiscAnswer> DiscAnswerFor(const CommandLine& commandLine)
{
    // A disc answer exists only for a disc target or a non-zero reserve, the same cases in which
    // DiscReport writes rows.
    if (!commandLine.fitTarget || !commandLine.fit ||
        (!commandLine.fitTarget->disc && commandLine.reserve.hundredths == 0))
        return std::nullopt;
    return DiscAnswer{commandLine.fitTarget->disc, commandLine.reserve};
}

int RunFit(const CommandLine& commandLine, std::ostream& out, std::ostream& err)
{
    FitAnswer answer;
    answer.disc = DiscAnswerFor(commandLine);
    answer.input = commandLine.input;
    answer.frameSizeNote = commandLine.frameSizeNote;
    answer.limit = *commandLine.fit;
    answer.selections = commandLine.inputs.selections;
    std::vector<OpenBitRateTitle> titles;
    // Building the title and fitting it can both throw EstimatorError, and either one becomes a
    // failure report.
    try {
        titles.emplace_back(commandLine.inputs);
        const CeilingFit fit = FitForAnswer(titles, *commandLine.fit, commandLine.encoderArgs);
        answer.bitRate = fit.bitRate;
        answer.ceilingHeld = fit.ceilingHeld;
    } catch (const EstimatorError& error) {
        const FieldTexts& texts = commandLine.inputs.texts;
        const std::string text = WithFieldTextsShortened(ErrorBoxText(error.Message()), texts);
        // A JSON run reports the message as it is; a readable run also names the option or file
        // whose text failed.
        if (commandLine.json)
            return ReportFailure(true, text, out, err);
        return ReportFailure(false,
                             commandLine.input ? WithOptionOrFileNamed(texts, text, commandLine.input->path, false)
                                               : WithOptionNamed(texts, text, false),
                             out, err);
    }
    const OpenBitRateTitle& title = titles.front();
    // Without a rate, the title is still recalculated at kLowestBitRate, so the answer always
    // carries a recalculation.
    answer.recalculation = title.RecalculateAt(answer.bitRate.value_or(kLowestBitRate), AnswerSeparator(commandLine));
    // The encode is added only when it was asked for, a rate was found, and the recalculation at
    // that rate succeeded.
    if (commandLine.encoderArgs && answer.bitRate && answer.recalculation.result) {
        const std::int32_t bitRate = *answer.bitRate;
        answer.encode = TitleEncode{commandLine.input ? commandLine.input->path.string() : "the title",
                                    EncodeSettingsFor(title.ClampedRequest(), bitRate,
                                                      title.SizesAt(bitRate).mpgHundredths, commandLine.audioRates,
                                                      commandLine.input, commandLine.outputFolder, std::nullopt),
                                    commandLine.encoder};
        answer.encode->settings.picture.progressive = commandLine.progressive;
    }
    WriteAnswer(commandLine, answer, out, err);
    // A fit that found no rate still exits with success; only a thrown error fails here.
    return kExitSuccess;
}

} // namespace zorbex::cli
