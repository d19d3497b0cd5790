#include "media/field_measure.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/pixdesc.h>
}

namespace zorbex::media {

namespace {

// Codecs that carry interlaced pictures; the others (VP8, VP9, AV1, Theora…)
// only ever hold whole frames, and are not decoded for nothing.
bool MayCarryFields(AVCodecID codec)
{
    switch (codec) {
    case AV_CODEC_ID_DVVIDEO:
    case AV_CODEC_ID_MPEG2VIDEO:
    case AV_CODEC_ID_H264:
    case AV_CODEC_ID_HEVC:
    case AV_CODEC_ID_MPEG4:
    case AV_CODEC_ID_MJPEG:
    case AV_CODEC_ID_RAWVIDEO:
    case AV_CODEC_ID_PRORES:
    case AV_CODEC_ID_DNXHD:
    case AV_CODEC_ID_FFV1:
    case AV_CODEC_ID_HUFFYUV:
    case AV_CODEC_ID_FFVHUFF:
    case AV_CODEC_ID_VC1:
    case AV_CODEC_ID_UTVIDEO:
        return true;
    default:
        return false;
    }
}

// Pixel formats whose first plane is 8-bit luma, one byte a pixel.
bool HasEightBitLuma(int format)
{
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(format));
    if (descriptor == nullptr || descriptor->nb_components == 0)
        return false;
    if ((descriptor->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_BITSTREAM |
                              AV_PIX_FMT_FLAG_HWACCEL)) != 0)
        return false;
    const AVComponentDescriptor& luma = descriptor->comp[0];
    return luma.plane == 0 && luma.depth == 8 && luma.step == 1 && luma.shift == 0;
}

// Three places spread over the title, each this many frames long: enough for
// a clear majority, a small share of the work of an encode.
constexpr int kPlaces = 3;
constexpr int kFramesPerPlace = 24;
// What one place may read before it is given up: damaged data that decodes to
// nothing is not searched for long.
constexpr int kPacketsPerPlace = 400;
constexpr std::int64_t kBytesToMeasure = 96LL << 20;

// How far one weave must comb beyond another to count as a vote.
constexpr double kOrderMargin = 1.15;
constexpr double kProgressiveMargin = 1.5;

// Combing of the lines of one parity of `lines` against the lines of the
// other parity of `between`, which sit between them: the difference of each
// pixel from the mean of the pixels above and below it, over every other
// column (enough to see combing, half the work).
double Combing(const std::uint8_t* lines, const std::uint8_t* between, int parity, int width, int height, int stride)
{
    std::int64_t sum = 0;
    for (int y = 2 + parity; y + 2 < height; y += 2) {
        const std::uint8_t* above = lines + static_cast<std::ptrdiff_t>(y - 1) * stride;
        const std::uint8_t* below = lines + static_cast<std::ptrdiff_t>(y + 1) * stride;
        const std::uint8_t* middle = between + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < width; x += 2)
            sum += std::abs(int{above[x]} + int{below[x]} - 2 * int{middle[x]});
    }
    return static_cast<double>(sum);
}

struct Plane {
    std::vector<std::uint8_t> bytes;
    int width = 0;
    int height = 0;
};

