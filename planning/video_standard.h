#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "estimator/request.h"

namespace zorbex::planning {

// A frame size of the estimate, with the picture it stands for.
struct FrameSizeFacts {
    FrameSize size;
    int width;
    int height;
    std::string_view name; // as options, plan lines and answers give it
};

// A frame rate as a fraction of whole numbers, with the name the answers give it.
struct FrameRateFacts {
    FrameRate rate; // the estimate's selection of this rate
    std::int32_t numerator;
    std::int32_t denominator;
    std::string_view name;  // "29.97"
    std::string_view ratio; // "30000/1001", as ffmpeg and ffprobe write it
};

// Everything the encoder, the disc and the checks need to know of one video
// standard: a second standard is one more row, and no other file holds these
// figures. The estimator's selections (FrameRate, FrameSize) stay its own;
// the table names them.
struct VideoStandard {
    std::string_view name;
    std::array<FrameSizeFacts, 3> frameSizes; // in the window's order
    std::array<FrameRateFacts, 2> frameRates; // in the window's order
    FrameRateFacts outputRate;     // every title comes out at it
    FrameRateFacts filmRate;       // telecined up to the output rate
    std::string_view ffmpegTarget; // -target: muxer, codecs, GOP and rates in one
    std::string_view dvdauthorXmlFormat; // <video format="..." />
    std::string_view dvdauthorEnvFormat; // VIDEO_FORMAT=..., for the menus
    int gopFrames;                 // pictures per group, one navigation pack each
    std::int32_t muxRateKbits;     // what a player reads: video, audio and packs together
    std::int32_t packBytes;        // a pack on the disc...
    std::int32_t packPayloadBytes; // ...and what is left of it after its headers
    std::int32_t navigationPackKbits; // one navigation pack per group of pictures
    std::int32_t maxVideoKbits;    // the video alone
    std::int64_t videoBufferBits;  // the decoder's video buffer (224 KiB)
};

// NTSC's two frame rates: video at 29.97 fps and film at 23.976.
inline constexpr FrameRateFacts kNtscVideoRate = {FrameRate::Fps29_97, 30000, 1001, "29.97", "30000/1001"};
inline constexpr FrameRateFacts kNtscFilmRate = {FrameRate::Fps23_976, 24000, 1001, "23.976", "24000/1001"};

// NTSC: 29.97 fps output, a GOP of 18 (navigation packs of 2,048 bytes 1.665
// times a second: 27.3 kbit/s, counted as 28).
inline constexpr VideoStandard kNtsc = {
    .name = "NTSC",
    .frameSizes = {{
        {FrameSize::Size352x240, 352, 240, "352x240"},
        {FrameSize::Size352x480, 352, 480, "352x480"},
        {FrameSize::Size720x480, 720, 480, "720x480"},
    }},
    .frameRates = {{kNtscVideoRate, kNtscFilmRate}},
    .outputRate = kNtscVideoRate,
    .filmRate = kNtscFilmRate,
    .ffmpegTarget = "ntsc-dvd",
    .dvdauthorXmlFormat = "ntsc",
    .dvdauthorEnvFormat = "NTSC",
    .gopFrames = 18,
    .muxRateKbits = 10'080,
    .packBytes = 2048,
    .packPayloadBytes = 2018,
    .navigationPackKbits = 28,
    .maxVideoKbits = 9800,
    .videoBufferBits = 1'835'008,
};

// The standard of every disc made today.
inline constexpr const VideoStandard& kDiscStandard = kNtsc;

// The facts of a selection of the estimate; every selection has a row.
constexpr const FrameSizeFacts& FrameSizeFactsOf(FrameSize size, const VideoStandard& standard = kDiscStandard)
{
    for (const FrameSizeFacts& facts : standard.frameSizes)
        if (facts.size == size)
            return facts;
    return standard.frameSizes.back();
}
constexpr const FrameRateFacts& FrameRateFactsOf(FrameRate rate, const VideoStandard& standard = kDiscStandard)
{
    for (const FrameRateFacts& facts : standard.frameRates)
        if (facts.rate == rate)
            return facts;
    return standard.frameRates.front();
}

} // namespace zorbex::planning
