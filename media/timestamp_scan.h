#pragma once

#include <cstdint>

extern "C" {
#include <libavformat/avformat.h>
}

namespace zorbex::media {

// What the packets of a file show, read from where the library stands to the
// end of the file.
struct TimestampScan {
    std::int64_t microseconds = 0; // the longest stream's running time by its time stamps
    std::int64_t videoPackets = 0; // pictures of the video stream that hold data
    int segments = 0;              // runs of continuous time stamps of that stream
    bool complete = false;         // the end of the file was reached
};

// Reads every packet to the end of the file. The running time of a stream is
// the sum of its segments, each from its first time stamp to its last
// packet's end. With `followDiscontinuities` (MPEG program and transport
// streams, whose files are joined as they are, as VOB files are) a time stamp
// that steps back or leaps forward starts a new segment; elsewhere a stream
// is one segment from its earliest to its latest time stamp. Stops early,
// with `complete` false, when the library reports an error or the input's
// allowance ends.
TimestampScan ScanTimestamps(AVFormatContext& context, int videoIndex, bool followDiscontinuities);

} // namespace zorbex::media
