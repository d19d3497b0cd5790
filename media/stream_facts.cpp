#include "media/stream_facts.h"

#include <cmath>

extern "C" {
#include <libavutil/display.h>
}

namespace zorbex::media {

namespace {

const std::int32_t* DisplayMatrixOf(const AVStream& stream)
{
#if LIBAVFORMAT_VERSION_MAJOR >= 61
    const AVPacketSideData* data = av_packet_side_data_get(stream.codecpar->coded_side_data,
                                                           stream.codecpar->nb_coded_side_data,
                                                           AV_PKT_DATA_DISPLAYMATRIX);
    if (data == nullptr || data->size < 9 * sizeof(std::int32_t))
        return nullptr;
    return reinterpret_cast<const std::int32_t*>(data->data);
#else
    size_t size = 0;
    const std::uint8_t* data = av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (data == nullptr || size < 9 * sizeof(std::int32_t))
        return nullptr;
    return reinterpret_cast<const std::int32_t*>(data);
#endif
}

FieldOrder FieldOrderOf(AVFieldOrder order)
{
    // The first letter is the field shown first, as ffmpeg itself writes
    // them (TB for a top-first encode, BT for bottom-first) and as the
    // containers give them back, whatever the library's comments say.
    switch (order) {
    case AV_FIELD_PROGRESSIVE: return FieldOrder::Progressive;
    case AV_FIELD_TT:
    case AV_FIELD_TB: return FieldOrder::TopFirst;
    case AV_FIELD_BB:
    case AV_FIELD_BT: return FieldOrder::BottomFirst;
    default: return FieldOrder::Unknown;
    }
}

} // namespace

int RotationOfDisplayMatrix(const std::int32_t matrix[9])
{
    // The library gives the turn counterclockwise; players turn the picture
    // the other way round to show it upright.
    const double counterclockwise = av_display_rotation_get(matrix);
    if (std::isnan(counterclockwise))
        return 0;
    const long quarters = std::lround(-counterclockwise / 90.0);
    const double off = std::abs(-counterclockwise - static_cast<double>(quarters) * 90.0);
    if (off > 1.0)
        return 0;
    return static_cast<int>(((quarters % 4) + 4) % 4) * 90;
}

void ReadPictureFacts(const AVStream& video, MediaInfo& info)
{
    AVRational shape = video.sample_aspect_ratio;
    if (shape.num <= 0 || shape.den <= 0)
        shape = video.codecpar->sample_aspect_ratio;
    if (shape.num > 0 && shape.den > 0) {
        av_reduce(&shape.num, &shape.den, shape.num, shape.den, 1 << 20);
        info.sampleAspect = {shape.num, shape.den};
    }
    if (const std::int32_t* matrix = DisplayMatrixOf(video))
        info.rotation = RotationOfDisplayMatrix(matrix);
    info.fieldOrder = FieldOrderOf(video.codecpar->field_order);
}

void ReadTrackFacts(const AVStream& stream, TrackInfo& track)
{
    track.channels = stream.codecpar->ch_layout.nb_channels;
    track.isDefault = (stream.disposition & AV_DISPOSITION_DEFAULT) != 0;
}

} // namespace zorbex::media
