#include "encoding/encoder_args.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "encoding/file_name_limit.h"
#include "planning/audio_tracks.h"
#include "planning/bit_allocation.h"

namespace zorbex::encoding {
using namespace zorbex::planning;

namespace {

std::string Kilobits(std::int32_t rate) { return std::to_string(rate) + "k"; }

std::size_t MappedAudioTracks(const EncodeSettings& settings)
{
    const std::size_t wanted = settings.audioRates.size();
    return settings.inputAudioStreams ? std::min(wanted, *settings.inputAudioStreams) : wanted;
}

std::int64_t AudioRateSum(const EncodeSettings& settings)
{
    std::int64_t sum = 0;
    for (std::int32_t rate : settings.audioRates)
        sum += rate;
    return sum;
}

std::string Joined(const std::vector<std::string>& parts)
{
    std::string joined;
    for (const std::string& part : parts)
        joined += (joined.empty() ? "" : ",") + part;
    return joined;
}

void AppendAudio(std::vector<std::string>& words, const EncodeSettings& settings)
{
    const std::size_t tracks = MappedAudioTracks(settings);
    if (tracks == 0) {
        words.push_back("-an");
        return;
    }
    for (std::size_t i = 0; i < tracks; ++i)
        words.insert(words.end(), {"-map", "0:a:" + std::to_string(i)});
    words.insert(words.end(), {"-c:a", "ac3"});
    const bool someDefault = std::any_of(settings.inputAudio.begin(), settings.inputAudio.end(),
                                         [](const media::TrackInfo& track) { return track.isDefault; });
    for (std::size_t i = 0; i < tracks; ++i) {
        const std::string stream = ":a:" + std::to_string(i);
        words.insert(words.end(), {"-b" + stream, Kilobits(settings.audioRates[i])});
        if (i >= settings.inputAudio.size())
            continue;
        const media::TrackInfo& track = settings.inputAudio[i];
        // ffmpeg keeps a track's channels up to AC-3's 5.1; more are mixed
        // down to 5.1, said here rather than left to its choice of layout.
        if (track.channels > EncodedChannels(track.channels))
            words.insert(words.end(), {"-ac" + stream, std::to_string(EncodedChannels(track.channels))});
        if (track.language)
            words.insert(words.end(), {"-metadata:s" + stream, "language=" + *track.language});
        if (someDefault)
            words.insert(words.end(), {"-disposition" + stream, track.isDefault ? "default" : "0"});
    }
    // -target makes every track 48 kHz; without aresample's timestamp
    // correction a 44.1 kHz track's AC-3 frames come out unevenly spaced,
    // which the DVD author refuses to multiplex cleanly. Beside a held last
    // picture, audio that starts late is preceded by silence from the
    // title's start, so that the picture and the sound stay together.
    words.insert(words.end(), {"-af", settings.heldPictureMicroseconds > 0 ? "aresample=async=1:first_pts=0"
                                                                           : "aresample=async=1"});
}

// A last picture shown longer than this is held on purpose; a shorter gap
// (an audio frame running past the picture) is left as the file has it.
constexpr std::int64_t kShortestHeldPicture = 500'000;

std::int64_t HeldPicture(const media::MediaInfo& file)
{
    if (file.videoEndMicroseconds <= 0)
        return 0;
    const std::int64_t gap = file.durationMicroseconds - file.videoEndMicroseconds;
    return gap >= kShortestHeldPicture ? gap : 0;
}

// tpad's length, in seconds to the millisecond, rounded up: the picture is
// held to the end of the sound, never cut before it.
std::string HeldPictureFilter(std::int64_t microseconds)
{
    char text[64];
    std::snprintf(text, sizeof text, "tpad=stop_mode=clone:stop_duration=%lld.%03lld",
                  static_cast<long long>((microseconds + 999) / 1000 / 1000),
                  static_cast<long long>((microseconds + 999) / 1000 % 1000));
    return text;
}

} // namespace

std::int32_t AverageVideoRateFor(double mpgMegabytes, std::int64_t seconds, std::int64_t audioRateSum)
{
    if (seconds <= 0)
        return 0;
    // megabytes = (video + audio) x pack/payload x seconds / 8 / 1.024 / 1024
    const double total = mpgMegabytes * 1024.0 * 1.024 * 8.0 / static_cast<double>(seconds) *
                         static_cast<double>(kDiscStandard.packPayloadBytes) /
                         static_cast<double>(kDiscStandard.packBytes);
    const double video = std::floor(total - static_cast<double>(audioRateSum));
    return static_cast<std::int32_t>(std::clamp(video, 0.0, 1e9));
}

namespace {

std::string ChannelsText(int channels)
{
    switch (channels) {
    case 1: return "mono";
    case 2: return "stereo";
    case 6: return "5.1";
    default: return std::to_string(channels) + " channels";
    }
}

} // namespace

std::vector<std::string> LeftOutNotes(const EncodeSettings& settings)
{
    std::vector<std::string> notes;
    const std::size_t kept = MappedAudioTracks(settings);
    if (settings.inputAudioStreams && *settings.inputAudioStreams > kDvdAudioStreams &&
        kept == kDvdAudioStreams) {
        const std::size_t streams = *settings.inputAudioStreams;
        notes.push_back(fmt::format("audio stream{} {} of {} {} left out: a DVD title holds at most {}",
                                    streams == kept + 1 ? "" : "s",
                                    streams == kept + 1 ? std::to_string(streams) : fmt::format("{} to {}", kept + 1, streams),
                                    streams, streams == kept + 1 ? "is" : "are", kDvdAudioStreams));
    }
    if (settings.inputSubtitleStreams > 0)
        notes.push_back(fmt::format("its {} subtitle stream{} left out: the disc carries no subtitles",
                                    settings.inputSubtitleStreams,
                                    settings.inputSubtitleStreams == 1 ? " is" : "s are"));
    return notes;
}

std::string AudioNote(const EncodeSettings& settings)
{
    const std::size_t tracks = MappedAudioTracks(settings);
    if (tracks == 0)
        return "none";
    std::string note = "AC-3:";
    for (std::size_t i = 0; i < tracks; ++i) {
        note += (i == 0 ? " " : "; ") + std::to_string(i + 1) + ". ";
        if (i < settings.inputAudio.size() && settings.inputAudio[i].channels > 0)
            note += ChannelsText(EncodedChannels(settings.inputAudio[i].channels)) + " at ";
        note += std::to_string(settings.audioRates[i]) + " kbit/s";
        if (i < settings.inputAudio.size()) {
            if (settings.inputAudio[i].channels > EncodedChannels(settings.inputAudio[i].channels))
                note += ", mixed down from " + std::to_string(settings.inputAudio[i].channels) + " channels";
            if (settings.inputAudio[i].language)
                note += ", " + *settings.inputAudio[i].language;
            if (settings.inputAudio[i].isDefault)
                note += ", default";
        }
    }
    return note;
}

int EncodedChannels(int channels) { return channels <= 0 ? 2 : std::min(channels, 6); }

TitleLayout TitleLayoutOf(const EncodeSettings& settings)
{
    TitleLayout layout;
    layout.aspect = PictureHandlingOf(settings).aspect;
    for (std::size_t i = 0; i < MappedAudioTracks(settings); ++i) {
        AudioStreamLayout stream;
        if (i < settings.inputAudio.size()) {
            const media::TrackInfo& track = settings.inputAudio[i];
            stream.channels = EncodedChannels(track.channels);
            if (track.language)
                stream.language = TwoLetterLanguage(*track.language);
            stream.isDefault = track.isDefault;
        }
        layout.audio.push_back(stream);
    }
    return layout;
}

std::vector<std::vector<std::size_t>> TitleSetsFor(const std::vector<TitleLayout>& titles)
{
    std::vector<std::vector<std::size_t>> sets;
    for (std::size_t i = 0; i < titles.size(); ++i) {
        const auto same = std::find_if(sets.begin(), sets.end(),
                                       [&](const std::vector<std::size_t>& set) { return titles[set.front()] == titles[i]; });
        if (same == sets.end())
            sets.push_back({i});
        else
            same->push_back(i);
    }
    return sets;
}

std::int32_t EncodeVideoCeiling(const EncodeSettings& settings) { return VideoRateCeiling(AudioRateSum(settings)); }

VideoRates AllocatedVideoRates(const EncodeSettings& settings, std::int32_t averageKbits)
{
    const std::int32_t ceiling = EncodeVideoCeiling(settings);
    return {std::clamp(averageKbits, 1, AverageCeiling(ceiling)), ceiling, 0};
}

VideoRates EncodeVideoRates(const EncodeSettings& settings)
{
    const std::int32_t ceiling = EncodeVideoCeiling(settings);
    if (settings.mode == EncodingMode::ModeCBR) {
        const std::int32_t rate = std::clamp(settings.fittedBitRate, 1, ceiling);
        return {rate, rate, rate};
    }
    if (settings.allocatedAverage)
        return AllocatedVideoRates(settings, *settings.allocatedAverage);
    // The rate of the estimated size is the hard maximum; the average sits
    // below it as an allocated one does (AverageCeiling), since ffmpeg's rate
    // control has no room for a peak at an average equal to its maximum.
    const std::int32_t maximum =
        std::clamp(AverageVideoRateFor(settings.mpgMegabytes, settings.seconds, AudioRateSum(settings)), 1, ceiling);
    return {AverageCeiling(maximum), maximum, 0};
}

std::vector<std::string> FfmpegCommand(const EncodeSettings& settings, const std::string& output)
{
    const VideoRates rates = EncodeVideoRates(settings);
    const PictureHandling picture = PictureHandlingOf(settings);
    // -nostdin: a block of these lines piped into a shell must not be read
    // by ffmpeg as its keyboard. -y: a second run replaces the first's output.
    std::vector<std::string> words = {"ffmpeg", "-nostdin", "-y"};
    // The filters turn the picture before it is fitted; ffmpeg's own turn
    // would come on top of theirs.
    if (picture.turnedByFilter)
        words.push_back("-noautorotate");
    words.insert(words.end(), {"-i", settings.input ? FfmpegPathWord(*settings.input) : "INPUT", "-map", "0:v:0"});
    // -target sets the DVD muxer, MPEG-2 video, AC-3 audio at 48 kHz, the
    // GOP of 18, the packet size and the mux rate, and its own video rates
    // as stream options: only the ":v" forms below replace them.
    words.insert(words.end(), {"-target", std::string(kDiscStandard.ffmpegTarget)});
    std::vector<std::string> filters = picture.filters;
    if (settings.heldPictureMicroseconds > 0)
        filters.insert(filters.begin(), HeldPictureFilter(settings.heldPictureMicroseconds));
    if (!filters.empty())
        words.insert(words.end(), {"-vf", Joined(filters)});
    words.insert(words.end(), {"-r", std::string(kDiscStandard.outputRate.ratio), "-s", picture.frameSize, "-aspect", picture.aspect});
    if (picture.interlaced)
        words.insert(words.end(), {"-flags:v", "+ilme+ildct"});
    words.insert(words.end(), {"-b:v", Kilobits(rates.average), "-maxrate:v", Kilobits(rates.maximum)});
    if (rates.minimum > 0)
        words.insert(words.end(), {"-minrate:v", Kilobits(rates.minimum)});
    words.insert(words.end(), {"-bufsize:v", std::to_string(kDvdVideoBufferBits)});
    // Content too complex for its rate (grain, noise) needs coarser steps
    // than the linear quantiser's: without them the encoder runs out of its
    // video buffer. A buffer half full at the start keeps a short title from
    // spending a whole buffer more than its rate.
    words.insert(words.end(), {"-non_linear_quant:v", "1", "-qmax:v", "28", "-rc_init_occupancy:v",
                               std::to_string(kDvdVideoBufferBits / 2)});
    // The expression sets every key frame: the encoder's own groups would
    // put one just before a chapter.
    if (const std::string keys = KeyFrameExpression(settings.chapterMicroseconds); !keys.empty())
        words.insert(words.end(), {"-g:v", "1000", "-force_key_frames:v", keys});
    AppendAudio(words, settings);
    words.push_back(FfmpegPathWord(output));
    return words;
}

std::string KeyFrameExpression(const std::vector<std::int64_t>& chapterMicroseconds)
{
    const std::int64_t numerator = kDiscStandard.outputRate.numerator;
    const std::int64_t denominator = kDiscStandard.outputRate.denominator * 1'000'000;
    const int gop = kDiscStandard.gopFrames;
    // The frames 0.4 s and more before a chapter: 12 at 29.97.
    const std::int64_t apart = (4 * numerator + 10 * kDiscStandard.outputRate.denominator - 1) /
                               (10 * kDiscStandard.outputRate.denominator);
    std::vector<std::int64_t> frames;
    for (std::int64_t at : chapterMicroseconds)
        if (at > 0)
            frames.push_back((at * numerator + denominator / 2) / denominator);
    if (frames.empty())
        return {};
    std::string chapters, quiet, before;
    for (std::int64_t frame : frames) {
        const std::string f = std::to_string(frame);
        chapters += "+eq(n," + f + ")";
        quiet += (quiet.empty() ? "" : "+") + std::string("between(n,") + std::to_string(frame - apart + 1) + "," +
                 std::to_string(frame - 1) + ")";
        before += "+eq(n," + std::to_string(frame - apart) + ")*gt(" + f + "-prev_forced_n," + std::to_string(gop) + ")";
    }
    return "expr:eq(n,0)" + chapters + "+gte(n-prev_forced_n," + std::to_string(gop) + ")*not(" + quiet + ")" + before;
}

std::vector<std::string> MakeOutputFolderCommand(const std::string& folder) { return {"mkdir", "-p", "--", folder}; }

std::string EncodeOutputPath(const EncodeSettings& settings)
{
    std::string stem;
    if (settings.titleNumber) {
        char number[16];
        std::snprintf(number, sizeof number, "%02d-", *settings.titleNumber);
        stem = number;
    }
    std::string ending = ".mpg";
    if (settings.input) {
        // The extension stays in the name, so that film.mkv and film.mp4
        // beside each other get outputs of their own.
        std::filesystem::path file = std::filesystem::path(*settings.input).filename();
        const std::string extension = file.extension().string();
        file.replace_extension();
        stem += file.string() + (extension.empty() ? "" : "-" + extension.substr(1));
        ending = "-dvd.mpg";
    } else
        stem += "OUTPUT";
    return (std::filesystem::path(settings.outputFolder) / FileNameWithin(stem, ending)).string();
}

std::string FfmpegPathWord(const std::string& path)
{
    std::string word = path;
    if (!word.empty() && word.front() == '-')
        word = "./" + word;
    if (word.find(':') != std::string::npos)
        word = "file:" + word;
    return word;
}

PictureHandling PictureHandlingOf(const EncodeSettings& settings)
{
    return ChoosePictureHandling(settings.source, settings.frameRate, settings.frameSize, settings.picture);
}

EncodeSettings EncodeSettingsFor(const EstimateRequest& clamped, std::int32_t bitRate, std::int64_t mpgHundredths,
                                 const std::vector<std::int32_t>& audioRates,
                                 const std::optional<media::MediaInfo>& file, const std::string& outputFolder,
                                 std::optional<int> titleNumber)
{
    EncodeSettings settings;
    settings.mode = clamped.mode;
    settings.frameRate = clamped.frameRate;
    settings.frameSize = clamped.frameSize;
    settings.fittedBitRate = bitRate;
    settings.mpgMegabytes = static_cast<double>(mpgHundredths) / 100.0;
    settings.seconds = std::int64_t{clamped.minutes} * 60 + clamped.seconds;
    settings.audioRates = audioRates.empty() ? std::vector<std::int32_t>{clamped.audioBitRate} : audioRates;
    settings.outputFolder = outputFolder;
    settings.titleNumber = titleNumber;
    if (file) {
        settings.input = file->path.string();
        settings.source = SourcePicture{file->width,        file->height,   file->frameRate,
                                        file->sampleAspect, file->rotation, file->fieldOrder,
                                        file->fieldOrderMeasured};
        settings.inputAudioStreams = file->audio.size();
        settings.inputSubtitleStreams = file->subtitles.size();
        settings.inputAudio = file->audio;
        settings.heldPictureMicroseconds = HeldPicture(*file);
    }
    return settings;
}

} // namespace zorbex::encoding