struct CodecCloser {
    void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
};
struct FrameCloser {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketCloser {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

} // namespace

FieldEvidence EvidenceOf(const std::uint8_t* previous, const std::uint8_t* current, const std::uint8_t* next,
                         int width, int height, int stride)
{
    // Odd lines are the bottom field. Shown top first, the previous frame's
    // bottom field comes just before this top field, and the next frame's
    // top field just after this bottom field: woven so, they comb no more
    // than the frame's own fields. Shown bottom first, the other way round.
    FieldEvidence evidence;
    evidence.ownFields = Combing(current, current, 1, width, height, stride) +
                         Combing(current, current, 0, width, height, stride);
    evidence.topFirst = Combing(current, previous, 1, width, height, stride) +
                        Combing(current, next, 0, width, height, stride);
    evidence.bottomFirst = Combing(current, next, 1, width, height, stride) +
                           Combing(current, previous, 0, width, height, stride);
    return evidence;
}

FieldOrder JudgeFieldEvidence(const std::vector<FieldEvidence>& frames)
{
    int top = 0;
    int bottom = 0;
    int progressive = 0;
    for (const FieldEvidence& frame : frames) {
        if (frame.topFirst * kOrderMargin < frame.bottomFirst)
            ++top;
        else if (frame.bottomFirst * kOrderMargin < frame.topFirst)
            ++bottom;
        else if (frame.ownFields * kProgressiveMargin < std::min(frame.topFirst, frame.bottomFirst))
            ++progressive;
    }
    const int voted = top + bottom + progressive;
    // A third of the frames at least must show movement that tells.
    if (voted < 3 || voted * 3 < static_cast<int>(frames.size()))
        return FieldOrder::Unknown;
    if (progressive * 2 > voted)
        return FieldOrder::Progressive;
    if (top > 2 * bottom && top * 2 >= voted)
        return FieldOrder::TopFirst;
    if (bottom > 2 * top && bottom * 2 >= voted)
        return FieldOrder::BottomFirst;
    return FieldOrder::Unknown;
}

FieldOrder MeasureFieldOrder(AVFormatContext& context, BoundedInput& input, int videoIndex,
                             std::int64_t durationMicroseconds)
{
    if (videoIndex < 0 || static_cast<unsigned>(videoIndex) >= context.nb_streams)
        return FieldOrder::Unknown;
    AVStream& stream = *context.streams[videoIndex];
    if (!MayCarryFields(stream.codecpar->codec_id))
        return FieldOrder::Unknown;
    const AVCodec* decoder = avcodec_find_decoder(stream.codecpar->codec_id);
    if (decoder == nullptr)
        return FieldOrder::Unknown;
    std::unique_ptr<AVCodecContext, CodecCloser> codec(avcodec_alloc_context3(decoder));
    std::unique_ptr<AVFrame, FrameCloser> frame(av_frame_alloc());
    std::unique_ptr<AVPacket, PacketCloser> packet(av_packet_alloc());
    if (!codec || !frame || !packet || avcodec_parameters_to_context(codec.get(), stream.codecpar) < 0)
        return FieldOrder::Unknown;
    codec->thread_count = 1;
    if (avcodec_open2(codec.get(), decoder, nullptr) < 0)
        return FieldOrder::Unknown;
    input.LimitFurtherReading(kBytesToMeasure);

    std::vector<FieldEvidence> evidence;
    for (int place = 0; place < kPlaces; ++place) {
        // At a sixth, a half and five sixths of the title; a short one from its start.
        const std::int64_t at = durationMicroseconds > 6'000'000 ? durationMicroseconds * (1 + 2 * place) / 6 : 0;
        if (place > 0 && at == 0)
            break;
        const std::int64_t target = av_rescale_q(at, AVRational{1, AV_TIME_BASE}, stream.time_base);
        if (av_seek_frame(&context, videoIndex, target, AVSEEK_FLAG_BACKWARD) < 0 && place > 0)
            break;
        avcodec_flush_buffers(codec.get());
        std::array<Plane, 3> window; // the last three frames decoded, oldest first
        int decoded = 0;
        for (int packets = 0; packets < kPacketsPerPlace && decoded < kFramesPerPlace; ++packets) {
            if (av_read_frame(&context, packet.get()) < 0)
                break;
            input.Progressed();
            const bool ours = packet->stream_index == videoIndex;
            const int sent = ours ? avcodec_send_packet(codec.get(), packet.get()) : -1;
            av_packet_unref(packet.get());
            if (sent < 0)
                continue;
            while (decoded < kFramesPerPlace && avcodec_receive_frame(codec.get(), frame.get()) == 0) {
                const int width = frame->width;
                const int height = frame->height;
                if (HasEightBitLuma(frame->format) && width >= 16 && height >= 16 && frame->linesize[0] >= width) {
                    std::rotate(window.begin(), window.begin() + 1, window.end());
                    Plane& newest = window.back();
                    newest.width = width;
                    newest.height = height;
                    newest.bytes.resize(static_cast<std::size_t>(width) * height);
                    for (int y = 0; y < height; ++y)
                        std::copy_n(frame->data[0] + static_cast<std::ptrdiff_t>(y) * frame->linesize[0], width,
                                    newest.bytes.begin() + static_cast<std::ptrdiff_t>(y) * width);
                    ++decoded;
                    const Plane& first = window.front();
                    const Plane& middle = window[1];
                    if (decoded >= 3 && first.width == width && middle.width == width && first.height == height &&
                        middle.height == height)
                        evidence.push_back(EvidenceOf(first.bytes.data(), middle.bytes.data(), newest.bytes.data(),
                                                      width, height, width));
                }
                av_frame_unref(frame.get());
            }
        }
        if (input.RanOutOfTime() || input.RanOutOfBytes())
            break;
    }
    return JudgeFieldEvidence(evidence);
}

} // namespace zorbex::media
