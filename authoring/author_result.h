#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "authoring/manifest.h"

namespace zorbex::authoring {

// One title as it went onto the disc.
struct TitleResult {
    std::string file;
    std::int32_t plannedRate = 0;  // the rate the title was first encoded at
    std::int64_t plannedBytes = 0; // the estimate's MPG size at that rate
    std::int64_t realBytes = 0;    // the encode kept
    std::optional<std::int32_t> realRate; // the video's average, kbit/s: its bytes as the encoder's log states them
    std::optional<double> ssim;    // against the source, when asked (encoding::QualityCommand)
    std::vector<EncodeTry> tries;  // the first encode, then each re-encode
    bool reused = false;           // taken from an earlier run
};

struct DiscResult {
    std::string image;
    std::int64_t imageBytes = 0;
    std::int64_t capacityBytes = 0; // the disc, or the size given as the fit
    std::int64_t targetBytes = 0;   // the largest image allowed: capacity less reserve, below the fit's limit
    std::int64_t reserveBytes = 0;
    int vobsChecked = 0;
    int dvdauthorWarnings = 0;
};

enum class AuthorStatus { Done, DoneWithWarnings, Failed };

// "done", "done with warnings", "failed".
std::string_view StatusName(AuthorStatus status);

// What a job made: each title and the disc; with Failed, `reason` says why
// and `cancelled` whether the token asked for it.
struct AuthorResult {
    AuthorStatus status = AuthorStatus::Failed;
    std::string reason; // why it failed, or what the warnings were
    bool cancelled = false;
    std::optional<std::int32_t> firstRate; // the common rate of the first fit
    std::int64_t budgetBytes = 0;          // what the titles may take together
    std::vector<TitleResult> titles;
    std::optional<DiscResult> disc;
};

} // namespace zorbex::authoring
