#include "cli/options.h"

#include <CLI/CLI.hpp>

#include "cli/decimal_separator.h"
#include "cli/exit_status.h"
#include "cli/plan_file.h"
#include "cli/running_time.h"
#include "cli/selection_names.h"

namespace zorbex::cli {

namespace {

constexpr const char* kDescription =
    "Estimates the size of an MPEG-2 encode (MPG) and of the DVD VOB made from it,\n"
    "to the last digit as the zorbex window shows them. Every value goes through\n"
    "the window's own conversion and clamping: a value that is not a whole number\n"
    "is reported with its option and the window's message.\n"
    "Sizes are in MB of 1,048,576 bytes: a disc sold as 4.7 GB holds 4482 MB.";

std::string Footer()
{
    return std::string("\nFit to disc: --fit LIMIT finds the highest maximum (CQ) or average (CBR) bit rate\n"
                       "from 1 to 9999 kbit/s at which the VOB size stays below LIMIT MB (4300, 4482,\n"
                       "or any size such as 8100 or 4380.5, with a full stop or your locale's decimal\n"
                       "separator). With --json: {\"fit\":N,...the batch answer at N} or\n"
                       "{\"fit\":null,\"writeBacks\":[...]}.\n"
                       "\n"
                       "Several titles: --plan FILE --fit LIMIT finds the highest bit rate, common to\n"
                       "all titles of FILE, at which the sum of their VOB sizes stays below LIMIT;\n"
                       "--plan - reads the plan from standard input. With --json:\n"
                       "{\"fit\":N,\"titles\":[{\"line\":L,...the batch answer},...],\"totalMPG\":\"...\",\n"
                       "\"totalVOB\":\"...\"}, or {\"fit\":null,\"titles\":[{\"line\":L,\"writeBacks\":[...]},...]}.\n") +
           std::string(PlanFormatHelp()) +
           "\n"
           "Batch mode: --jsonl reads one JSON object per line, for example\n"
           "  {\"E1\":\"3400\",\"ComB1\":\"224\",\"E4\":\"180\",\"E5\":\"00\",\"E6\":\"0\",\"E9\":\"100\",\n"
           "   \"mode\":\"CQ\",\"frameRate\":\"29.97\",\"frameSize\":\"352x480\",\"padding\":false}\n"
           "and answers each with one line, for example\n"
           "  {\"writeBacks\":[],\"E1Color\":\"windowText\",\"E2\":\"2900\",\"E8Color\":\"green\",\n"
           "   \"E7\":\"4312.67\",\"E8\":\"4442.05\"}\n"
           "or {\"error\":\"...\"} for a value that does not convert, or {\"invalid\":\"...\"}\n"
           "for a line that is not such an object. Blank lines at the end are ignored.\n"
           "\n"
           "Exit status: 0 success, also when nothing fits, and in batch mode when every\n"
           "line was a request (values that do not convert are answered with {\"error\"});\n"
           "1 a value that does not convert, a failed estimate, a bad plan file, or an\n"
           "answer that could not be written (a full disc); 2 a command line that cannot\n"
           "be used, or a batch run in which some line was invalid (all lines are still\n"
           "answered).\n"
           "\n"
           "Examples:\n"
           "  zorbex-estimate --max 5000 --time 120:00\n"
           "  zorbex-estimate --mode cbr --max 6000 --audio 384 --time 95:30 --json\n"
           "  zorbex-estimate --size 720x480 --padding --time 135:00 --fit 4300\n"
           "  zorbex-estimate --plan disc.txt --fit 4482\n";
}

// Keeps the option's given case-insensitive name as the canonical one.
CLI::Validator OneOf(std::vector<std::string> names)
{
    return CLI::IsMember(std::move(names), CLI::ignore_case);
}

} // namespace

CommandLineParse ParseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    CommandLine commandLine;
    FieldTexts& texts = commandLine.inputs.texts;
    std::string modeName = "cq";
    std::string frameRateName = "29.97";
    std::string frameSizeName = "352x480";
    std::string timeText = texts.minutes + ":" + texts.seconds;
    std::string fitText;
    std::string planPath;

