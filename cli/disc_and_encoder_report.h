#pragma once

#include <string>
#include <vector>

#include "cli/encoder_args.h"
#include "cli/options.h"

namespace zorbex::cli {

// The readable line on what a fit stays below: the disc in bytes and in the
// estimate's MB, and the reserve taken off it. Empty for a plain size without
// a reserve, which the fit's own heading already states.
std::string DiscReport(const CommandLine& commandLine);

// "disc":{...},"reserve":"150", for the JSON answer of a fit; empty when the
// fit is a plain size without a reserve. Ends with a comma when not empty.
std::string DiscJsonMembers(const CommandLine& commandLine);

// One title's encode, named for the readable answer.
struct TitleEncode {
    std::string name; // the file, or "title N"
    EncodeSettings settings;
};

// The encode of a title at the bit rate found. `audioRates` are the listed
// tracks; when empty, one track of the title's clamped audio rate. A plan's
// titles pass their number, which starts their outputs' names.
EncodeSettings EncodeSettingsFor(const EstimateRequest& clamped, std::int32_t bitRate, std::int64_t mpgHundredths,
                                 const std::vector<std::int32_t>& audioRates,
                                 const std::optional<media::MediaInfo>& file, const std::string& outputFolder,
                                 std::optional<int> titleNumber);

// The line that says a fit stopped at the video ceiling with room left on
// the disc.
std::string CeilingReport(std::int32_t ceiling);

// The command lines of every title, ready to paste into a shell or to pipe
// into one: the output folder is made first, then one ffmpeg line per title,
// each after comments on its rates, frames and picture.
std::string EncoderReport(const std::vector<TitleEncode>& titles);

// The title's commands as a JSON array of word arrays: the output folder's
// mkdir, then ffmpeg.
void AppendEncoderJson(std::string& out, const TitleEncode& title);

} // namespace zorbex::cli
