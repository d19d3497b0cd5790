#include "cli/batch_output.h"
#include "cli/commands.h"
#include "cli/disc_and_encoder_report.h"
#include "cli/exit_status.h"
#include "cli/fit_search.h"
#include "cli/json_text.h"
#include "cli/option_errors.h"
#include "cli/plan_file.h"
#include "cli/plan_input.h"
#include "cli/plan_report.h"
#include "cli/rate_ceiling.h"
#include "cli/readable_report.h"
#include "cli/video_titles.h"
#include "cli/visible_text.h"
#include "estimator/conversions.h"
#include "estimator/errors.h"
#include "media/media_module.h"

namespace zorbex::cli {

namespace {

// A title of the plan: a line of a plan file, or a video file given to --plan
// directly (line 0), with what was read from its file.
struct PlannedTitle {
    PlanTitle title;
    std::string source; // the plan file ("standard input" for -), or the video file itself
    std::optional<media::MediaInfo> media;
};

// Where a title stands, for messages: "disc.txt: line 3, title 2", or
// "film.mkv: title 4" for a video file given directly.
std::string Place(const PlannedTitle& planned)
{
    if (planned.title.line > 0)
        return planned.source + ": " + PlanPlace(planned.title);
    return planned.source + ": title " + std::to_string(planned.title.number);
}

// Reads the running time of a title that names a file into its fields.
void ReadTitleFile(PlannedTitle& planned, const std::filesystem::path& path)
{
    planned.media = media::ProbeMediaThroughModule(path);
    const RunningTimeFields time = RunningTimeFieldsOf(*planned.media);
    planned.title.minutes = time.minutes;
    planned.title.seconds = time.seconds;
}

// Every title of every --plan argument, in order, numbered across them all,
// and the hidden files of folders that were skipped; the problem text when an
// argument or a file of it cannot be read.
std::optional<std::vector<PlannedTitle>> CollectTitles(const CommandLine& commandLine, std::istream& in,
                                                       std::vector<std::filesystem::path>& skipped,
                                                       std::string& problem)
{
    const PlanSources sources = ExpandPlanArguments(
        commandLine.planPaths, commandLine.encoderArgs ? commandLine.outputFolder : std::string());
    if (sources.problem) {
        problem = *sources.problem;
        return std::nullopt;
    }
    skipped = sources.skipped;
    std::vector<PlannedTitle> planned;
    for (const PlanSource& source : sources.sources) {
        if (source.kind == PlanSource::Kind::VideoFile) {
            PlannedTitle title{{}, source.path.string(), std::nullopt};
            title.title.file = source.path.string();
            title.title.audioBitRate = commandLine.inputs.texts.audioBitRate;
            title.title.audioRates = commandLine.audioRates;
            try {
                ReadTitleFile(title, source.path);
            } catch (const media::MediaError& error) {
                problem = error.what();
                return std::nullopt;
            }
            planned.push_back(std::move(title));
            continue;
        }
        const bool fromInput = source.path == kPlanFromStandardInput;
        // Messages name the plan by its path, or as standard input.
        const std::string path = fromInput ? std::string("standard input") : source.path.string();
        const PlanText text = fromInput ? ReadPlanStream(in) : ReadPlanFile(path);
        if (!text.content) {
            problem = text.problem;
            return std::nullopt;
        }
        PlanParse plan = ParsePlan(*text.content, commandLine.audioText);
        if (plan.problem) {
            problem = path + ": " + *plan.problem;
            return std::nullopt;
        }
        for (PlanTitle& title : plan.titles) {
            PlannedTitle entry{std::move(title), path, std::nullopt};
            entry.title.number = static_cast<int>(planned.size()) + 1;
            if (entry.title.file) {
                // A name on a line of standard input is relative to the working folder.
                const std::filesystem::path plan = fromInput ? std::filesystem::path() : source.path;
                try {
                    ReadTitleFile(entry, ResolveAgainstPlan(plan, *entry.title.file));
                } catch (const media::MediaError& error) {
                    problem = Place(entry) + ": " + error.what();
                    return std::nullopt;
                }
            }
            planned.push_back(std::move(entry));
        }
    }
    for (std::size_t i = 0; i < planned.size(); ++i)
        planned[i].title.number = static_cast<int>(i) + 1;
    if (planned.size() > kMaxPlanTitles) {
        problem = "the plan has " + std::to_string(planned.size()) + " titles; a disc holds at most " +
                  std::to_string(kMaxPlanTitles);
        return std::nullopt;
    }
    return planned;
}

// "Skipped:  films/._film.mkv (a hidden file)" for each, escaped as every name.
std::string SkippedRows(const std::vector<std::filesystem::path>& skipped)
{
    std::string rows;
    for (const auto& path : skipped)
        rows += Row("Skipped", VisibleText(path.string()) + " (a hidden file)");
    return rows;
}

void WritePlanJson(const CommandLine& commandLine, std::optional<std::int32_t> bitRate, bool ceilingHeld,
                   const std::vector<PlannedTitle>& titles, const std::vector<std::filesystem::path>& skipped,
                   const std::vector<Recalculation>& recalculations, const std::vector<TitleEncode>& encodes,
                   std::int64_t totalMpg, std::int64_t totalVob, std::ostream& out)
{
    std::string line = "{" + DiscJsonMembers(commandLine);
    if (!skipped.empty()) {
        line += "\"skipped\":[";
        for (std::size_t i = 0; i < skipped.size(); ++i) {
            if (i > 0)
                line += ',';
            AppendJsonBytes(line, skipped[i].string());
        }
        line += "],";
    }
    if (ceilingHeld && bitRate)
        line += "\"videoCeiling\":" + std::to_string(*bitRate) + ",";
    line += "\"fit\":";
    line += bitRate ? std::to_string(*bitRate) : std::string("null");
    line += ",\"titles\":[";
    for (std::size_t i = 0; i < titles.size(); ++i) {
        if (i > 0)
            line += ',';
        line += "{\"line\":" + (titles[i].title.line > 0 ? std::to_string(titles[i].title.line) : "null") + ",";
        if (titles[i].media) {
            line += "\"file\":";
            AppendMediaJson(line, *titles[i].media);
            line += ',';
        }
        if (i < encodes.size()) {
            line += "\"encoderArgs\":";
            AppendEncoderJson(line, encodes[i]);
            line += ',';
        }
        // With no fit, as with --fit, only the adjustments of the other fields,
        // which hold whatever the bit rate.
        if (bitRate)
            AppendRecalculationMembers(line, recalculations[i]);
        else
            AppendWriteBacksMember(line, recalculations[i].writeBacks);
        line += '}';
    }
    if (!bitRate) {
        line += "]}\n";
        out << line;
        return;
    }
    line += "],\"totalMPG\":";
    AppendJsonString(line, HundredthsText(totalMpg, kJsonDecimalSeparator));
    line += ",\"totalVOB\":";
    AppendJsonString(line, HundredthsText(totalVob, kJsonDecimalSeparator));
    line += "}\n";
    out << line;
}

} // namespace

int RunPlan(const CommandLine& commandLine, std::istream& in, std::ostream& out, std::ostream& err,
            const PlanAuthor* author)
{
    const bool json = commandLine.json;
    // --clip and --error hold for every title: a value of theirs that does not
    // convert is the command line's, not a title's, and comes first.
    for (InputControl control : {InputControl::E6, InputControl::E9}) {
        const std::string& text =
            control == InputControl::E6 ? commandLine.inputs.texts.clipLines : commandLine.inputs.texts.errorPercent;
        try {
            ParseFieldInteger(text);
        } catch (const ConversionError& error) {
            const std::string boxText = WithFieldTextsShortened(ErrorBoxText(error.Message()), commandLine.inputs.texts);
            return ReportFailure(json, json ? boxText : OptionExpectation(control) + ": " + boxText, out, err);
        }
    }

    std::string problem;
    std::vector<std::filesystem::path> skipped;
    const std::optional<std::vector<PlannedTitle>> collected = CollectTitles(commandLine, in, skipped, problem);
    if (!collected)
        return ReportFailure(json, problem, out, err);
    const std::vector<PlannedTitle>& planned = *collected;

    // titles[i] is the window state of planned[i].
    std::vector<OpenBitRateTitle> titles;
    for (const PlannedTitle& title : planned) {
        const WindowInputs inputs = TitleInputs(title.title, commandLine.inputs);
        try {
            titles.emplace_back(inputs);
        } catch (const EstimatorError& error) {
            const std::string boxText = WithFieldTextsShortened(ErrorBoxText(error.Message()), inputs.texts);
            // A running time read from a file that does not convert is the file's.
            return ReportFailure(json,
                                 Place(title) + ": " +
                                     (title.media && RunningTimeDoesNotConvert(inputs.texts, false)
                                          ? FileRunningTimeProblem(inputs.texts, boxText, title.media->path)
                                          : boxText),
                                 out, err);
        }
    }

    if (commandLine.authorDir) {
        if (!author)
            return ReportFailure(json, "--author is not available in this program", out, err);
        std::vector<AuthoringTitle> authoring;
        for (std::size_t i = 0; i < titles.size(); ++i)
            authoring.push_back({Place(planned[i]), titles[i], planned[i].title.audioRates, planned[i].media});
        return (*author)(commandLine, authoring, out, err);
    }

    std::optional<std::int32_t> bitRate;
    bool ceilingHeld = false;
    try {
        const CeilingFit fit = FitForAnswer(titles, *commandLine.fit, commandLine.encoderArgs);
        bitRate = fit.bitRate;
        ceilingHeld = fit.ceilingHeld;
    } catch (const EstimatorError& error) {
        // No bit rate computes, so the lowest does not either: the first title
        // that fails there is the one to mend.
        for (std::size_t i = 0; i < titles.size(); ++i) {
            try {
                titles[i].VobHundredths(kLowestBitRate);
            } catch (const EstimatorError& titleError) {
                return ReportFailure(json, Place(planned[i]) + ": " + ErrorBoxText(titleError.Message()), out, err);
            }
        }
        return ReportFailure(json, ErrorBoxText(error.Message()), out, err);
    }

    if (!bitRate) {
        std::optional<std::int64_t> totalAtLowest;
        try {
            std::int64_t total = 0;
            for (const OpenBitRateTitle& title : titles)
                total += title.VobHundredths(kLowestBitRate);
            totalAtLowest = total;
        } catch (const EstimatorError&) {
            // Some title fails at 1 kbit/s; the report then gives no total.
        }
        if (json) {
            std::vector<Recalculation> atLowest;
            for (const OpenBitRateTitle& title : titles)
                atLowest.push_back(title.RecalculateAt(kLowestBitRate, kJsonDecimalSeparator));
            WritePlanJson(commandLine, std::nullopt, false, planned, skipped, atLowest, {}, 0, 0, out);
        } else
            out << DiscReport(commandLine) << NoPlanFitReport(*commandLine.fit, totalAtLowest, commandLine.decimalSeparator) << SkippedRows(skipped);
        return kExitSuccess;
    }

    std::vector<Recalculation> recalculations;
    std::int64_t totalMpg = 0;
    std::int64_t totalVob = 0;
    for (const OpenBitRateTitle& title : titles) {
        recalculations.push_back(title.RecalculateAt(
            *bitRate, commandLine.json ? kJsonDecimalSeparator : commandLine.decimalSeparator));
        const OpenBitRateTitle::Sizes sizes = title.SizesAt(*bitRate);
        totalMpg += sizes.mpgHundredths;
        totalVob += sizes.vobHundredths;
    }
    std::vector<TitleEncode> encodes;
    if (commandLine.encoderArgs) {
        for (std::size_t i = 0; i < titles.size(); ++i) {
            const std::string name =
                planned[i].media ? planned[i].media->path.string() : "title " + std::to_string(i + 1);
            encodes.push_back({name, EncodeSettingsFor(titles[i].ClampedRequest(), *bitRate,
                                                       titles[i].SizesAt(*bitRate).mpgHundredths,
                                                       planned[i].title.audioRates, planned[i].media,
                                                       commandLine.outputFolder, static_cast<int>(i) + 1)});
        }
    }
    if (json) {
        WritePlanJson(commandLine, bitRate, ceilingHeld, planned, skipped, recalculations, encodes, totalMpg, totalVob,
                      out);
        return kExitSuccess;
    }
    std::vector<PlanRow> rows;
    for (std::size_t i = 0; i < titles.size(); ++i) {
        const std::string file = planned[i].media ? planned[i].media->path.filename().string() : "";
        rows.push_back({planned[i].title.line, &titles[i].ClampedRequest(), &recalculations[i], file});
    }
    out << DiscReport(commandLine);
    if (ceilingHeld)
        out << CeilingReport(*bitRate);
    out << PlanReport(*commandLine.fit, *bitRate, rows, totalMpg, totalVob, commandLine.decimalSeparator);
    out << SkippedRows(skipped);
    bool firstFile = true;
    for (const PlannedTitle& title : planned) {
        if (!title.media)
            continue;
        out << (firstFile ? "\nRead from the files:\n" : "\n") << MediaReadout(*title.media);
        firstFile = false;
    }
    if (!encodes.empty())
        out << EncoderReport(encodes);
    return kExitSuccess;
}

} // namespace zorbex::cli
