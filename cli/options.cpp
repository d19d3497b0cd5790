/*
 * Builds a CommandLine from the arguments with CLI11. Most options write into it only through
 * validators made by ReadInto or ChoiceInto, which read the value once and store it in a field
 * text, selection or setting captured by reference, so everything is stored during app.parse.
 * Relations between options are declared before parsing. Help, version and any parse error end the
 * run with no CommandLine and an exit status. After parsing, option counts decide which optionals
 * stay set, the fit limit is reduced by the reserve, and PlanArgumentsOf passes the plan-related
 * parts on.
 */
#include "cli/options.h"

#include <CLI/CLI.hpp>

#include "planning/audio_tracks.h"
#include "cli/decimal_separator.h"
#include "cli/exit_status.h"
#include "planning/plan_file.h"
#include "planning/reserve.h"
#include "planning/running_time.h"
#include "planning/selection_names.h"
#include "text/short_text.h"
#include "text/visible_text.h"

namespace zorbex::cli {
using namespace zorbex::planning;
using namespace zorbex::text;

namespace {

// Shown at the top of --help, above the options.
constexpr const char* kDescription =
    "Estimates the size of an MPEG-2 encode (MPG) and of the DVD VOB made from it,\n"
    "to the last digit as the zorbex window shows them. Every value goes through\n"
    "the window's own conversion and clamping: a value that is not a whole number\n"
    "is reported with its option and the window's message.\n"
    "Sizes are in MB of 1,048,576 bytes: a disc sold as 4.7 GB holds 4482 MB.";

// A summary of each mode; cli/README.md, installed beside the program, holds
// every detail, so that the two never tell different stories.
std::string Footer()
{
    // The footer follows the option list in --help. The probe time budget and the plan format text
    // are joined into it at run time, so it is built as a std::string rather than kept as a
    // constant.
    return std::string("\nFit to disc: --fit LIMIT finds the highest maximum (CQ) or average (CBR) bit rate\n"
                       "from 1 to 9999 kbit/s at which the VOB size stays below LIMIT MB (4300, 4482,\n"
                       "4380.5, with a full stop or your locale's decimal separator), or below a disc:\n"
                       "  dvd5  4,700,372,992 bytes = 4482.625 MB; fits stay below 4482 MB\n"
                       "  dvd9  8,543,666,176 bytes = 8147.875 MB; fits stay below 8147 MB\n"
                       "--reserve MB keeps space for menus, subtitles and extras.\n"
                       "\n"
                       "Video files: --input FILE reads the running time from the file in place of\n"
                       "--time; each file is read within " +
                       std::to_string(media::kProbeTimeBudgetSeconds) +
                       " seconds, or refused.\n"
                       "Several titles: --plan FILE... --fit LIMIT finds the highest bit rate common to\n"
                       "all titles; each FILE is a plan file, a video file or a folder;\n"
                       "--plan - reads the plan from standard input. --audio 224,192 counts each track.\n"
                       "\n"
                       "Encoding: --encoder-args ffmpeg prints the commands that encode each title into\n"
                       "--output-dir; --commands-only writes them alone, ready for | sh. The files\n"
                       "ffmpeg makes come out about 3 % below the VOB estimate; --fit compares the VOB\n"
                       "estimate with the disc, the safe side.\n"
                       "Authoring: --author DIR encodes, checks and authors the titles into\n"
                       "DIR/dvd.iso, fitting them to the space really left as it goes; run again, it\n"
                       "reuses the titles already made. Needs ffmpeg, dvdauthor and genisoimage.\n"
                       "Chapters: a title's chapters follow its file's own marks (Matroska, MP4,\n"
                       "Ogg), else come every 5 minutes; --chapters N, off, or 0:00,12:30 for one\n"
                       "title; a plan line's chapters= holds for its title. At most 99 a title.\n"
                       "\n") +
           std::string(PlanFormatHelp()) +
           "\n"
           "Batch mode: --jsonl reads one JSON object per line (the window's fields) and\n"
           "answers each with one line.\n"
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
           "  zorbex-estimate --plan disc.txt --fit 4482\n"
           "  zorbex-estimate --input film.mkv --audio 224,192 --fit dvd5 --encoder-args ffmpeg\n"
           "  zorbex-estimate --plan films/ --fit dvd9 --reserve 150\n"
           "  zorbex-estimate --plan films/ --fit dvd5 --author disc/\n"
           "\n"
           "Every option, the plan format, the JSON answers and authoring in full:\n"
           "/usr/share/doc/zorbex-estimate/README.md.gz (cli/README.md in the sources).\n";
}

// A validator that reads the value once, straight into `store`; its message
// when the value cannot be read.
template <class Read>
CLI::Validator ReadInto(Read read, std::string expects)
{
    // CLI11 treats an empty returned string as acceptance and any other text as the error to
    // report. `read` fills `problem` only when the value cannot be read, and `expects` is passed
    // as the validator's name.
    return CLI::Validator(
        [read](std::string& value) -> std::string {
            std::string problem;
            read(value, problem);
            return problem;
        },
        "", std::move(expects));
}

// One of a table of choices, in any case, straight into `destination`.
template <class Value, std::size_t Count>
CLI::Validator ChoiceInto(const std::array<Choice<Value>, Count>& choices,
                          std::optional<Value> (*fromAnyCase)(std::string_view), Value& destination)
{
    // The lower-case names, joined by commas in braces, go into the message for a value that is
    // not in the table. fromAnyCase finds a choice whatever its case. `destination` must outlive
    // app.parse, because the lambda keeps a reference to it.
    const std::string names = "{" + LowerCaseNames(choices, ",") + "}";
    return ReadInto(
        [names, fromAnyCase, &destination](const std::string& value, std::string& problem) {
            if (const std::optional<Value> choice = fromAnyCase(value))
                destination = *choice;
            else
                problem = value + " not in " + names;
        },
        names);
}

} // namespace

// Every option writes into the local commandLine, whose parts the validators below capture by
// reference; it is moved out only on success.
CommandLineParse ParseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    CommandLine commandLine;
    FieldTexts& texts = commandLine.inputs.texts;
    Selections& selections = commandLine.inputs.selections;
    // The user's decimal separator, read once for the run: --fit and
    // --reserve may be written with it.
    const std::string separator = UserDecimalSeparator();
    std::string encoderName;

