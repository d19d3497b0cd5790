#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "planning/chapter_plan.h"
#include "planning/window_inputs.h"
#include "estimator/request.h"

namespace zorbex::planning {

// One title of a plan file. The running time and audio bit rate are field
// texts for the window's conversion; the settings not given on the line come
// from the command line.
struct PlanTitle {
    int line = 0;
    int number = 0; // 1 for the first title of the plan
    std::string minutes;
    std::string seconds;
    std::string audioBitRate;
    std::vector<std::int32_t> audioRates; // one per track when the line lists several
    bool audioStated = false;             // the line gives its audio (else the default holds)
    // A video file named in place of the running time, as written on the
    // line; its running time is read from the file.
    std::optional<std::string> file;
    std::optional<EncodingMode> mode;
    std::optional<FrameRate> frameRate;
    std::optional<FrameSize> frameSize;
    std::optional<bool> padding;
    std::optional<ChapterSetting> chapters; // chapters=off, =10 or =0:00,12:30: else --chapters holds
};

// Names that --plan takes as video files rather than plan files, and that a
// folder's titles are chosen by: the usual extensions of video containers.
bool HasVideoExtension(const std::filesystem::path& path);

// The plan path that stands for standard input.
inline constexpr std::string_view kPlanFromStandardInput = "-";

// A DVD holds at most 99 titles.
inline constexpr std::size_t kMaxPlanTitles = 99;

// A plan is read whole, so its size is bounded: 99 titles need a few
// kilobytes, and a plan far larger is a wrong file (or /dev/zero).
inline constexpr std::size_t kMaxPlanBytes = 1024 * 1024;
// The longest line, line end excluded: room for a full path and settings.
inline constexpr std::size_t kMaxPlanLineBytes = 4096;

struct PlanParse {
    std::vector<PlanTitle> titles;
    std::optional<std::string> problem; // "line 3: ..." when the plan is malformed
};

// Reads a plan: one title per line, "MMM:SS AUDIO [SETTING...]", where a
// setting is cq, cbr, 29.97, 23.976, 352x240, 352x480, 720x480, padding,
// nopadding or chapters=CHAPTERS (as --chapters takes them: off, minutes, or
// times such as 0:00,12:30), in any order, each kind at most once. AUDIO may list several
// tracks, "224,192". In place of MMM:SS a line may name a video file: a word
// in double quotes, or one ending in a video extension; AUDIO may then be
// left out, and `defaultAudio` holds for it. Words are separated by spaces or
// tabs; "#" outside quotes starts a comment; blank lines are skipped. A line
// longer than kMaxPlanLineBytes, and a file name holding a NUL byte, make the
// plan malformed.
PlanParse ParsePlan(std::string_view content, std::string_view defaultAudio = "224");

// The window state of a title: the command line's state with the title's
// running time, audio bit rate and own settings put in.
WindowInputs TitleInputs(const PlanTitle& title, const WindowInputs& commandLine);

// Where a title stands, for messages: "line 3, title 2".
std::string PlanPlace(int line, int number);
std::string PlanPlace(const PlanTitle& title);

// What --help and the README say about the format.
std::string_view PlanFormatHelp();

} // namespace zorbex::planning
