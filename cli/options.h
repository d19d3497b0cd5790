#pragma once

#include <optional>
#include <ostream>
#include <string>

#include <vector>

#include "planning/chapter_plan.h"
#include "planning/plan_titles.h"
#include "planning/disc_preset.h"
#include "encoding/encoders.h"
#include "planning/fit_limit.h"
#include "planning/window_inputs.h"
#include "media/media_info.h"

namespace zorbex::cli {
using namespace zorbex::planning;

// What the command line asks for. The window state starts as the window's
// initial state; each option replaces one field text or selection.
struct CommandLine {
    bool jsonl = false;
    bool json = false;
    // The user's decimal separator, read once for the run: the readable
    // answers write numbers with it; JSON always has a full stop.
    std::string decimalSeparator = ".";
    WindowInputs inputs;
    std::optional<FitLimit> fit;          // what the titles must stay below: the disc less the reserve
    std::optional<FitTarget> fitTarget;   // the disc as given to --fit
    FitLimit reserve;                     // --reserve, 0 when not given
    std::vector<std::string> planPaths;   // --plan: plan files, video files, folders
    std::optional<std::string> inputPath; // --input
    std::string audioText = "224";        // --audio as given, the default audio of video titles
    std::vector<std::int32_t> audioRates; // --audio's tracks when it lists several
    bool audioGiven = false;              // --audio was given; else a file's tracks set the audio
    bool encoderArgs = false;             // --encoder-args ffmpeg
    const encoding::Encoder* encoder = &encoding::DefaultEncoder(); // the one --encoder-args names
    bool commandsOnly = false;            // --commands-only: the commands on `out`, the rest of the answer on `err`
    std::string outputFolder = "dvd-encodes"; // --output-dir: where the encodes go; folder plans skip it
    std::optional<std::string> authorDir; // --author: encode, author and write the disc image there
    bool measureQuality = false;          // --measure-quality: each authored title's SSIM against its source
    bool sizeGiven = false;               // --size was given: it holds for every title that states none
    bool progressive = false;             // --progressive: a 59.94p source keeps every other frame, not each as a field
    ChapterSetting chapters;              // --chapters: for the titles whose plan line gives none
    std::optional<media::MediaInfo> input; // what was read from --input, before any command runs
    std::optional<std::string> frameSizeNote; // without --size, the frame size was chosen for --input's file
};

struct CommandLineParse {
    std::optional<CommandLine> commandLine; // empty: nothing more to do
    int exitStatus = 0;                     // when empty: 0 after --help or --version
};

// Parses the arguments. Help and version go to `out`; a command line that
// cannot be used is explained on `err` and gives kExitUsage.
CommandLineParse ParseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

// What --plan, --audio and --output-dir ask of the plan's titles.
planning::PlanArguments PlanArgumentsOf(const CommandLine& commandLine);

} // namespace zorbex::cli
