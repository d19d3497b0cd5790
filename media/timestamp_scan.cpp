#include "media/timestamp_scan.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace zorbex::media {

namespace {

// Steps that no continuous stream makes: joined files start again near zero,
// or further on. Reordered pictures step back by a few frames only.
constexpr std::int64_t kBackStep = 1'000'000;
constexpr std::int64_t kLeap = 10'000'000;

struct StreamTimes {
    bool started = false;
    std::int64_t segmentStart = 0; // earliest time stamp of the segment
    std::int64_t segmentEnd = 0;   // latest end of a packet of the segment
    std::int64_t last = 0;         // the latest decoding time stamp seen
    std::int64_t finished = 0;     // the segments before this one, added up
    int segments = 0;

    void Add(std::int64_t start, std::int64_t end, std::int64_t order, bool followDiscontinuities)
    {
        if (!started) {
            started = true;
            segmentStart = start;
            segmentEnd = end;
            last = order;
            segments = 1;
            return;
        }
        if (followDiscontinuities && (order < last - kBackStep || order > last + kLeap)) {
            finished = Saturated(finished, segmentEnd - segmentStart);
            segmentStart = start;
            segmentEnd = end;
            last = order;
            ++segments;
            return;
        }
        segmentStart = std::min(segmentStart, start);
        segmentEnd = std::max(segmentEnd, end);
        last = std::max(last, order);
    }

    std::int64_t Total() const { return started ? Saturated(finished, segmentEnd - segmentStart) : 0; }

    static std::int64_t Saturated(std::int64_t a, std::int64_t b)
    {
        std::int64_t sum = 0;
        return __builtin_add_overflow(a, b, &sum) ? std::numeric_limits<std::int64_t>::max() : sum;
    }
};

// A time in microseconds, or nothing for a missing stamp or one that is out
// of any sensible range (a crafted file can state anything).
bool ToMicroseconds(std::int64_t stamp, AVRational timeBase, std::int64_t& microseconds)
{
    if (stamp == AV_NOPTS_VALUE || timeBase.num <= 0 || timeBase.den <= 0)
        return false;
    microseconds = av_rescale_q_rnd(stamp, timeBase, AVRational{1, AV_TIME_BASE},
                                    static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
    constexpr std::int64_t kBound = std::int64_t{1} << 60;
    return microseconds > -kBound && microseconds < kBound;
}

} // namespace

TimestampScan ScanTimestamps(AVFormatContext& context, int videoIndex, bool followDiscontinuities)
{
    std::vector<StreamTimes> streams(context.nb_streams);
    TimestampScan scan;
    AVPacket* packet = av_packet_alloc();
    if (packet == nullptr)
        return scan;
    while (true) {
        const int result = av_read_frame(&context, packet);
        if (result < 0) {
            scan.complete = result == AVERROR_EOF;
            break;
        }
        const int index = packet->stream_index;
        if (index >= 0 && static_cast<std::size_t>(index) < streams.size()) {
            // Streams found while reading are beyond the table; they are not
            // among the ones the probe reports.
            const AVStream& stream = *context.streams[index];
            const AVMediaType type = stream.codecpar->codec_type;
            if (index == videoIndex && packet->size > 0)
                ++scan.videoPackets;
            std::int64_t start = 0;
            const std::int64_t stamp = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
            if ((type == AVMEDIA_TYPE_VIDEO || type == AVMEDIA_TYPE_AUDIO) &&
                ToMicroseconds(stamp, stream.time_base, start)) {
                std::int64_t length = 0;
                if (!ToMicroseconds(packet->duration, stream.time_base, length) || length < 0 || length > kBackStep)
                    length = 0;
                std::int64_t order = start;
                ToMicroseconds(packet->dts, stream.time_base, order);
                streams[static_cast<std::size_t>(index)].Add(start, start + length, order, followDiscontinuities);
            }
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    for (std::size_t i = 0; i < streams.size(); ++i) {
        scan.microseconds = std::max(scan.microseconds, streams[i].Total());
        if (static_cast<int>(i) == videoIndex)
            scan.segments = streams[i].segments;
    }
    return scan;
}

} // namespace zorbex::media
