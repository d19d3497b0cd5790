/*
 * Classifies and expands the --plan arguments into plan files and video files, and formats what
 * was probed from a video file as readable rows or a JSON object. ExpandPlanArguments takes each
 * argument in turn; a folder contributes its sorted visible video files, and the first folder
 * problem stops the expansion and returns what was gathered so far. MediaReadout and
 * AppendMediaJson both start from RunningTimeFieldsOf, so both answers give the same rounded
 * minutes and seconds.
 */
#include "cli/video_titles.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "cli/ascii_case.h"
#include "cli/json_text.h"
#include "cli/readable_report.h"
#include "cli/visible_text.h"

namespace zorbex::cli {

namespace {

// 150.4 s as "2:30.4"; hundredths are enough to see what was rounded.
std::string DurationText(std::int64_t microseconds)
{
    // Rounds to the nearest hundredth of a second: 150,400,000 µs gives 15040 hundredths, so
    // 15040/6000 = 2 minutes, 150 % 60 = 30 seconds and 40 hundredths, printed as "2:30.40".
    const std::int64_t hundredths = (microseconds + 5'000) / 10'000;
    char text[48];
    std::snprintf(text, sizeof text, "%lld:%02lld.%02lld", static_cast<long long>(hundredths / 6000),
                  static_cast<long long>(hundredths / 100 % 60), static_cast<long long>(hundredths % 100));
    return text;
}

std::string FrameRateText(const media::Rational& rate)
{
    if (rate.numerator <= 0)
        return "unknown frame rate";
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", rate.AsDouble());
    std::string result = text; // "29.970", "25.000"
    // Trims the zeros "%.3f" adds, so "29.970" becomes "29.97" and "25.000" becomes "25". The loop
    // always stops at the decimal point.
    while (result.back() == '0')
        result.pop_back();
    if (result.back() == '.')
        result.pop_back();
    result += " fps";
    // A non-integer rate also shows its exact ratio, for example "29.97 fps (30000/1001)".
    if (rate.denominator != 1)
        result += " (" + std::to_string(rate.numerator) + "/" + std::to_string(rate.denominator) + ")";
    return result;
}

std::string TracksText(const std::vector<media::TrackInfo>& tracks)
{
    // The count comes first, then the tracks in parentheses; an empty list gives just "0", with no
    // parentheses (see the return).
    std::string text = std::to_string(tracks.size());
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        text += i == 0 ? " (" : "; ";
        text += VisibleText(tracks[i].codec);
        if (tracks[i].language)
            text += " " + VisibleText(*tracks[i].language);
        // Rounds to the nearest kbit/s, so 191,600 gives 192. Rates below 500 would round to 0 and
        // are left out.
        if (tracks[i].bitRate && *tracks[i].bitRate >= 500)
            text += " " + std::to_string((*tracks[i].bitRate + 500) / 1000) + " kbit/s";
    }
    return tracks.empty() ? text : text + ")";
}

// Unlike TracksText, the JSON keeps the raw bit rate and writes null for an absent language or
// rate.
void AppendTracksJson(std::string& out, const std::vector<media::TrackInfo>& tracks)
{
    out += '[';
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        if (i > 0)
            out += ',';
        out += "{\"codec\":";
        AppendJsonString(out, tracks[i].codec);
        out += ",\"language\":";
        if (tracks[i].language)
            AppendJsonString(out, *tracks[i].language);
        else
            out += "null";
        out += ",\"bitRate\":";
        out += tracks[i].bitRate ? std::to_string(*tracks[i].bitRate) : "null";
        out += '}';
    }
    out += ']';
}

} // namespace

bool HasVideoExtension(const std::filesystem::path& path)
{
    static constexpr std::array<std::string_view, 22> kExtensions = {
        ".mpg", ".mpeg", ".m2p", ".vob", ".m2v", ".mpv", ".ts",  ".m2ts", ".mts", ".mkv", ".webm",
        ".mp4", ".m4v",  ".mov", ".3gp", ".avi", ".wmv", ".asf", ".flv",  ".ogv", ".mxf", ".dv"};
    // Lowercased so ".MKV" matches too; a name without an extension gives an empty text, which
    // matches no entry.
    const std::string extension = AsciiLower(path.extension().string());
    return std::find(kExtensions.begin(), kExtensions.end(), extension) != kExtensions.end();
}

