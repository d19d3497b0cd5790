#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "estimator/request.h"

namespace zorbex::cli {

// The highest video rate that a DVD player must accept, and its video buffer
// (224 KiB, in bits).
inline constexpr std::int32_t kDvdMaxVideoRate = 9800;
inline constexpr std::int64_t kDvdVideoBufferBits = 1'835'008;

// One title's encode: what the fit found and the settings it was made for.
struct EncodeSettings {
    std::optional<std::string> input;  // the video file; empty gives the template name INPUT
    EncodingMode mode = EncodingMode::ModeCQ;
    FrameRate frameRate = FrameRate::Fps29_97;
    FrameSize frameSize = FrameSize::Size352x480;
    std::int32_t fittedBitRate = 0;    // the average (CBR) or the maximum (CQ) that fits
    double mpgMegabytes = 0;           // the estimate at that bit rate
    std::int64_t seconds = 0;          // the running time the estimate took
    std::vector<std::int32_t> audioRates;      // one per audio track, kbit/s
    std::optional<std::size_t> inputAudioStreams; // how many the input has, when known
};

// The video rates of the encode. In CBR mode all three are the fitted rate.
// A CQ encode is made as a two-pass encode at the average rate that gives the
// estimated MPG size, with the fitted rate as its maximum. Both are kept to
// the DVD's highest video rate.
struct VideoRates {
    std::int32_t average = 0;
    std::int32_t maximum = 0;
    std::int32_t minimum = 0; // 0: no minimum
};
VideoRates EncodeVideoRates(const EncodeSettings& settings);

// The average video rate, in whole kbit/s rounded down, at which the CBR
// estimate of the same running time and audio gives at most `mpgMegabytes`:
// the CBR size formula solved for the video rate.
std::int32_t AverageVideoRateFor(double mpgMegabytes, std::int64_t seconds, std::int64_t audioRateSum);

// The ffmpeg command lines (program name first) that make a DVD-compliant
// MPEG-2 program stream: one line in CBR mode, two passes in CQ mode.
std::vector<std::vector<std::string>> FfmpegCommands(const EncodeSettings& settings, const std::string& output);

// The name of the encode's output, beside the input: film.mkv gives
// film-mkv-dvd.mpg; "OUTPUT.mpg" for the template.
std::string EncodeOutputName(const std::optional<std::string>& input);

// A command line that bash reads back word for word, each word as ShellWord
// writes it: plain, in single quotes, or in $'...' with escapes.
std::string ShellCommandLine(const std::vector<std::string>& words);

} // namespace zorbex::cli