    CLI::App app(kDescription, "zorbex-estimate");
    app.set_version_flag("--version", std::string("zorbex-estimate ") + ZORBEX_VERSION);
    app.footer(Footer());
    // Widens the option column of --help to 28 characters.
    app.get_formatter()->column_width(28);
    // The library's messages quote the arguments whole: each long one is cut
    // short, and every line is shown with its invisible characters escaped.
    std::vector<std::string_view> arguments(argv + 1, argv + std::max(argc, 1));
    // Each line of CLI11's message is made visible on its own and the line breaks are put back
    // between the lines, so the message keeps its shape while anything invisible inside a line is
    // escaped.
    app.failure_message([&arguments](const CLI::App* failed, const CLI::Error& error) {
        const std::string message = WithLongTextsShortened(CLI::FailureMessage::simple(failed, error), arguments);
        std::string shown;
        std::size_t start = 0;
        // For a message of "a", a line break and "b", the loop adds "a" and a break, and the
        // return adds "b".
        for (std::size_t end = message.find('\n'); end != std::string::npos; end = message.find('\n', start)) {
            shown += VisibleText(std::string_view(message).substr(start, end - start)) + "\n";
            start = end + 1;
        }
        return shown + VisibleText(std::string_view(message).substr(start));
    });

    // A blank option text keeps the flag's help line free of a value placeholder.
    auto* jsonl = app.add_flag("--jsonl", commandLine.jsonl,
                               "Batch mode: one JSON request per input line, one JSON answer per output line; "
                               "takes no other option")
                      ->option_text(" ");
    auto* json = app.add_flag("--json", commandLine.json, "Write the answer as one JSON object in the batch format")
                     ->option_text(" ");
    // No variable is bound: the check stores the choice in selections.mode, and an unknown name
    // fails the parse.
    auto* mode = app.add_option("--mode", "Encoding mode: cq (constant quality, the default) or cbr")
                     ->check(ChoiceInto(kModeChoices, ModeFromAnyCase, selections.mode))
                     ->option_text(LowerCaseNames(kModeChoices, "|"));
    auto* fps = app.add_option("--fps", "Frame rate; default 29.97")
                    ->check(ChoiceInto(kFrameRateChoices, FrameRateFromAnyCase, selections.frameRate))
                    ->option_text(LowerCaseNames(kFrameRateChoices, "|"));
    auto* size = app.add_option("--size", "Frame size: 352x240, 352x480 (the default) or 720x480")
                     ->check(ChoiceInto(kFrameSizeChoices, FrameSizeFromAnyCase, selections.frameSize))
                     ->option_text("WxH");
    auto* padding = app.add_flag("--padding", commandLine.inputs.selections.padding, "Padding set (CQ)")->option_text(" ");
    // Kept as text, as the window keeps its field. Whether it is a whole number is found later,
    // and FirstFieldNotConverting maps a failure back to --max.
    auto* max = app.add_option("--max", texts.maxBitRate,
                               "Maximum bit rate in kbit/s (CQ), or the average bit rate (CBR); default 3400")
                    ->option_text("N");
    auto* audio = app.add_option("--audio", "Audio bit rate in kbit/s, or one per track: 224,192; default 224, and for a video file each of its "
                                                  "tracks at 224, 448 for more than two channels")
                      ->option_text("N[,N...]")
                      ->check(ReadInto(
                          [&commandLine, &texts](const std::string& value, std::string& problem) {
                              // Takes one rate or a comma list such as 224,192. The text as given,
                              // the field text and the separate rates are stored only when
                              // ParseAudioTracks succeeds, so a failed value changes nothing.
                              AudioTracksParse parse = ParseAudioTracks(value);
                              if (!parse.tracks) {
                                  problem = parse.problem;
                                  return;
                              }
                              commandLine.audioText = value;
                              texts.audioBitRate = parse.tracks->fieldText;
                              commandLine.audioRates = std::move(parse.tracks->rates);
                          },
                          "N[,N...]"));
    auto* time = app.add_option("--time", "Running time, minutes:seconds; default 180:00")
                     ->check(ReadInto(
                         [&texts](const std::string& value, std::string& problem) {
                             // Only the split into minutes and seconds texts happens here. Their
                             // conversion is left to the field conversion, whose failure
                             // OptionExpectation reports as --time.
                             const std::optional<RunningTimeTexts> running = SplitRunningTime(value);
                             if (!running) {
                                 problem = "expected MMM:SS, for example 180:00, not " + ShortVisibleText(value);
                                 return;
                             }
                             texts.minutes = running->minutes;
                             texts.seconds = running->seconds;
                         },
                         "MMM:SS"))
                     ->option_text("MMM:SS");
    auto* clip = app.add_option("--clip", texts.clipLines, "Black-border lines added above and below (CQ); default 0")
                     ->option_text("N");
    auto* error = app.add_option("--error", texts.errorPercent, "Correction of the estimate in percent (CQ); default 100")
                      ->option_text("N");
    auto* fit = app.add_option("--fit",
                               "Find the highest bit rate whose VOB stays below LIMIT MB (of 1,048,576 bytes), "
                               "or a disc: dvd5, dvd9; not with --max")
                    ->option_text("LIMIT|dvd5|dvd9")
                    ->check(ReadInto(
                        [&commandLine, &separator](const std::string& value, std::string& problem) {
                            // Assigned even when empty. The separator lets a value such as 4380.5
                            // be written with the user's own decimal mark.
                            commandLine.fitTarget = ParseFitTarget(value, separator);
                            if (!commandLine.fitTarget)
                                problem = "expected dvd5, dvd9 or a size in MB such as 4300, 4482 or 4380.5, not " +
                                          ShortVisibleText(value);
                        },
                        "LIMIT"));
    auto* reserve = app.add_option("--reserve", "Space in MB kept free on the disc; needs --fit")
                        ->option_text("MB")
                        ->check(ReadInto(
                            [&commandLine, &separator](const std::string& value, std::string& problem) {
                                // The reserve stays 0 unless a value parses; LimitAfterReserve
                                // takes it off the fit limit after parsing.
                                const std::optional<FitLimit> reserve = ParseReserve(value, separator);
                                if (reserve)
                                    commandLine.reserve = *reserve;
                                else
                                    problem = "expected a size in MB such as 150 or 62.5, not " + ShortVisibleText(value);
                            },
                            "MB"));
    // emplace gives CLI11 a string to bind before parsing; the optional is reset below when
    // --input was not given.
    auto* input = app.add_option("--input", commandLine.inputPath.emplace(),
                                 "Read the running time from a video file; not with --time or --plan")
                      ->option_text("FILE");
    auto* plan = app.add_option("--plan", commandLine.planPaths,
                                "Plan several titles on one disc: plan files (- for standard input), video files, "
                                "folders; needs --fit, not with --time")
                     ->option_text("FILE...")
                     ->expected(1, -1);
    auto* encoder = app.add_option("--encoder-args", encoderName,
                                   "Print the encoder's arguments for the bit rate found; needs --fit")
                        ->option_text("ffmpeg")
                        ->transform(CLI::IsMember(encoding::EncoderNames(), CLI::ignore_case));
    auto* commandsOnly = app.add_flag("--commands-only", commandLine.commandsOnly,
                                      "Write the encoder's commands alone to standard output, ready to pipe into sh, "
                                      "and the rest of the answer to standard error; needs --encoder-args");
    auto* outputDir = app.add_option("--output-dir", commandLine.outputFolder,
                                     "Folder of the encodes; default dvd-encodes; needs --encoder-args")
                          ->option_text("DIR")
                          ->check(ReadInto(
                              [](const std::string& value, std::string& problem) {
                                  // An empty folder name is refused; any other text is kept as
                                  // given in outputFolder.
                                  if (value.empty())
                                      problem = "expected a folder name";
                              },
                              "DIR"));

