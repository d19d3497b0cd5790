#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "media/media_info.h"

namespace zorbex::cli {

// Names that --plan takes as video files rather than plan files, and that a
// folder's titles are chosen by: the usual extensions of video containers.
bool HasVideoExtension(const std::filesystem::path& path);

// What one --plan argument stands for.
struct PlanSource {
    enum class Kind { PlanFile, VideoFile };
    Kind kind = Kind::PlanFile;
    std::filesystem::path path;
};

// Turns the --plan arguments into plan files and video files, in order: a
// folder gives its video files sorted by name (not those of its subfolders),
// a name with a video extension is a video file, anything else a plan file.
// A folder's hidden files (names beginning with a full stop, such as the
// "._film.mkv" files that macOS leaves on other disks) are no titles: those
// with a video extension are listed as skipped. The problem text when a
// folder cannot be listed or holds no video file. The encodes' output folder,
// when given, is never read as a folder of titles: a second run would take
// the first one's encodes for titles.
struct PlanSources {
    std::vector<PlanSource> sources;
    std::vector<std::filesystem::path> skipped;
    std::optional<std::string> problem;
};
PlanSources ExpandPlanArguments(const std::vector<std::string>& arguments,
                                const std::filesystem::path& outputFolder = {});

// A file named on a plan line is relative to the plan file's folder.
std::filesystem::path ResolveAgainstPlan(const std::filesystem::path& planFile, const std::filesystem::path& named);

// The running time of a probed file as the minutes and seconds field texts,
// rounded up to whole seconds.
struct RunningTimeFields {
    std::string minutes;
    std::string seconds;
};
RunningTimeFields RunningTimeFieldsOf(const media::MediaInfo& info);

// What was read from a file, for the readable answer: rows of a label and a
// value, in the style of the estimate's own rows.
std::string MediaReadout(const media::MediaInfo& info);

// The same as a JSON object: {"file":...,"durationSeconds":...,...}.
void AppendMediaJson(std::string& out, const media::MediaInfo& info);

} // namespace zorbex::cli
