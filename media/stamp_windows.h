#pragma once

#include <cstdint>
#include <optional>

extern "C" {
#include <libavformat/avformat.h>
}

#include "media/bounded_input.h"
#include "media/timestamp_scan.h"

namespace zorbex::media {

// Reading a file at chosen places rather than whole: a seek, then packets up
// to a byte position, each read within an allowance of bytes so that junk
// (which the library searches byte by byte for a packet) costs no more.

// Moves the library to `position` bytes into the file. False when it cannot.
bool SeekToByte(AVFormatContext& context, std::int64_t position);

// Feeds the collector the packets from where the library stands until one
// starts at or beyond `endPosition`, or the end of the file, reading at most
// `allowance` bytes. True when the end of the file was reached.
bool ReadPacketsUntil(AVFormatContext& context, BoundedInput& input, StampCollector& collector,
                      std::int64_t endPosition, std::int64_t allowance);

// The decoding time stamp of the first picture of the video stream found at
// or after `position`, and where its packet starts.
struct StampAt {
    std::int64_t position = 0;
    std::int64_t microseconds = 0;
};
std::optional<StampAt> VideoStampAt(AVFormatContext& context, BoundedInput& input, int videoIndex,
                                    std::int64_t position, std::int64_t allowance);

} // namespace zorbex::media