    // Bound through an emplaced string, like --input, and reset below when not given.
    auto* author = app.add_option("--author", commandLine.authorDir.emplace(),
                                  "Encode the titles of --plan with ffmpeg into DIR, keep them within the fit, "
                                  "and write a DVD-Video image there with dvdauthor and genisoimage")
                       ->option_text("DIR");
    auto* chapters =
        app.add_option("--chapters",
                       "Chapters: the file's own marks, else every N minutes (default 5); off: one; or times "
                       "0:00,12:30,45:10 for one title; needs --plan")
            ->option_text("N|off|TIMES")
            ->check(ReadInto(
                [&commandLine](const std::string& value, std::string& problem) {
                    // The setting replaces the default only when the value parses; otherwise
                    // ParseChapterSetting's own message is the error.
                    ChapterSettingParse parse = ParseChapterSetting(value);
                    if (parse.setting)
                        commandLine.chapters = std::move(*parse.setting);
                    else
                        problem = parse.problem;
                },
                "N|off|TIMES"));
    auto* quality = app.add_flag("--measure-quality", commandLine.measureQuality,
                                 "After --author, compare each title with its source and give its SSIM "
                                 "(a decode of both)");

    auto* progressive = app.add_flag("--progressive", commandLine.progressive,
                                     "A 59.94 or 60 fps source keeps every other frame, progressive at 29.97 fps, "
                                     "rather than every frame as a field of an interlaced picture");

