#include "cli/commands.h"
#include "cli/exit_status.h"
#include "planning/audio_tracks.h"
#include "planning/fit_search.h"
#include "cli/option_errors.h"
#include "planning/plan_titles.h"
#include "planning/rate_ceiling.h"
#include "planning/source_frame_size.h"
#include "estimator/conversions.h"
#include "estimator/errors.h"

namespace zorbex::cli {
using namespace zorbex::planning;

namespace {

// The sum of the titles' VOB sizes at 1 kbit/s; empty when some title fails there.
std::optional<std::int64_t> TotalVobAtLowest(const std::vector<OpenBitRateTitle>& titles)
{
    try {
        std::int64_t total = 0;
        for (const OpenBitRateTitle& title : titles)
            total += title.VobHundredths(kLowestBitRate);
        return total;
    } catch (const EstimatorError&) {
        return std::nullopt;
    }
}

// The rates of the audio tracks a DVD title keeps: the first 8.
std::vector<std::int32_t> KeptAudioRates(std::vector<std::int32_t> rates)
{
    if (rates.size() > kDvdAudioStreams)
        rates.resize(kDvdAudioStreams);
    return rates;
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

    const CollectedTitles collected = CollectTitles(PlanArgumentsOf(commandLine), in);
    if (collected.problem)
        return ReportFailure(json, *collected.problem, out, err);
    const std::vector<PlannedTitle>& planned = collected.titles;
    // A list of times is one title's: the titles of a plan differ in length.
    if (commandLine.chapters.kind == ChapterSetting::Kind::ByHand && planned.size() > 1) {
        ReportFailure(json,
                      "--chapters: a list of times is for a plan of one title; this plan has " +
                          std::to_string(planned.size()) + ": give a title its own with chapters=0:00,12:30 on its plan line",
                      out, err);
        return kExitUsage;
    }

    // titles[i] is the window state of planned[i], chapters[i] its chapters.
    std::vector<OpenBitRateTitle> titles;
    std::vector<ChapterPlan> chapters;
    std::vector<std::optional<std::string>> frameSizeNotes;
    for (const PlannedTitle& title : planned) {
        WindowInputs inputs = TitleInputs(title.title, commandLine.inputs);
        frameSizeNotes.emplace_back();
        if (title.media && !title.title.frameSize && !commandLine.sizeGiven) {
            inputs.selections.frameSize = FrameSizeForSource(*title.media);
            frameSizeNotes.back() = SourceFrameSizeNote(*title.media, inputs.selections.frameSize);
        }
        // A DVD title holds at most 8 audio streams: the encode keeps the
        // first 8 of a file that has more, and the title's estimate counts those.
        if (title.media && title.media->audio.size() > kDvdAudioStreams &&
            title.title.audioRates.size() > kDvdAudioStreams) {
            std::int64_t sum = 0; // the tracks enter the estimate as one rate, their sum
            for (std::size_t i = 0; i < kDvdAudioStreams; ++i)
                sum += title.title.audioRates[i];
            inputs.texts.audioBitRate = std::to_string(sum);
        }
        try {
            titles.emplace_back(inputs);
            const EstimateRequest& request = titles.back().ClampedRequest();
            chapters.push_back(PlanChapters(title.title.chapters.value_or(commandLine.chapters),
                                            title.media ? title.media->chapters : std::vector<media::Chapter>{},
                                            title.media ? title.media->durationMicroseconds
                                                        : (request.minutes * 60LL + request.seconds) * 1'000'000));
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
            authoring.push_back({Place(planned[i]), titles[i], planned[i].title.audioRates, planned[i].media, chapters[i]});
        std::vector<std::string> notes;
        for (std::size_t i = 0; i < planned.size(); ++i)
            if (frameSizeNotes[i])
                notes.push_back(Place(planned[i]) + ": frame size " + *frameSizeNotes[i]);
        for (const std::filesystem::path& path : collected.authorOutputs)
            notes.push_back(path.string() + " is an output of this authoring folder, not a title; left out");
        return (*author)(commandLine, authoring, notes, out, err);
    }

    PlanAnswer answer;
    answer.disc = DiscAnswerFor(commandLine);
    answer.skipped = collected.skipped;
    answer.authorOutputs = collected.authorOutputs;
    answer.limit = *commandLine.fit;
    try {
        const CeilingFit fit = FitForAnswer(titles, *commandLine.fit, commandLine.encoderArgs);
        answer.bitRate = fit.bitRate;
        answer.ceilingHeld = fit.ceilingHeld;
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

    const std::int32_t bitRate = answer.bitRate.value_or(kLowestBitRate);
    if (!answer.bitRate)
        answer.totalVobAtLowest = TotalVobAtLowest(titles);
    for (std::size_t i = 0; i < titles.size(); ++i) {
        const OpenBitRateTitle& title = titles[i];
        answer.titles.push_back({planned[i].title.line, title.ClampedRequest(), planned[i].media,
                                 title.RecalculateAt(bitRate, AnswerSeparator(commandLine)), frameSizeNotes[i], chapters[i]});
        if (!answer.bitRate)
            continue;
        const OpenBitRateTitle::Sizes sizes = title.SizesAt(bitRate);
        answer.totalMpgHundredths += sizes.mpgHundredths;
        answer.totalVobHundredths += sizes.vobHundredths;
        if (commandLine.encoderArgs) {
            answer.encodes.push_back(
                {planned[i].media ? planned[i].media->path.string() : "title " + std::to_string(i + 1),
                 EncodeSettingsFor(title.ClampedRequest(), bitRate, sizes.mpgHundredths,
                                   KeptAudioRates(planned[i].title.audioRates), planned[i].media,
                                   commandLine.outputFolder, static_cast<int>(i) + 1),
                 commandLine.encoder});
            answer.encodes.back().settings.picture.progressive = commandLine.progressive;
            answer.encodes.back().settings.chapterMicroseconds = chapters[i].Starts();
        }
    }
    WriteAnswer(commandLine, answer, out, err);
    return kExitSuccess;
}

} // namespace zorbex::cli
