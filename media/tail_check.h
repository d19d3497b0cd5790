#pragma once

#include <cstdint>

extern "C" {
#include <libavformat/avformat.h>
}

#include "media/bounded_input.h"

namespace zorbex::media {

// What the time stamps at the two ends of a file show, read without reading
// what lies between: the first packets, then a seek to the last pictures and
// the packets from there to the end of the file.
struct TailStamps {
    std::int64_t microseconds = 0; // from the earliest start to the latest end seen
    std::int64_t videoEnd = 0;     // StampCollector::VideoEndMicroseconds
    std::int64_t videoPackets = 0; // pictures with data among the packets read
    bool reachedTheEnd = false;    // the packets were read to the end of the file
};

// `byIndex`: the container's packets are found through its index (MP4, MOV,
// AVI, Matroska's Cues), so the end is reached by seeking to the index's last
// picture; other containers are entered a few megabytes before their end.
TailStamps ReadStampsAtBothEnds(AVFormatContext& context, BoundedInput& input, int videoIndex, bool byIndex);

} // namespace zorbex::media
