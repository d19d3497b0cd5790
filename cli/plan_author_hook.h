#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/options.h"
#include "planning/chapter_plan.h"
#include "planning/title.h"
#include "media/media_info.h"

namespace zorbex::cli {
using namespace zorbex::planning;

// One title of a plan, handed to the authoring of --author: its window state
// with the bit rate left open, its audio tracks and the file it is made from.
struct AuthoringTitle {
    std::string place; // where the title stands, for messages
    OpenBitRateTitle title;
    std::vector<std::int32_t> audioRates; // empty: one track of the title's audio rate
    std::optional<media::MediaInfo> media; // empty for a plan line with a running time only
    ChapterPlan chapters;
};

// Runs --author for the titles of a plan, with the plan's notes (files of its
// folders that are no titles) given as the job's own. The command's library
// does not carry it: the program passes it in, so that the library and its
// tests need no encoder, and the authoring code depends on the plan and not
// the reverse.
using PlanAuthor = std::function<int(const CommandLine&, const std::vector<AuthoringTitle>&,
                                     const std::vector<std::string>& notes, std::ostream& out, std::ostream& err)>;

} // namespace zorbex::cli
