/*
 * Reads packets through libavformat from chosen byte positions. BoundedInput is given a byte
 * allowance before each pass and set back to zero after it. ReadPacketsUntil feeds a
 * StampCollector until a packet starts past a byte limit. VideoStampAt seeks by byte and takes the
 * first usable video time stamp.
 */
#include "media/stamp_windows.h"

namespace zorbex::media {

namespace {

// Frees the packet on every way out of a function; av_packet_alloc can give null, which each
// caller checks.
struct PacketHolder {
    AVPacket* packet = av_packet_alloc();
    ~PacketHolder() { av_packet_free(&packet); }
};

} // namespace

bool SeekToByte(AVFormatContext& context, std::int64_t position)
{
    return av_seek_frame(&context, -1, position, AVSEEK_FLAG_BYTE) >= 0;
}

bool ReadPacketsUntil(AVFormatContext& context, BoundedInput& input, StampCollector& collector,
                      std::int64_t endPosition, std::int64_t allowance)
{
    PacketHolder holder;
    if (holder.packet == nullptr)
        return false;
    input.LimitFurtherReading(allowance);
    bool reachedTheEnd = false;
    while (true) {
        const int result = av_read_frame(&context, holder.packet);
        if (result < 0) {
            // Only AVERROR_EOF counts as the end; another read error, or a stop at endPosition,
            // returns false.
            reachedTheEnd = result == AVERROR_EOF;
            break;
        }
        // The first packet at or past endPosition is read but not given to the collector.
        const bool beyond = holder.packet->pos >= endPosition;
        if (!beyond)
            collector.Add(*holder.packet);
        av_packet_unref(holder.packet);
        input.Progressed();
        if (beyond)
            break;
    }
    input.LimitFurtherReading(0);
    return reachedTheEnd;
}

std::optional<StampAt> VideoStampAt(AVFormatContext& context, BoundedInput& input, int videoIndex,
                                    std::int64_t position, std::int64_t allowance)
{
    if (!SeekToByte(context, position))
        return std::nullopt;
    PacketHolder holder;
    if (holder.packet == nullptr)
        return std::nullopt;
    const AVRational timeBase = context.streams[videoIndex]->time_base;
    std::optional<StampAt> found;
    input.LimitFurtherReading(allowance);
    while (!found && av_read_frame(&context, holder.packet) >= 0) {
        const AVPacket& packet = *holder.packet;
        // The decoding stamp is preferred, and the presentation stamp is taken when it is absent.
        const std::int64_t stamp = packet.dts != AV_NOPTS_VALUE ? packet.dts : packet.pts;
        // Packets of other streams, or without any stamp, are skipped and reading goes on; a
        // non-positive time base cannot be rescaled.
        if (packet.stream_index == videoIndex && stamp != AV_NOPTS_VALUE && timeBase.num > 0 && timeBase.den > 0) {
            // A negative packet position means unknown, so the seek position is given. With time
            // base 1/90000, a stamp of 90,000 becomes 1,000,000 µs.
            found = StampAt{packet.pos >= 0 ? packet.pos : position,
                            av_rescale_q(stamp, timeBase, AVRational{1, AV_TIME_BASE})};
            input.Progressed();
        }
        av_packet_unref(holder.packet);
    }
    input.LimitFurtherReading(0);
    return found;
}

} // namespace zorbex::media
