#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "encoding/encoder_args.h"

namespace zorbex::encoding {

// How close a title's encode is to its source, as SSIM over all planes: the
// source passed through the encode's own filters, frame rate and size, so
// that only what the encoder lost is counted. The frames are paired from
// time 0 as the encode's rate makes them: paired from each one's first frame
// instead, a source starting a little after 0 lost about 0.2 of SSIM to the
// offset alone on film grain.

// The ffmpeg command that compares `encoded` (the title's program stream)
// with the title's source and writes ffmpeg's SSIM summary to its log.
std::vector<std::string> QualityCommand(const EncodeSettings& settings, const std::string& encoded);

// The SSIM of all planes in the summary line ffmpeg's ssim filter writes at
// its end ("... SSIM Y:0.99 (20.1) U:... All:0.990503 (20.233)"); the last
// such line counts. Empty when there is none.
std::optional<double> SsimOfLog(std::string_view log);

} // namespace zorbex::encoding
