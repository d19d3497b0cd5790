#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "authoring/child_environment.h"
#include "encoding/encode_picture.h"
#include "media/media_info.h"
#include "planning/chapter_plan.h"
#include "planning/title.h"

namespace zorbex::authoring {

// One title to encode: its estimate with the bit rate left open, its audio
// tracks and the file it is made from.
struct AuthorTitle {
    std::string place; // where the title stands, for messages
    planning::OpenBitRateTitle title;
    std::vector<std::int32_t> audioRates;  // empty: one track of the title's audio rate
    std::optional<media::MediaInfo> media; // empty: a running time only, which cannot be encoded
    planning::ChapterPlan chapters;        // a key frame at each, and the disc's chapters
};

// Everything an authoring job needs; nothing is read from the process.
struct AuthorRequest {
    std::vector<AuthorTitle> titles;
    std::int64_t fitBytes = 0;      // the titles stay below this
    std::int64_t imageBytes = 0;    // the most the image may take: the disc's exact bytes less the reserve
    std::int64_t capacityBytes = 0; // the disc, or the size given as the fit, for the result
    std::int64_t reserveBytes = 0;  // what the fit leaves free of the capacity
    std::filesystem::path folder;   // made if missing; its manifest lets a rerun reuse titles
    Environment environment;        // the children's; its PATH finds the programs
    bool measureQuality = false;    // each title's SSIM against its source, once the image is made
    encoding::PictureChoices picture; // what the user asks of the frames
};

} // namespace zorbex::authoring
