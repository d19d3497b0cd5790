#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "authoring/child_process.h"

#include "planning/video_standard.h"

namespace zorbex::authoring {

// The DVD's limits a VOB is checked against.
inline constexpr long long kDvdMaxVideoBitsPerSecond = planning::kDiscStandard.maxVideoKbits * 1000LL;
inline constexpr long long kDvdMuxBitsPerSecond = planning::kDiscStandard.muxRateKbits * 1000LL;

// What is wrong with a VOB, from ffprobe's JSON answer (-show_entries
// format=format_name,bit_rate:stream=codec_type,codec_name,r_frame_rate,
// bit_rate,max_bit_rate -of json): not an MPEG program stream, not one
// MPEG-2 video stream, a frame rate a DVD does not have (the standard's and 25 fps),
// or a video rate above 9.8 Mbit/s. Empty when nothing is.
std::vector<std::string> VobProblems(std::string_view ffprobeJson);

// Runs ffprobe on every title VOB of the VIDEO_TS folder: "VTS_01_1.VOB: ..."
// for each problem, or why there was none to check. The mean rate is taken
// over the whole title set, the VOBs' bytes over the titles' `seconds`, since
// the time stamps start again with each title within a VOB.
std::vector<std::string> CheckVobs(const std::filesystem::path& videoTs, double seconds, int& checked,
                                   const ChildContext& context);

} // namespace zorbex::authoring
