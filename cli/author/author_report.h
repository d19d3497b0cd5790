#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "authoring/manifest.h"

namespace zorbex::cli::author {
using namespace zorbex::authoring;

// One title as it went onto the disc.
struct TitleResult {
    std::string file;
    std::int32_t plannedRate = 0;  // the rate the title was first encoded at
    std::int64_t plannedBytes = 0; // the estimate's MPG size at that rate
    std::int64_t realBytes = 0;    // the encode kept
    std::vector<EncodeTry> tries;  // the first encode, then each re-encode
    bool reused = false;           // taken from an earlier run
};

struct DiscResult {
    std::string image;
    std::int64_t imageBytes = 0;
    std::int64_t capacityBytes = 0; // the disc, or the size given to --fit
    std::int64_t targetBytes = 0;   // the largest image allowed: capacity less reserve, below the fit's limit
    std::int64_t reserveBytes = 0;
    int vobsChecked = 0;
    int dvdauthorWarnings = 0;
};

// The answer of --author: what each title became and the disc; `problem`
// when the run did not end with an image.
struct AuthorReport {
    std::optional<std::int32_t> firstRate; // the common rate of the first fit
    std::int64_t budgetBytes = 0;          // what the titles may take together
    std::vector<TitleResult> titles;
    std::optional<DiscResult> disc;
    std::optional<std::string> problem;
};

std::string AuthorReportText(const AuthorReport& report);
std::string AuthorReportJson(const AuthorReport& report);

} // namespace zorbex::cli::author
