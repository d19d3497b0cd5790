#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace zorbex::media {

// A frame rate as the file states it, e.g. 30000/1001.
struct Rational {
    int numerator = 0;
    int denominator = 1;
    double AsDouble() const { return denominator == 0 ? 0.0 : static_cast<double>(numerator) / denominator; }
    friend bool operator==(const Rational&, const Rational&) = default;
};

// An audio or subtitle stream. Language and bit rate are empty when the file
// does not state them ("und", the undetermined language, counts as not stated).
// The language is the tag as written, usually ISO 639-2 ("eng", "fre").
struct TrackInfo {
    std::string codec;
    std::optional<std::string> language;
    std::optional<std::int64_t> bitRate; // bit/s
    int channels = 0;                    // audio: 1 mono, 2 stereo, 6 for 5.1; 0 when not stated
    bool isDefault = false;              // the file marks it as the track to play first
};

// A chapter mark of the file: where it starts, from the start of the
// running time, and its title ("" when it has none).
struct Chapter {
    std::int64_t startMicroseconds = 0;
    std::string name;
    friend bool operator==(const Chapter&, const Chapter&) = default;
};

// What is kept of a file's chapter marks, whatever the file holds: the
// first marks read, each name cut short.
inline constexpr std::size_t kMaxChaptersRead = 10'000;
inline constexpr std::size_t kMaxChapterNameBytes = 200;

// How the pictures of the video stream are made of fields, in the order they
// are shown. Unknown: the stream does not say (many progressive formats).
enum class FieldOrder { Unknown, Progressive, TopFirst, BottomFirst };

struct MediaInfo {
    std::filesystem::path path;
    std::string container;              // the demuxer's name, e.g. "mpeg", "matroska,webm"
    std::int64_t durationMicroseconds = 0;
    // Where the video stream's last picture ends, within the running time:
    // short of it where the audio goes on after the picture (a trailer's
    // music over black, audio that starts late). 0 when not known.
    std::int64_t videoEndMicroseconds = 0;
    std::string videoCodec;
    int width = 0;
    int height = 0;
    Rational frameRate;                 // 0/1 when the file states none
    // The shape of one stored pixel, width over height; 0/1 when the file
    // states none. A 720x480 picture at 32/27 is shown at 16:9.
    Rational sampleAspect{0, 1};
    // Degrees, clockwise, that the stored picture is turned to be shown
    // upright (a phone's display matrix): 0, 90, 180 or 270.
    int rotation = 0;
    FieldOrder fieldOrder = FieldOrder::Unknown;
    // The stream states no field order: the one above was measured from its
    // pictures (Unknown when they did not tell).
    bool fieldOrderMeasured = false;
    std::vector<TrackInfo> audio;       // in the file's order
    std::vector<TrackInfo> subtitles;
    // The file's chapter marks (Matroska, MP4, Ogg), from the start of the
    // running time: in order, none twice, all within it, at most
    // kMaxChaptersRead, names of well-formed UTF-8 and at most
    // kMaxChapterNameBytes. The first need not start at 0.
    std::vector<Chapter> chapters;
    // The file as it was read: a file that differs later was still being
    // written, and is not encoded from what was planned.
    std::int64_t sizeAtProbe = 0;
    std::int64_t modifiedAtProbeNanoseconds = 0;
};

// Why a file could not be read. The message names the file and the cause.
class MediaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Every file is read within this time; a file that takes longer (a damaged
// or padded file that the library would search byte by byte) is refused.
inline constexpr int kProbeTimeBudgetSeconds = 10;

// A stated running time above this is not believed for one title: the file's
// packets must show it, or the file is refused.
inline constexpr std::int64_t kMaxTitleSeconds = 24 * 3600;

// Reads the running time, the video stream's frame size, rate, pixel shape,
// rotation and field order, the audio and subtitle streams and the chapter
// marks of a video file. Raises MediaError when the file
// is missing, unreadable, not a video file of a known kind, has no video
// stream or has no known duration. Only local files are opened: a path is
// never taken as a URL or another protocol of the library.
// Only regular files are read (a FIFO or a device is refused, never waited
// on), each within `limits`; a file that is not read in that time is
// refused with "gave up after N s". A running time is taken from the
// packets' time stamps wherever the container's own cannot be believed
// (estimated from the bit rate, beyond any title, files joined together), and
// a file whose running time cannot be known is refused: never a time too low.
// Files up to `bytesAlwaysScanned` have their time stamps read whole: it
// takes a moment. Larger ones have the stamps at their two ends compared with
// the running time they state; MPEG program and transport streams are
// sampled across the file, whatever their size.
struct ProbeLimits {
    std::chrono::milliseconds timeBudget{kProbeTimeBudgetSeconds * 1000};
    std::int64_t bytesAlwaysScanned = 256LL << 20;
};
MediaInfo ProbeMedia(const std::filesystem::path& path, const ProbeLimits& limits = {});

// A running time in whole seconds, split as the minutes and seconds fields
// take it. Minutes are not limited to three digits.
struct WholeRunningTime {
    std::int64_t minutes = 0;
    int seconds = 0;
    std::int64_t TotalSeconds() const { return minutes * 60 + seconds; }
};

// Rounds up to the next whole second: an encode must never be planned for
// less time than the film runs.
WholeRunningTime RoundUpToWholeSeconds(std::int64_t durationMicroseconds);

// Several files played one after another: the sum of their durations, then
// rounded up once. Raises MediaError when the sum does not fit a running time.
WholeRunningTime RoundUpToWholeSeconds(const std::vector<MediaInfo>& files);

} // namespace zorbex::media
