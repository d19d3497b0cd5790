#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <unistd.h>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
}

#include "media/media_info.h"

namespace zorbex::media {

namespace {

// The demuxers of video containers. Others (playlists, concatenation lists,
// image sequences, text art) would open further files or guess a video where
// there is none.
constexpr const char* kVideoContainers =
    "mpeg,mpegts,mpegvideo,matroska,webm,mov,mp4,avi,asf,flv,ogg,dv,nut,mxf,rm,m4v,h264,hevc,"
    "yuv4mpegpipe,wtv";

[[noreturn]] void Fail(const std::filesystem::path& path, const std::string& cause)
{
    throw MediaError(path.string() + ": " + cause);
}

std::string LibraryErrorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// The library writes its own diagnostics to standard error; the caller gets
// one MediaError instead, so they are turned off once for the process.
void SilenceLibraryLog()
{
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

// The causes that the library would only give as a code, checked before it
// sees the file: missing, a folder, not readable, empty.
void CheckReadableFile(const std::filesystem::path& path)
{
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found)
        Fail(path, "no such file");
    if (error)
        Fail(path, error.message());
    if (status.type() == std::filesystem::file_type::directory)
        Fail(path, "is a folder, not a video file");
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        Fail(path, std::strerror(errno));
    ::close(fd);
    if (status.type() == std::filesystem::file_type::regular && std::filesystem::file_size(path, error) == 0 && !error)
        Fail(path, "the file is empty");
}

struct ContextCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
using Context = std::unique_ptr<AVFormatContext, ContextCloser>;

Context Open(const std::filesystem::path& path)
{
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", kVideoContainers, 0);
    // "file:" keeps a name such as "a:b.mkv" or "pipe:1" from being read as
    // another protocol.
    const std::string url = "file:" + path.string();
    AVFormatContext* raw = nullptr;
    const int result = avformat_open_input(&raw, url.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (result == AVERROR_INVALIDDATA || result == AVERROR(EINVAL))
        Fail(path, "not a video file that can be read (damaged, truncated or of an unknown kind)");
    if (result < 0)
        Fail(path, LibraryErrorText(result));
    Context context(raw);
    const int info = avformat_find_stream_info(context.get(), nullptr);
    if (info < 0)
        Fail(path, "its streams cannot be read (" + LibraryErrorText(info) + ")");
    return context;
}

std::optional<std::string> Tag(const AVDictionary* tags, const char* key)
{
    const AVDictionaryEntry* entry = av_dict_get(tags, key, nullptr, 0);
    if (entry == nullptr || entry->value == nullptr || *entry->value == '\0')
        return std::nullopt;
    return std::string(entry->value);
}

TrackInfo Track(const AVStream& stream)
{
    TrackInfo track;
    track.codec = avcodec_get_name(stream.codecpar->codec_id);
    track.language = Tag(stream.metadata, "language");
    if (track.language == "und")
        track.language.reset();
    if (stream.codecpar->bit_rate > 0)
        track.bitRate = stream.codecpar->bit_rate;
    return track;
}

Rational FrameRateOf(const AVStream& stream)
{
    for (const AVRational rate : {stream.avg_frame_rate, stream.r_frame_rate})
        if (rate.num > 0 && rate.den > 0)
            return {rate.num, rate.den};
    return {0, 1};
}

std::int64_t DurationOf(const AVFormatContext& context, const AVStream& video)
{
    if (context.duration != AV_NOPTS_VALUE && context.duration > 0)
        return context.duration;
    if (video.duration != AV_NOPTS_VALUE && video.duration > 0)
        return av_rescale_q(video.duration, video.time_base, AVRational{1, AV_TIME_BASE});
    return 0;
}

// A file cut short after its header still states its streams and running
// time; it is told apart by holding no picture at all. The first video packet
// normally comes within the first few packets.
bool HoldsVideoData(AVFormatContext& context, int videoIndex)
{
    constexpr int kPacketsToLookAt = 2000;
    AVPacket* packet = av_packet_alloc();
    bool found = false;
    for (int i = 0; i < kPacketsToLookAt && !found && packet != nullptr; ++i) {
        if (av_read_frame(&context, packet) < 0)
            break;
        found = packet->stream_index == videoIndex && packet->size > 0;
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    return found;
}

} // namespace

MediaInfo ProbeMedia(const std::filesystem::path& path)
{
    SilenceLibraryLog();
    CheckReadableFile(path);
    Context context = Open(path);

    MediaInfo info;
    info.path = path;
    info.container = context->iformat->name;
    const AVStream* video = nullptr;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVStream& stream = *context->streams[i];
        switch (stream.codecpar->codec_type) {
        case AVMEDIA_TYPE_VIDEO:
            // A cover picture is a video stream of one frame, not the film.
            if (video == nullptr && !(stream.disposition & AV_DISPOSITION_ATTACHED_PIC))
                video = &stream;
            break;
        case AVMEDIA_TYPE_AUDIO:
            info.audio.push_back(Track(stream));
            break;
        case AVMEDIA_TYPE_SUBTITLE:
            info.subtitles.push_back(Track(stream));
            break;
        default:
            break;
        }
    }
    if (video == nullptr)
        Fail(path, "no video stream");
    info.videoCodec = avcodec_get_name(video->codecpar->codec_id);
    info.width = video->codecpar->width;
    info.height = video->codecpar->height;
    info.frameRate = FrameRateOf(*video);
    info.durationMicroseconds = DurationOf(*context, *video);
    if (info.durationMicroseconds <= 0)
        Fail(path, "no known running time");
    if (!HoldsVideoData(*context, video->index))
        Fail(path, "holds no picture data (the file is cut short or damaged)");
    return info;
}

} // namespace zorbex::media
