#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "planning/chapter_plan.h"
#include "planning/disc_preset.h"
#include "encoding/encoders.h"
#include "encoding/encoder_args.h"
#include "planning/fit_limit.h"
#include "estimator/recalculation.h"
#include "media/media_info.h"

// The answers of zorbex-estimate as plain values. Each mode builds one; the
// readable writer (answer_text.h) and the JSON writer (answer_json.h) turn it
// into what is printed. A recalculation held here was made with the decimal
// separator of the writer it is meant for: the user's for the readable
// answer, a full stop for JSON.
namespace zorbex::cli {
using namespace zorbex::planning;
using namespace zorbex::encoding;

// One estimate of the window, with what was read from --input.
struct EstimateAnswer {
    std::optional<media::MediaInfo> input;
    std::optional<std::string> frameSizeNote; // the frame size was chosen for --input's file
    Selections selections;
    Recalculation recalculation;
};

// What a fit stays below, when more was given than a plain size: the disc
// named to --fit, and the reserve kept free on it.
struct DiscAnswer {
    std::optional<DiscPreset> disc;
    FitLimit reserve; // the answer's limit is the disc less the reserve
};

// One title's encode, named for the readable answer.
struct TitleEncode {
    std::string name; // the file, or "title N"
    EncodeSettings settings;
    const encoding::Encoder* encoder = &encoding::DefaultEncoder();
};

// The answer of --fit: the highest bit rate whose VOB stays below the limit.
struct FitAnswer {
    std::optional<DiscAnswer> disc;
    std::optional<media::MediaInfo> input;
    std::optional<std::string> frameSizeNote; // the frame size was chosen for --input's file
    FitLimit limit;
    Selections selections;
    std::optional<std::int32_t> bitRate; // empty: not even 1 kbit/s fits
    bool ceilingHeld = false;            // the bit rate is the video ceiling, not the disc's limit
    Recalculation recalculation;         // at the bit rate found, or at 1 kbit/s
    std::optional<TitleEncode> encode;   // with --encoder-args
};

// One title of a plan at the common bit rate (or at 1 kbit/s when none fits).
struct PlanTitleAnswer {
    int line = 0;            // its line in a plan file; 0 for a video file given directly
    EstimateRequest request; // clamped: the values the estimate used
    std::optional<media::MediaInfo> media;
    Recalculation recalculation;
    // The frame size was chosen for the file, as no --size was given.
    std::optional<std::string> frameSizeNote;
    ChapterPlan chapters;
};

// The answer of --plan: the highest bit rate common to all titles.
struct PlanAnswer {
    std::optional<DiscAnswer> disc;
    std::vector<std::filesystem::path> skipped; // hidden files of folders
    std::vector<std::filesystem::path> authorOutputs; // files of folders that an --author run into them made
    FitLimit limit;
    std::optional<std::int32_t> bitRate;
    bool ceilingHeld = false;
    std::vector<PlanTitleAnswer> titles;
    std::vector<TitleEncode> encodes; // with --encoder-args, one per title
    std::int64_t totalMpgHundredths = 0;
    std::int64_t totalVobHundredths = 0;
    std::optional<std::int64_t> totalVobAtLowest; // with no fit, when every title computes at 1 kbit/s
};

} // namespace zorbex::cli
