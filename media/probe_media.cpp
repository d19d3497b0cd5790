#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <cstdio>
#include <memory>
#include <mutex>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
}

#include "media/bounded_input.h"
#include "media/chapter_marks.h"
#include "media/field_measure.h"
#include "media/media_info.h"
#include "media/regular_file.h"
#include "media/stream_facts.h"
#include "media/joined_stream_scan.h"
#include "media/tail_check.h"
#include "media/time_out_cause.h"
#include "media/timestamp_scan.h"

namespace zorbex::media {

namespace {

// The demuxers of video containers. Others (playlists, concatenation lists,
// image sequences, text art) would open further files or guess a video where
// there is none.
constexpr const char* kVideoContainers =
    "mpeg,mpegts,mpegvideo,matroska,webm,mov,mp4,avi,asf,flv,ogg,dv,nut,mxf,rm,m4v,yuv4mpegpipe,wtv";
// Raw H.264 and HEVC streams are left out: their frame rate is often not
// stated, so their running time cannot be known.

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

struct ContextCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
using Context = std::unique_ptr<AVFormatContext, ContextCloser>;

// How much the library may read to recognise a file and its streams. A real
// file shows its streams within a few megabytes; junk after a valid header
// would otherwise be searched to its end.
constexpr std::int64_t kBytesToRecognise = 64LL << 20;

[[noreturn]] void GiveUp(const std::filesystem::path& path, const BoundedInput& input, const ProbeLimits& limits,
                         const char* doing)
{
    if (input.RanOutOfBytes())
        Fail(path, "gave up after reading " + std::to_string(kBytesToRecognise >> 20) + " MB " + doing +
                       " (damaged, or padded with data that is no video)");
    // The figures of the stall alone: what came before it was read well.
    Fail(path, TimeOutCause({input.BytesSinceProgress(), input.Size(), input.SinceProgress(),
                             input.TimeInReadsSinceProgress()},
                            limits.timeBudget, doing));
}

Context Open(const std::filesystem::path& path, BoundedInput& input, const ProbeLimits& limits)
{
    AVFormatContext* raw = avformat_alloc_context();
    if (raw == nullptr)
        throw std::bad_alloc();
    raw->pb = input.Context();
    raw->flags |= AVFMT_FLAG_CUSTOM_IO;
    raw->interrupt_callback = input.InterruptCallback();
    AVDictionary* options = nullptr;
    // The file is read through `input` alone; nothing it names is opened.
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", kVideoContainers, 0);
    input.LimitFurtherReading(kBytesToRecognise);
    // The name is passed only for the library's guess by extension.
    const int result = avformat_open_input(&raw, path.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (input.RanOutOfTime() || input.RanOutOfBytes())
        GiveUp(path, input, limits, "trying to recognise the file");
    if (result == AVERROR_INVALIDDATA || result == AVERROR(EINVAL))
        Fail(path, "not a video file that can be read (damaged, truncated or of an unknown kind)");
    if (result < 0)
        Fail(path, LibraryErrorText(result));
    Context context(raw);
    const int info = avformat_find_stream_info(context.get(), nullptr);
    if (input.RanOutOfTime() || input.RanOutOfBytes())
        GiveUp(path, input, limits, "looking for the file's streams");
    if (info < 0)
        Fail(path, "its streams cannot be read (" + LibraryErrorText(info) + ")");
    input.LimitFurtherReading(0);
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
    ReadTrackFacts(stream, track);
    return track;
}

Rational FrameRateOf(const AVStream& stream)
{
    for (const AVRational rate : {stream.avg_frame_rate, stream.r_frame_rate})
        if (rate.num > 0 && rate.den > 0)
            return {rate.num, rate.den};
    return {0, 1};
}

// A file cut short after its header still states its streams and running
// time; it is told apart by holding no picture at all.
constexpr const char* kNoPictures = "holds no picture data (the file is cut short or damaged)";

// The running time that the container states, and whether it can be
// believed: the library's guess from the bit rate cannot, nor a time beyond
// any title's.
struct StatedDuration {
    std::int64_t microseconds = 0;
    bool trusted = false;
};

StatedDuration StatedDurationOf(const AVFormatContext& context, const AVStream& video)
{
    StatedDuration stated;
    if (context.duration != AV_NOPTS_VALUE && context.duration > 0)
        stated.microseconds = context.duration;
    else if (video.duration != AV_NOPTS_VALUE && video.duration > 0)
        stated.microseconds = av_rescale_q_rnd(video.duration, video.time_base, AVRational{1, AV_TIME_BASE},
                                               static_cast<AVRounding>(AV_ROUND_UP | AV_ROUND_PASS_MINMAX));
    stated.trusted = stated.microseconds > 0 && stated.microseconds <= kMaxTitleSeconds * 1'000'000 &&
                     context.duration_estimation_method != AVFMT_DURATION_FROM_BITRATE;
    return stated;
}

bool IsOneOf(const char* name, std::initializer_list<const char*> names)
{
    for (const char* candidate : names)
        if (std::string_view(name) == candidate)
            return true;
    return false;
}

std::string HoursText(std::int64_t microseconds)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(microseconds) / 3.6e9);
    return text;
}

// The differences between a stated running time and the time stamps that are
// taken as the same: a last picture shown a little longer, rounding.
std::int64_t Tolerance(std::int64_t microseconds) { return std::max<std::int64_t>(1'000'000, microseconds / 100); }

// A large file with a believable stated running time: rather than reading it
// whole, the stamps at its two ends are read and compared with the stated
// time. A header written before the end was known (or written wrongly) is
// caught there; where the stamps disagree, they win, as they are what the
// encoder plays. Where the end shows no picture (a file padded or damaged
// at its end), nothing is learnt there and the caller reads the whole file.
std::optional<std::int64_t> CheckedAtBothEnds(const std::filesystem::path& path, AVFormatContext& context,
                                              BoundedInput& input, const ProbeLimits& limits, const AVStream& video,
                                              const StatedDuration& stated, std::int64_t& videoEnd)
{
    // These containers' packets are found through their index, not by where
    // a seek lands: an AVI's packets carry no time stamps of their own, and
    // Matroska entered at a byte within a cluster resyncs from its start.
    const std::string_view name = context.iformat->name;
    const bool byIndex = name.starts_with("mov") || name == "avi" || name.starts_with("matroska");
    const TailStamps ends = ReadStampsAtBothEnds(context, input, video.index, byIndex);
    if (input.RanOutOfTime())
        GiveUp(path, input, limits,
               "waiting for the next packet while reading the time stamps at the start and end of the file");
    if (ends.videoPackets == 0)
        Fail(path, kNoPictures);
    if (!ends.reachedTheEnd)
        return std::nullopt;
    videoEnd = ends.videoEnd;
    const std::int64_t difference = ends.microseconds - stated.microseconds;
    if (difference > Tolerance(stated.microseconds) || -difference > Tolerance(stated.microseconds)) {
        if (ends.microseconds > kMaxTitleSeconds * 1'000'000)
            Fail(path, "runs " + HoursText(ends.microseconds) + " h by its time stamps; a title of more than " +
                           std::to_string(kMaxTitleSeconds / 3600) + " h is not taken");
        return ends.microseconds;
    }
    return std::max(stated.microseconds, ends.microseconds);
}

// A file that grew while it was read is still being written: its running
// time is that of the part written so far.
void RefuseIfChanged(const std::filesystem::path& path, const RegularFile& file)
{
    if (const FileState now = file.Now(); now != file.Opened())
        Fail(path, StillBeingWritten(file.Opened(), now));
}

MediaInfo ProbeOpenedFile(const std::filesystem::path& path, const RegularFile& file, const ProbeLimits& limits)
{
    BoundedInput input(file.Descriptor(), file.Size(), limits.timeBudget);
    Context context = Open(path, input, limits);

    MediaInfo info;
    info.path = path;
    info.container = context->iformat->name;
    info.sizeAtProbe = file.Opened().size;
    info.modifiedAtProbeNanoseconds = file.Opened().modifiedNanoseconds;
    // Kept to the running time once that is known (ProbeMedia).
    info.chapters = ReadChapterMarks(*context);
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
    ReadPictureFacts(*video, info);

    const StatedDuration stated = StatedDurationOf(*context, *video);
    // Program and transport streams are joined as they are (VOB files), and
    // the library times them by their first and last stamps only.
    const bool joinable = IsOneOf(info.container.c_str(), {"mpeg", "mpegts"});
    // An elementary stream states no time: its pictures are counted.
    const bool elementary = IsOneOf(info.container.c_str(), {"mpegvideo"});
    const bool scanWhole = !stated.trusted || elementary || file.Size() <= limits.bytesAlwaysScanned;

    std::unique_ptr<BoundedInput> rereading;
    Context whole;
    if (!joinable && !scanWhole) {
        std::int64_t videoEnd = 0;
        if (const auto checked = CheckedAtBothEnds(path, *context, input, limits, *video, stated, videoEnd)) {
            info.durationMicroseconds = *checked;
            info.videoEndMicroseconds = std::min(videoEnd, *checked);
            return info;
        }
        // The stated time is not taken on trust when its end cannot be seen:
        // a header that understates and a padded end together would
        // otherwise plan a film at a fraction of its length. The file is
        // opened again, as not every container seeks back to its start, and
        // read whole, for as long as its packets keep coming.
        rereading = std::make_unique<BoundedInput>(file.Descriptor(), file.Size(), limits.timeBudget);
        whole = Open(path, *rereading, limits);
    }
    AVFormatContext& scanned = whole ? *whole : *context;
    BoundedInput& reading = rereading ? *rereading : input;

    const TimestampScan scan = joinable ? ScanJoinedStream(scanned, reading, video->index)
                                        : ScanTimestamps(scanned, reading, video->index, false);
    if (reading.RanOutOfTime())
        GiveUp(path, reading, limits,
               "waiting for the next packet while reading the time stamps to find the running time");
    if (scan.videoPackets == 0)
        Fail(path, kNoPictures);
    if (!scan.complete && !stated.trusted)
        Fail(path, "its time stamps cannot be read to the end, and the running time it states cannot be trusted");
    std::int64_t duration = scan.microseconds;
    if (elementary && info.frameRate.numerator > 0)
        duration = std::max(duration, av_rescale(scan.videoPackets, std::int64_t{info.frameRate.denominator} * AV_TIME_BASE,
                                                 info.frameRate.numerator));
    // A believable stated time is kept where the stamps show a little less (a
    // last picture shown longer than one frame), but not beyond what the
    // stamps of the whole file show (a header written before the end was
    // known), nor where they show files joined together.
    const std::int64_t slack = Tolerance(duration);
    const bool beyondTheStamps = scan.complete && stated.microseconds > duration + slack;
    if (stated.trusted && scan.segments <= 1 && !beyondTheStamps)
        duration = std::max(duration, stated.microseconds);
    if (duration <= 0)
        Fail(path, stated.microseconds > 0 ? "no running time that can be trusted: the file states " +
                                                 HoursText(stated.microseconds) + " h, its time stamps show none"
                                           : std::string("no known running time"));
    if (duration > kMaxTitleSeconds * 1'000'000)
        Fail(path, "runs " + HoursText(duration) + " h by its time stamps; a title of more than " +
                       std::to_string(kMaxTitleSeconds / 3600) + " h is not taken");
    info.durationMicroseconds = duration;
    info.videoEndMicroseconds = std::min(scan.videoEnd, duration);
    return info;
}

constexpr double kMostFramesWithFields = 30.5;

// A stream that states no field order has its pictures measured: a
// camcorder's DV file states none, yet its fields are shown bottom first.
// The file is opened afresh, as the reading above may have gone to its end.
void MeasureUnstatedFields(const std::filesystem::path& path, const RegularFile& file, const ProbeLimits& limits,
                           MediaInfo& info)
{
    if (info.fieldOrder != FieldOrder::Unknown)
        return;
    // Fifty or more pictures a second are whole pictures: their fast
    // movement would look like fields taken one after the other.
    if (info.frameRate.AsDouble() > kMostFramesWithFields)
        return;
    BoundedInput input(file.Descriptor(), file.Size(), limits.timeBudget);
    Context context;
    try {
        context = Open(path, input, limits);
    } catch (const MediaError&) {
        return; // read once already: what was read stands, its fields unknown
    }
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVStream& stream = *context->streams[i];
        if (stream.codecpar->codec_type != AVMEDIA_TYPE_VIDEO || (stream.disposition & AV_DISPOSITION_ATTACHED_PIC))
            continue;
        info.fieldOrder = MeasureFieldOrder(*context, input, static_cast<int>(i), info.durationMicroseconds);
        info.fieldOrderMeasured = info.fieldOrder != FieldOrder::Unknown;
        return;
    }
}

} // namespace

MediaInfo ProbeMedia(const std::filesystem::path& path, const ProbeLimits& limits)
{
    SilenceLibraryLog();
    const RegularFile file(path);
    // Whatever the reading found, a file that changed meanwhile is refused
    // as what it is: not damaged, only unfinished.
    try {
        MediaInfo info = ProbeOpenedFile(path, file, limits);
        info.chapters = TidyChapterMarks(std::move(info.chapters), info.durationMicroseconds);
        MeasureUnstatedFields(path, file, limits, info);
        RefuseIfChanged(path, file);
        return info;
    } catch (const MediaError&) {
        RefuseIfChanged(path, file);
        throw;
    }
}

} // namespace zorbex::media
