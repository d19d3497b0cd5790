#pragma once

#include <cstdint>
#include <utility>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

#include "media/bounded_input.h"

namespace zorbex::media {

// The running time that the packets of the encoded streams show: the video
// stream that is encoded and every audio stream. Other streams (subtitles,
// a second video, cover pictures) are not encoded and do not count.
//
// A file is timed from the earliest start to the latest end of those
// streams, as the encoder plays them: packets that an edit list cuts away
// (flagged discard) do not count, and neither do the audio samples that a
// packet says to skip at its start or end (encoder priming, an edit that
// starts within a packet).
//
// With `followDiscontinuities` (MPEG program and transport streams, whose
// files are joined as they are, as VOB files are) a decoding time stamp that
// steps back, by however little, or leaps forward starts a new segment; the
// running time is then the segments added up, each from the earliest start
// to the latest end of its streams.
class StampCollector {
public:
    StampCollector(const AVFormatContext& context, int videoIndex, bool followDiscontinuities);

    // Takes one packet in file order.
    void Add(const AVPacket& packet);
    // The packets up to the next one are left unread, known to hold no
    // discontinuity: the next stamp's step forward is no leap.
    void SkipContinuousStretch();

    std::int64_t Microseconds() const;
    // The end of the video stream's last picture, counted from the earliest
    // start of the streams: less than Microseconds() where the audio
    // outlasts the picture. 0 for a joined file, or no picture.
    std::int64_t VideoEndMicroseconds() const;
    std::int64_t VideoPackets() const { return videoPackets_; }
    // The segments of the video stream (1 for a continuous file).
    int VideoSegments() const;

private:
    struct Stream {
        bool kept = false;
        bool isAudio = false;
        int sampleRate = 0;
        AVRational timeBase{0, 1};
        bool started = false;
        std::int64_t segmentStart = 0; // earliest start of the segment
        std::int64_t segmentEnd = 0;   // latest end of a packet of the segment
        std::int64_t last = 0;         // the latest decoding time stamp seen
        std::int64_t finished = 0;     // the segments before this one, added up
        int segments = 0;
        // Each finished segment, for adding them up across streams; not kept
        // beyond a number that no joined film reaches.
        std::vector<std::pair<std::int64_t, std::int64_t>> closed;
        bool skipped = false;
    };
    std::int64_t SegmentBySegment() const;
    void AddTimes(Stream& stream, std::int64_t start, std::int64_t end, std::int64_t order, bool orderIsDecoding);

    std::vector<Stream> streams_;
    int videoIndex_;
    bool followDiscontinuities_;
    std::int64_t videoPackets_ = 0;
};

// What the packets of a file show, read from where the library stands to the
// end of the file.
struct TimestampScan {
    std::int64_t microseconds = 0; // the running time by the time stamps
    std::int64_t videoEnd = 0;     // StampCollector::VideoEndMicroseconds
    std::int64_t videoPackets = 0; // pictures of the video stream that hold data
    int segments = 0;              // runs of continuous time stamps of that stream
    bool complete = false;         // the end of the file was reached
};

// Reads every packet to the end of the file into a StampCollector. Stops
// early, with `complete` false, when the library reports an error or the
// input's allowance ends; each packet tells `input` that the reading goes on.
TimestampScan ScanTimestamps(AVFormatContext& context, BoundedInput& input, int videoIndex,
                             bool followDiscontinuities);

} // namespace zorbex::media