    // Batch mode takes its requests from each input line, so each option in this list is refused
    // alongside --jsonl.
    for (CLI::Option* other :
         {json, mode, fps, size, padding, max, audio, time, clip, error, fit, plan, reserve, input, encoder, outputDir,
          author, quality, progressive, chapters})
        jsonl->excludes(other);
    // app.parse finds any break of these relations and sends it to the ParseError branch below,
    // which ends with kExitUsage. Examples are --fit with --max, or --plan, --reserve or
    // --encoder-args without --fit.
    fit->excludes(max);
    plan->needs(fit);
    plan->excludes(time);
    plan->excludes(input);
    input->excludes(time);
    reserve->needs(fit);
    encoder->needs(fit);
    outputDir->needs(encoder);
    commandsOnly->needs(encoder);
    commandsOnly->excludes(json);
    // Authoring needs the plan's titles, and --measure-quality has titles to compare only after
    // --author.
    author->needs(plan);
    quality->needs(author);
    chapters->needs(plan);

    try {
        // Every validator runs inside this call, so all the captured writes into commandLine and
        // texts are done when it returns.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& request) {
        // app.exit prints the help or version text to `out` and returns that request's exit code,
        // which goes back with no CommandLine.
        return {std::nullopt, app.exit(request, out, err)};
    } catch (const CLI::CallForVersion& request) {
        return {std::nullopt, app.exit(request, out, err)};
    } catch (const CLI::ParseError& problem) {
        // The message goes to `err` through failure_message above; CLI11's own exit code is
        // dropped in favour of kExitUsage.
        app.exit(problem, out, err);
        return {std::nullopt, kExitUsage};
    }

