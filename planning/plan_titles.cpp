/*
 * Gathers the titles of every --plan argument into one numbered list. CollectTitles expands
 * folders into their video files, then reads each plan file or standard input through
 * AddPlanTitles. AddPlanTitles parses the plan and probes each named file with ReadTitleFile,
 * resolving the name against the plan's folder. A video file given directly becomes one title. The
 * first problem ends the walk, and the titles gathered so far are returned with it.
 */
#include "planning/plan_titles.h"

#include <algorithm>
#include <cstdio>

#include "planning/audio_tracks.h"
#include "planning/author_outputs.h"
#include "planning/plan_input.h"
#include "media/media_module.h"

namespace zorbex::planning {

namespace {

// What one --plan argument stands for.
struct PlanSource {
    enum class Kind { PlanFile, VideoFile };
    Kind kind = Kind::PlanFile;
    std::filesystem::path path;
};

// The expansion, in argument order. `skipped` and `authorOutputs` collect the files left out of
// every folder, and `problem` ends the expansion at the first folder that cannot be used.
struct PlanSources {
    std::vector<PlanSource> sources;
    std::vector<std::filesystem::path> skipped;
    std::vector<std::filesystem::path> authorOutputs;
    std::optional<std::string> problem;
};

} // namespace

namespace {

// An argument that is not a folder is kept as it stands, its kind chosen by extension alone,
// without checking that it exists.
PlanSources ExpandPlanArguments(const std::vector<std::string>& arguments, const std::filesystem::path& outputFolder)
{
    PlanSources expanded;
    for (const std::string& argument : arguments) {
        const std::filesystem::path path = argument;
        std::error_code error;
        // An error here, such as a missing path, counts as not a folder, so the path is kept as a
        // file.
        if (!std::filesystem::is_directory(path, error)) {
            const auto kind = HasVideoExtension(path) ? PlanSource::Kind::VideoFile : PlanSource::Kind::PlanFile;
            expanded.sources.push_back({kind, path});
            continue;
        }
        // The paths are compared by file identity, so another spelling of the output folder, such
        // as a relative path, is refused too.
        if (std::error_code sameError; !outputFolder.empty() && std::filesystem::equivalent(path, outputFolder, sameError)) {
            expanded.problem = "the folder " + argument + " is the encodes' output folder (--output-dir), which is not read for titles";
            return expanded;
        }
        std::vector<std::filesystem::path> videos;
        const std::size_t skippedBefore = expanded.skipped.size();
        const std::size_t outputsBefore = expanded.authorOutputs.size();
        // An --author run into this folder made these: its titles are encodes, not titles.
        const std::vector<std::string> made = AuthorOutputsIn(path);
        // Only the folder's direct entries are listed. A failed increment sets `error`, which ends
        // the loop and is reported below.
        for (std::filesystem::directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
            std::error_code typeError;
            if (!it->is_regular_file(typeError) || !HasVideoExtension(it->path()))
                continue;
            // Hidden names are tested first, so a hidden file that the manifest also names counts
            // as skipped.
            if (it->path().filename().string().starts_with('.'))
                expanded.skipped.push_back(it->path());
            else if (std::find(made.begin(), made.end(), it->path().filename().string()) != made.end())
                expanded.authorOutputs.push_back(it->path());
            else
                videos.push_back(it->path());
        }
        if (error) {
            expanded.problem = "cannot list the folder " + argument + ": " + error.message();
            return expanded;
        }
        // Only this folder's share of the lists chooses the explanation, taken from the sizes
        // since skippedBefore and outputsBefore; hidden files win when both kinds are there.
        if (videos.empty()) {
            expanded.problem = "the folder " + argument + " holds no video file";
            if (expanded.skipped.size() > skippedBefore)
                expanded.problem->append(" but hidden ones, which are skipped");
            else if (expanded.authorOutputs.size() > outputsBefore)
                expanded.problem->append(" but the outputs of an --author run into it, which are no titles");
            return expanded;
        }
        std::sort(videos.begin(), videos.end());
        // Only this folder's share is sorted, so earlier folders' entries keep their argument
        // order.
        std::sort(expanded.skipped.begin() + static_cast<std::ptrdiff_t>(skippedBefore), expanded.skipped.end());
        std::sort(expanded.authorOutputs.begin() + static_cast<std::ptrdiff_t>(outputsBefore), expanded.authorOutputs.end());
        for (auto& video : videos)
            expanded.sources.push_back({PlanSource::Kind::VideoFile, std::move(video)});
    }
    return expanded;
}

// With /discs/plan.txt, "film.mkv" gives /discs/film.mkv. An empty planFile, as for standard input
// and pipes, has an empty parent, so the name stays relative to the working folder.
std::filesystem::path ResolveAgainstPlan(const std::filesystem::path& planFile, const std::filesystem::path& named)
{
    if (named.is_absolute())
        return named;
    return planFile.parent_path() / named;
}

} // namespace

RunningTimeFields RunningTimeFieldsOf(const media::MediaInfo& info)
{
    const media::WholeRunningTime time = media::RoundUpToWholeSeconds(info.durationMicroseconds);
    char seconds[8];
    // The seconds are padded to two digits and the minutes are not: 65 s gives "1" and "05".
    std::snprintf(seconds, sizeof seconds, "%02d", time.seconds);
    return {std::to_string(time.minutes), seconds};
}

std::string Place(const PlannedTitle& planned)
{
    if (planned.title.line > 0)
        return planned.source + ": " + PlanPlace(planned.title);
    return planned.source + ": title " + std::to_string(planned.title.number);
}

namespace {

// Reads the running time of a title that names a file into its fields, and
// its audio tracks' rates where neither the line nor --audio gives them.
void ReadTitleFile(PlannedTitle& planned, const std::filesystem::path& path, bool audioGiven)
{
    planned.media = media::ProbeMediaThroughModule(path);
    const RunningTimeFields time = RunningTimeFieldsOf(*planned.media);
    planned.title.minutes = time.minutes;
    planned.title.seconds = time.seconds;
    // An --audio value or audio stated on the line keeps the title's audio. Otherwise the title's
    // audio is replaced only when SourceAudioTracks returns tracks.
    if (audioGiven || planned.title.audioStated)
        return;
    if (const std::optional<AudioTracks> tracks = SourceAudioTracks(planned.media->audio)) {
        planned.title.audioBitRate = tracks->fieldText;
        planned.title.audioRates = tracks->rates;
    }
}

// The titles of one plan file or of standard input; false with `problem` set
// when it cannot be read.
bool AddPlanTitles(const PlanArguments& arguments, const std::filesystem::path& planPath, std::istream& in,
                   std::vector<PlannedTitle>& planned, std::optional<std::string>& problem)
{
    const bool fromInput = planPath == kPlanFromStandardInput;
    // Messages name the plan by its path, or as standard input.
    const std::string path = fromInput ? std::string("standard input") : planPath.string();
    const PlanText text = fromInput ? ReadPlanStream(in) : ReadPlanFile(path);
    if (!text.content) {
        problem = text.problem;
        return false;
    }
    PlanParse plan = ParsePlan(*text.content, arguments.audioText);
    if (plan.problem) {
        problem = path + ": " + *plan.problem;
        return false;
    }
    for (PlanTitle& title : plan.titles) {
        PlannedTitle entry{std::move(title), path, std::nullopt};
        // Counting across every source so far makes this the title's final number, so a message
        // from Place during the probe already shows it.
        entry.title.number = static_cast<int>(planned.size()) + 1;
        if (entry.title.file) {
            // A name on a line of standard input or of a pipe is relative to
            // the working folder: the program writing it, such as ls in
            // <(ls *.mkv), runs there, and a pipe has no folder of its own.
            const std::filesystem::path plan = fromInput || text.fromPipe ? std::filesystem::path() : planPath;
            try {
                ReadTitleFile(entry, ResolveAgainstPlan(plan, *entry.title.file), arguments.audioGiven);
            } catch (const media::MediaError& error) {
                problem = Place(entry) + ": " + error.what();
                return false;
            }
        }
        planned.push_back(std::move(entry));
    }
    return true;
}

} // namespace

CollectedTitles CollectTitles(const PlanArguments& arguments, std::istream& in)
{
    CollectedTitles collected;
    PlanSources sources = ExpandPlanArguments(arguments.paths, arguments.excludedFolder);
    if (sources.problem) {
        collected.problem = std::move(sources.problem);
        return collected;
    }
    collected.skipped = std::move(sources.skipped);
    collected.authorOutputs = std::move(sources.authorOutputs);
    std::vector<PlannedTitle>& planned = collected.titles;
    for (const PlanSource& source : sources.sources) {
        if (source.kind == PlanSource::Kind::PlanFile) {
            // The first plan that fails ends the collection and keeps the titles of the sources
            // before it.
            if (!AddPlanTitles(arguments, source.path, in, planned, collected.problem))
                return collected;
            continue;
        }
        // A video given directly names itself as its source and starts from an empty PlanTitle.
        // Its audio comes from the video defaults unless ReadTitleFile takes the file's own
        // tracks.
        PlannedTitle title{{}, source.path.string(), std::nullopt};
        title.title.file = source.path.string();
        title.title.audioBitRate = arguments.videoAudioText;
        title.title.audioRates = arguments.audioRates;
        try {
            ReadTitleFile(title, source.path, arguments.audioGiven);
        } catch (const media::MediaError& error) {
            collected.problem = error.what();
            return collected;
        }
        planned.push_back(std::move(title));
    }
    for (std::size_t i = 0; i < planned.size(); ++i)
        planned[i].title.number = static_cast<int>(i) + 1;
    // The count is checked only after every file has been probed, and the titles stay in the
    // result alongside the problem.
    if (planned.size() > kMaxPlanTitles)
        collected.problem = "the plan has " + std::to_string(planned.size()) + " titles; a disc holds at most " +
                            std::to_string(kMaxPlanTitles);
    return collected;
}

} // namespace zorbex::planning