PlanSources ExpandPlanArguments(const std::vector<std::string>& arguments, const std::filesystem::path& outputFolder)
{
    PlanSources expanded;
    for (const std::string& argument : arguments) {
        const std::filesystem::path path = argument;
        std::error_code error;
        // An argument that is not a folder, or that cannot be checked, is classed by its extension
        // alone; it is not checked for existence here.
        if (!std::filesystem::is_directory(path, error)) {
            const auto kind = HasVideoExtension(path) ? PlanSource::Kind::VideoFile : PlanSource::Kind::PlanFile;
            expanded.sources.push_back({kind, path});
            continue;
        }
        // If the comparison fails (sameError set), equivalent returns false and the folder is read
        // as usual.
        if (std::error_code sameError; !outputFolder.empty() && std::filesystem::equivalent(path, outputFolder, sameError)) {
            expanded.problem = "the folder " + argument + " is the encodes' output folder (--output-dir), which is not read for titles";
            return expanded;
        }
        std::vector<std::filesystem::path> videos;
        // skipped collects entries from every folder, so this index marks where this folder's
        // entries begin. The hidden-file message and the sort below use only those entries.
        const std::size_t skippedBefore = expanded.skipped.size();
        // Subfolders are not entered; a listing error ends the loop and is reported below.
        for (std::filesystem::directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
            std::error_code typeError;
            if (!it->is_regular_file(typeError) || !HasVideoExtension(it->path()))
                continue;
            // Only hidden files that have a video extension are recorded as skipped; other hidden
            // files are ignored.
            if (it->path().filename().string().starts_with('.'))
                expanded.skipped.push_back(it->path());
            else
                videos.push_back(it->path());
        }
        if (error) {
            expanded.problem = "cannot list the folder " + argument + ": " + error.message();
            return expanded;
        }
        if (videos.empty()) {
            expanded.problem = "the folder " + argument + " holds no video file";
            if (expanded.skipped.size() > skippedBefore)
                expanded.problem->append(" but hidden ones, which are skipped");
            return expanded;
        }
        // Path order is lexical, so "Film 10.mkv" comes before "Film 2.mkv".
        std::sort(videos.begin(), videos.end());
        std::sort(expanded.skipped.begin() + static_cast<std::ptrdiff_t>(skippedBefore), expanded.skipped.end());
        for (auto& video : videos)
            expanded.sources.push_back({PlanSource::Kind::VideoFile, std::move(video)});
    }
    return expanded;
}

std::filesystem::path ResolveAgainstPlan(const std::filesystem::path& planFile, const std::filesystem::path& named)
{
    if (named.is_absolute())
        return named;
    // A plan named without a folder has an empty parent, so the result stays relative to the
    // working directory.
    return planFile.parent_path() / named;
}

RunningTimeFields RunningTimeFieldsOf(const media::MediaInfo& info)
{
    const media::WholeRunningTime time = media::RoundUpToWholeSeconds(info.durationMicroseconds);
    char seconds[8];
    // Two digits, so 5 seconds reads "05" in the field text.
    std::snprintf(seconds, sizeof seconds, "%02d", time.seconds);
    return {std::to_string(time.minutes), seconds};
}

std::string MediaReadout(const media::MediaInfo& info)
{
    const RunningTimeFields fields = RunningTimeFieldsOf(info);
    // Every text that comes from the file or its name is shown escaped: a name
    // with a line end must not make rows of its own, nor an ESC reach the terminal.
    std::string readout = Row("File", VisibleText(info.path.string()));
    // The exact duration stands beside the rounded one, so the rounding can be seen.
    readout += Row("Running time", DurationText(info.durationMicroseconds) + ", taken as " + fields.minutes + ":" +
                                       fields.seconds);
    readout += Row("Video", VisibleText(info.videoCodec) + ", " + std::to_string(info.width) + "x" +
                                std::to_string(info.height) + ", " + FrameRateText(info.frameRate) + ", in " +
                                VisibleText(info.container));
    readout += Row("Audio streams", TracksText(info.audio));
    readout += Row("Subtitle streams", TracksText(info.subtitles));
    return readout;
}

void AppendMediaJson(std::string& out, const media::MediaInfo& info)
{
    const RunningTimeFields fields = RunningTimeFieldsOf(info);
    out += "{\"file\":";
    AppendJsonBytes(out, info.path.string());
    out += ",\"durationMicroseconds\":" + std::to_string(info.durationMicroseconds);
    // stoi turns "05" back into 5, because JSON numbers take no leading zero.
    out += ",\"minutes\":" + fields.minutes + ",\"seconds\":" + std::to_string(std::stoi(fields.seconds));
    out += ",\"container\":";
    AppendJsonString(out, info.container);
    out += ",\"videoCodec\":";
    AppendJsonString(out, info.videoCodec);
    out += ",\"width\":" + std::to_string(info.width) + ",\"height\":" + std::to_string(info.height);
    out += ",\"frameRate\":";
    // The rate is written as its exact ratio in a string rather than as a rounded decimal.
    AppendJsonString(out, std::to_string(info.frameRate.numerator) + "/" + std::to_string(info.frameRate.denominator));
    out += ",\"audio\":";
    AppendTracksJson(out, info.audio);
    out += ",\"subtitles\":";
    AppendTracksJson(out, info.subtitles);
    out += '}';
}

} // namespace zorbex::cli