    // Kept for the readable answers, which write numbers with it.
    commandLine.decimalSeparator = separator;
    // A bound option keeps its emplaced value even when it was not given, so the count decides
    // whether the path stays set.
    if (input->count() == 0)
        commandLine.inputPath.reset();
    // The counts record which options were given, since the stored values cannot tell a default
    // from a value the user typed.
    commandLine.audioGiven = audio->count() > 0;
    commandLine.sizeGiven = size->count() > 0;
    commandLine.encoderArgs = encoder->count() > 0;
    // The transform above admits only the encoders' names.
    if (const encoding::Encoder* named = encoding::EncoderNamed(encoderName); commandLine.encoderArgs && named)
        commandLine.encoder = named;
    if (author->count() == 0)
        commandLine.authorDir.reset();
    if (commandLine.fitTarget) {
        // The titles must stay below the disc's limit less the reserve. An empty result, as with
        // --fit 4300 --reserve 5000, is reported with both values written with the user's
        // separator, and the run ends as a usage error.
        commandLine.fit = LimitAfterReserve(commandLine.fitTarget->limit, commandLine.reserve);
        if (!commandLine.fit) {
            err << "--reserve: the reserve of " << FitLimitText(commandLine.reserve, separator)
                << " MB leaves nothing of the disc's " << FitLimitText(commandLine.fitTarget->limit, separator)
                << " MB\n";
            return {std::nullopt, kExitUsage};
        }
    }
    return {std::move(commandLine), kExitSuccess};
}

// Gathers the plan paths, the encode folder, the audio text, the audio field text, the audio rates
// and whether --audio was given, in the order PlanArguments takes them.
planning::PlanArguments PlanArgumentsOf(const CommandLine& commandLine)
{
    // A second run must not take the first one's encodes for titles.
    return {commandLine.planPaths, commandLine.encoderArgs ? commandLine.outputFolder : std::string(),
            commandLine.audioText, commandLine.inputs.texts.audioBitRate, commandLine.audioRates,
            commandLine.audioGiven};
}

} // namespace zorbex::cli