    CLI::App app(kDescription, "zorbex-estimate");
    app.set_version_flag("--version", std::string("zorbex-estimate ") + ZORBEX_VERSION);
    app.footer(Footer());
    app.get_formatter()->column_width(28);

    auto* jsonl = app.add_flag("--jsonl", commandLine.jsonl,
                               "Batch mode: one JSON request per input line, one JSON answer per output line; "
                               "takes no other option")
                      ->option_text(" ");
    auto* json = app.add_flag("--json", commandLine.json, "Write the answer as one JSON object in the batch format")
                     ->option_text(" ");
    auto* mode = app.add_option("--mode", modeName, "Encoding mode: cq (constant quality, the default) or cbr")
                     ->transform(OneOf({"cq", "cbr"}))
                     ->option_text("cq|cbr");
    auto* fps = app.add_option("--fps", frameRateName, "Frame rate; default 29.97")
                    ->transform(OneOf({"29.97", "23.976"}))
                    ->option_text("29.97|23.976");
    auto* size = app.add_option("--size", frameSizeName, "Frame size: 352x240, 352x480 (the default) or 720x480")
                     ->transform(OneOf({"352x240", "352x480", "720x480"}))
                     ->option_text("WxH");
    auto* padding = app.add_flag("--padding", commandLine.inputs.selections.padding, "Padding set (CQ)")->option_text(" ");
    auto* max = app.add_option("--max", texts.maxBitRate,
                               "Maximum bit rate in kbit/s (CQ), or the average bit rate (CBR); default 3400")
                    ->option_text("N");
    auto* audio = app.add_option("--audio", texts.audioBitRate, "Audio bit rate in kbit/s; default 224")
                      ->option_text("N");
    auto* time = app.add_option("--time", timeText, "Running time, minutes:seconds; default 180:00")
                     ->check(CLI::Validator(
                         [](std::string& value) {
                             return SplitRunningTime(value) ? std::string()
                                                            : "expected MMM:SS, for example 180:00, not " + value;
                         },
                         "", "MMM:SS"))
                     ->option_text("MMM:SS");
    auto* clip = app.add_option("--clip", texts.clipLines, "Black-border lines added above and below (CQ); default 0")
                     ->option_text("N");
    auto* error = app.add_option("--error", texts.errorPercent, "Correction of the estimate in percent (CQ); default 100")
                      ->option_text("N");
    auto* fit = app.add_option("--fit", fitText, "Find the highest bit rate whose VOB stays below LIMIT MB (of 1,048,576 bytes); not with --max")
                    ->option_text("LIMIT")
                    ->check(CLI::Validator(
                        [](std::string& value) {
                            return ParseFitLimit(value, UserDecimalSeparator())
                                       ? std::string()
                                       : "expected a size in MB such as 4300, 4482 or 4380.5, not " + value;
                        },
                        "", "LIMIT"));
    auto* plan = app.add_option("--plan", planPath, "Plan several titles on one disc (- for standard input); needs --fit, not with --time or --audio")
                     ->option_text("FILE");

    for (CLI::Option* other : {json, mode, fps, size, padding, max, audio, time, clip, error, fit, plan})
        jsonl->excludes(other);
    fit->excludes(max);
    plan->needs(fit);
    plan->excludes(time);
    plan->excludes(audio);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& request) {
        return {std::nullopt, app.exit(request, out, err)};
    } catch (const CLI::CallForVersion& request) {
        return {std::nullopt, app.exit(request, out, err)};
    } catch (const CLI::ParseError& problem) {
        app.exit(problem, out, err);
        return {std::nullopt, kExitUsage};
    }

    const RunningTimeTexts running = *SplitRunningTime(timeText);
    texts.minutes = running.minutes;
    texts.seconds = running.seconds;
    Selections& selections = commandLine.inputs.selections;
    selections.mode = modeName == "cbr" ? EncodingMode::ModeCBR : EncodingMode::ModeCQ;
    selections.frameRate = *FrameRateFromName(frameRateName);
    selections.frameSize = *FrameSizeFromName(frameSizeName);
    if (fit->count() > 0)
        commandLine.fit = ParseFitLimit(fitText, UserDecimalSeparator());
    if (plan->count() > 0)
        commandLine.planPath = planPath;
    return {std::move(commandLine), kExitSuccess};
}

} // namespace zorbex::cli
