#include "media/timestamp_scan.h"

#include <algorithm>
#include <limits>
#include <utility>

extern "C" {
#include <libavutil/intreadwrite.h>
}

namespace zorbex::media {

namespace {

// A leap that no continuous stream makes: joined files that go on further
// on. A step back of a decoding time stamp is always a new segment (the
// stamps of a continuous stream never go back); a presentation time stamp
// read where no decoding one is given goes back by a few reordered frames.
constexpr std::int64_t kLeap = 10'000'000;
constexpr std::int64_t kReorderedStep = 1'000'000;
// A packet lasting longer than this states a length that is not believed.
constexpr std::int64_t kLongestPacket = 1'000'000;
constexpr std::size_t kSegmentsKept = 1 << 16;

std::int64_t Saturated(std::int64_t a, std::int64_t b)
{
    std::int64_t sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? std::numeric_limits<std::int64_t>::max() : sum;
}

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

// The audio samples that a packet asks the decoder to drop at its start and
// at its end, as microseconds.
void SkippedSamples(const AVPacket& packet, int sampleRate, std::int64_t& atStart, std::int64_t& atEnd)
{
    atStart = atEnd = 0;
    std::size_t size = 0;
    const std::uint8_t* data = av_packet_get_side_data(&packet, AV_PKT_DATA_SKIP_SAMPLES, &size);
    if (data == nullptr || size < 8 || sampleRate <= 0)
        return;
    atStart = av_rescale(AV_RL32(data), AV_TIME_BASE, sampleRate);
    atEnd = av_rescale(AV_RL32(data + 4), AV_TIME_BASE, sampleRate);
}

} // namespace

StampCollector::StampCollector(const AVFormatContext& context, int videoIndex, bool followDiscontinuities)
    : streams_(context.nb_streams), videoIndex_(videoIndex), followDiscontinuities_(followDiscontinuities)
{
    for (unsigned i = 0; i < context.nb_streams; ++i) {
        const AVStream& stream = *context.streams[i];
        Stream& times = streams_[i];
        times.isAudio = stream.codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
        times.kept = times.isAudio || static_cast<int>(i) == videoIndex;
        times.sampleRate = stream.codecpar->sample_rate;
        times.timeBase = stream.time_base;
    }
}

void StampCollector::Add(const AVPacket& packet)
{
    // Streams found while reading are beyond the table; they are not among
    // the ones the probe reports, nor encoded.
    if (packet.stream_index < 0 || static_cast<std::size_t>(packet.stream_index) >= streams_.size())
        return;
    Stream& stream = streams_[static_cast<std::size_t>(packet.stream_index)];
    if (!stream.kept)
        return;
    if (packet.stream_index == videoIndex_ && packet.size > 0)
        ++videoPackets_;
    if (packet.flags & AV_PKT_FLAG_DISCARD)
        return;
    std::int64_t start = 0;
    if (!ToMicroseconds(packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts, stream.timeBase, start))
        return;
    std::int64_t length = 0;
    if (!ToMicroseconds(packet.duration, stream.timeBase, length) || length < 0 || length > kLongestPacket)
        length = 0;
    std::int64_t end = start + length;
    if (stream.isAudio) {
        std::int64_t skipAtStart = 0;
        std::int64_t skipAtEnd = 0;
        SkippedSamples(packet, stream.sampleRate, skipAtStart, skipAtEnd);
        if (length > 0 && skipAtStart + skipAtEnd >= length)
            return; // priming: nothing of it is heard
        start += std::min(skipAtStart, length);
        end -= std::min(skipAtEnd, length);
    }
    std::int64_t order = start;
    const bool orderIsDecoding = ToMicroseconds(packet.dts, stream.timeBase, order);
    AddTimes(stream, start, std::max(start, end), order, orderIsDecoding);
}

void StampCollector::AddTimes(Stream& stream, std::int64_t start, std::int64_t end, std::int64_t order,
                              bool orderIsDecoding)
{
    const bool skipped = std::exchange(stream.skipped, false);
    if (!stream.started) {
        stream.started = true;
        stream.segmentStart = start;
        stream.segmentEnd = end;
        stream.last = order;
        stream.segments = 1;
        return;
    }
    const bool back = orderIsDecoding ? order < stream.last : order < stream.last - kReorderedStep;
    const bool leap = !skipped && order > stream.last + kLeap;
    if (followDiscontinuities_ && (back || leap)) {
        if (stream.closed.size() < kSegmentsKept)
            stream.closed.emplace_back(stream.segmentStart, stream.segmentEnd);
        stream.finished = Saturated(stream.finished, stream.segmentEnd - stream.segmentStart);
        stream.segmentStart = start;
        stream.segmentEnd = end;
        stream.last = order;
        ++stream.segments;
        return;
    }
    stream.segmentStart = std::min(stream.segmentStart, start);
    stream.segmentEnd = std::max(stream.segmentEnd, end);
    stream.last = std::max(stream.last, order);
}

void StampCollector::SkipContinuousStretch()
{
    for (Stream& stream : streams_)
        stream.skipped = true;
}

std::int64_t StampCollector::Microseconds() const
{
    bool joined = false;
    std::int64_t longest = 0;
    std::int64_t earliest = std::numeric_limits<std::int64_t>::max();
    std::int64_t latest = std::numeric_limits<std::int64_t>::min();
    for (const Stream& stream : streams_) {
        if (!stream.kept || !stream.started)
            continue;
        joined = joined || stream.segments > 1;
        longest = std::max(longest, Saturated(stream.finished, stream.segmentEnd - stream.segmentStart));
        earliest = std::min(earliest, stream.segmentStart);
        latest = std::max(latest, stream.segmentEnd);
    }
    if (latest < earliest)
        return 0;
    // Joined files are timed segment by segment; a continuous one from the
    // first stream to start to the last to end, as the encoder plays it.
    if (!joined)
        return std::max(longest, latest - earliest);
    return std::max(longest, SegmentBySegment());
}

std::int64_t StampCollector::VideoEndMicroseconds() const
{
    std::int64_t earliest = std::numeric_limits<std::int64_t>::max();
    for (const Stream& stream : streams_) {
        if (!stream.kept || !stream.started)
            continue;
        if (stream.segments > 1)
            return 0;
        earliest = std::min(earliest, stream.segmentStart);
    }
    if (videoIndex_ < 0 || static_cast<std::size_t>(videoIndex_) >= streams_.size())
        return 0;
    const Stream& video = streams_[static_cast<std::size_t>(videoIndex_)];
    return video.started ? std::max<std::int64_t>(0, video.segmentEnd - earliest) : 0;
}

// The segments of a joined file, each from the earliest start to the latest
// end of its streams: a segment's audio may start before its video and its
// video end after its audio. Only where every stream has the same segments.
std::int64_t StampCollector::SegmentBySegment() const
{
    std::vector<std::pair<std::int64_t, std::int64_t>> segments;
    bool first = true;
    for (const Stream& stream : streams_) {
        if (!stream.kept || !stream.started)
            continue;
        if (stream.closed.size() + 1 != static_cast<std::size_t>(stream.segments))
            return 0;
        std::vector<std::pair<std::int64_t, std::int64_t>> own = stream.closed;
        own.emplace_back(stream.segmentStart, stream.segmentEnd);
        if (first) {
            segments = std::move(own);
            first = false;
            continue;
        }
        if (own.size() != segments.size())
            return 0;
        for (std::size_t i = 0; i < own.size(); ++i)
            segments[i] = {std::min(segments[i].first, own[i].first), std::max(segments[i].second, own[i].second)};
    }
    std::int64_t total = 0;
    for (const auto& [start, end] : segments)
        total = Saturated(total, end - start);
    return total;
}

int StampCollector::VideoSegments() const
{
    return videoIndex_ >= 0 && static_cast<std::size_t>(videoIndex_) < streams_.size()
               ? streams_[static_cast<std::size_t>(videoIndex_)].segments
               : 0;
}

TimestampScan ScanTimestamps(AVFormatContext& context, BoundedInput& input, int videoIndex,
                             bool followDiscontinuities)
{
    StampCollector collector(context, videoIndex, followDiscontinuities);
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
        collector.Add(*packet);
        av_packet_unref(packet);
        input.Progressed();
    }
    av_packet_free(&packet);
    scan.microseconds = collector.Microseconds();
    scan.videoEnd = collector.VideoEndMicroseconds();
    scan.videoPackets = collector.VideoPackets();
    scan.segments = collector.VideoSegments();
    return scan;
}

} // namespace zorbex::media
