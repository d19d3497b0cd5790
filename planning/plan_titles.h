#pragma once

#include <cstdint>
#include <filesystem>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "planning/plan_file.h"
#include "media/media_info.h"

namespace zorbex::planning {

// The running time of a probed file as the minutes and seconds field texts,
// rounded up to whole seconds.
struct RunningTimeFields {
    std::string minutes;
    std::string seconds;
};
RunningTimeFields RunningTimeFieldsOf(const media::MediaInfo& info);

// A title of the plan: a line of a plan file, or a video file given to --plan
// directly (line 0), with what was read from its file.
struct PlannedTitle {
    PlanTitle title;
    std::string source; // the plan file ("standard input" for -), or the video file itself
    std::optional<media::MediaInfo> media;
};

// Where a title stands, for messages: "disc.txt: line 3, title 2", or
// "film.mkv: title 4" for a video file given directly.
std::string Place(const PlannedTitle& planned);

// Every title of every --plan argument, in order, numbered across them all.
// A folder gives its video files sorted by name (not those of its
// subfolders), a name with a video extension is a video file, anything else a
// plan file, read from `in` for "-". A folder's hidden files (names beginning
// with a full stop, such as the "._film.mkv" files that macOS leaves on other
// disks) are no titles: those with a video extension are listed in `skipped`.
// Nor are the files that the manifest of an --author run into the folder
// names as made (its encoded titles): listed in `authorOutputs`.
// The encodes' output folder is never read as a folder of titles: a second
// run would take the first one's encodes for titles. The problem text when an
// argument or a file of it cannot be read.
struct PlanArguments {
    std::vector<std::string> paths;    // plan files ("-" for `in`), video files, folders
    std::string excludedFolder;        // the encodes' output folder; empty when there is none
    std::string audioText = "224";     // the audio of plan lines that state none
    std::string videoAudioText = "224"; // the audio of a video file given directly
    std::vector<std::int32_t> audioRates; // the tracks of such a file, when several are listed
    // --audio was given: it holds for every file; else a file's tracks are
    // counted as they will be encoded (SourceAudioTracks).
    bool audioGiven = false;
};
struct CollectedTitles {
    std::vector<PlannedTitle> titles;
    std::vector<std::filesystem::path> skipped;
    std::vector<std::filesystem::path> authorOutputs;
    std::optional<std::string> problem;
};
CollectedTitles CollectTitles(const PlanArguments& arguments, std::istream& in);

} // namespace zorbex::planning
