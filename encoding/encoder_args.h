#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "encoding/encode_picture.h"
#include "planning/rate_ceiling.h"
#include "planning/video_standard.h"
#include "estimator/request.h"
#include "media/media_info.h"

namespace zorbex::encoding {
using namespace zorbex::planning;

// The DVD's video buffer (224 KiB, in bits).
inline constexpr std::int64_t kDvdVideoBufferBits = kDiscStandard.videoBufferBits;

// Where the encodes go unless --output-dir names another folder: a folder of
// their own, so that a folder plan run again does not take them for titles.
inline constexpr const char* kDefaultOutputFolder = "dvd-encodes";

// One title's encode: what the fit found and the settings it was made for.
struct EncodeSettings {
    std::optional<std::string> input;  // the video file; empty gives the template name INPUT
    std::optional<SourcePicture> source; // what was read from it
    EncodingMode mode = EncodingMode::ModeCQ;
    FrameRate frameRate = EstimateRequest{}.frameRate; // the window's own defaults
    FrameSize frameSize = EstimateRequest{}.frameSize;
    std::int32_t fittedBitRate = 0;    // the average (CBR) or the maximum (CQ) that fits
    double mpgMegabytes = 0;           // the estimate at that bit rate
    std::int64_t seconds = 0;          // the running time the estimate took
    std::vector<std::int32_t> audioRates;      // one per audio track, kbit/s
    std::optional<std::size_t> inputAudioStreams; // how many the input has, when known
    std::size_t inputSubtitleStreams = 0;         // the disc carries none of them
    std::vector<media::TrackInfo> inputAudio;     // the input's audio tracks as read, in its order
    std::string outputFolder = kDefaultOutputFolder;
    std::optional<int> titleNumber;    // a plan's titles are numbered in their outputs' names
    // CQ with the plan's bytes shared out by what each title needs
    // (planning::AllocateRates): the video's average, its peaks up to the
    // ceiling (AllocatedVideoRates).
    std::optional<std::int32_t> allocatedAverage;
    // The source's audio goes on this long after its last picture, which is
    // held on screen to the end: a title runs as long as its longest stream.
    std::int64_t heldPictureMicroseconds = 0;
    PictureChoices picture; // what the user asks of the frames (--progressive)
    // Where the title's chapters start, in the output's time (the telecined
    // frames' for a film): each gets a key frame, so that the disc's chapter
    // starts a GOP there. The first, 0, starts the stream anyway.
    std::vector<std::int64_t> chapterMicroseconds;
};

// The handling of the title's frames and picture (ChoosePictureHandling).
PictureHandling PictureHandlingOf(const EncodeSettings& settings);

// The video rates of the encode, each at most the ceiling that leaves room
// for the audio tracks in the DVD's mux rate. CBR: all three are the fitted
// rate. CQ: one pass whose hard maximum is the rate that gives the estimated
// MPG size, so that the video buffer holds the size on any content, and whose
// average is 3 % below it (a two-pass encode of very complex or very simple
// content aborts in ffmpeg's rate control, and a maximum at the ceiling lets
// complex content at low rates overshoot its average by a sixth). A title
// whose average was allocated is encoded in one pass at that average, its
// peaks up to the ceiling.
struct VideoRates {
    std::int32_t average = 0;
    std::int32_t maximum = 0;
    std::int32_t minimum = 0; // 0: no minimum
};
VideoRates EncodeVideoRates(const EncodeSettings& settings);

// The video rates of a title encoded at an allocated average: peaks up to
// the ceiling that leaves room for its audio, no minimum, the DVD's buffer.
// The average stays below the maximum (planning::AverageCeiling).
VideoRates AllocatedVideoRates(const EncodeSettings& settings, std::int32_t averageKbits);

// The encode of a title at the bit rate found. `audioRates` are the listed
// tracks; when empty, one track of the title's clamped audio rate. A plan's
// titles pass their number, which starts their outputs' names.
EncodeSettings EncodeSettingsFor(const EstimateRequest& clamped, std::int32_t bitRate, std::int64_t mpgHundredths,
                                 const std::vector<std::int32_t>& audioRates,
                                 const std::optional<media::MediaInfo>& file, const std::string& outputFolder,
                                 std::optional<int> titleNumber);

// What the DVD's title set must state of a title's encode: its display
// aspect, and each audio stream's channels, language and default mark, in
// the order of the streams in the encode. The languages are the two-letter
// ISO 639-1 codes that dvdauthor's lang takes ("fr"), empty where the source
// states none or one that has no such code. Titles whose layouts differ
// cannot share a title set: its IFO states one aspect and one list of audio
// streams for all its titles.
struct AudioStreamLayout {
    int channels = 2;
    std::optional<std::string> language;
    bool isDefault = false;
    friend bool operator==(const AudioStreamLayout&, const AudioStreamLayout&) = default;
};
struct TitleLayout {
    std::string aspect = "4:3"; // "4:3" or "16:9", as -aspect gives it
    std::vector<AudioStreamLayout> audio;
    friend bool operator==(const TitleLayout&, const TitleLayout&) = default;
};
TitleLayout TitleLayoutOf(const EncodeSettings& settings);

// The title sets of a disc: the titles of equal layouts share one, the sets
// in the order of their first title, each listing its titles' indexes in the
// plan's order. The plan plays in its own order across the sets.
std::vector<std::vector<std::size_t>> TitleSetsFor(const std::vector<TitleLayout>& titles);

// What the encode leaves out of the file, one line each: "audio stream 9 of
// 9 is left out: a DVD title holds at most 8", "its 2 subtitle streams are
// left out: the disc carries no subtitles". Empty when nothing is.
std::vector<std::string> LeftOutNotes(const EncodeSettings& settings);

// What the encode makes of the audio, for the answer: "AC-3: 1. 5.1 at 448
// kbit/s, fre, default; 2. mono at 224 kbit/s", or "none".
std::string AudioNote(const EncodeSettings& settings);

// The ISO 639-1 code of a language tag: "fre", "fra" and "fr" give "fr";
// empty for a tag that has none.
std::optional<std::string> TwoLetterLanguage(const std::string& tag);

// The AC-3 channels of a source track of `channels`: kept up to 5.1 (6),
// more mixed down to 5.1; 2 where the source states none.
int EncodedChannels(int channels);

// The highest video rate that leaves room for the title's audio tracks.
std::int32_t EncodeVideoCeiling(const EncodeSettings& settings);

// The average video rate, in whole kbit/s rounded down, at which the CBR
// estimate of the same running time and audio gives at most `mpgMegabytes`:
// the CBR size formula solved for the video rate.
std::int32_t AverageVideoRateFor(double mpgMegabytes, std::int64_t seconds, std::int64_t audioRateSum);

// The ffmpeg command line (program name first) that makes a DVD-compliant
// MPEG-2 program stream of the title in `output`, with a key frame at each
// chapter's start after the first.
std::vector<std::string> FfmpegCommand(const EncodeSettings& settings, const std::string& output);

// The key frames of a title of chapters, for -force_key_frames: an
// expression of the output's frame numbers (n). A navigation pack, which
// starts what a DVD chapter can point at (a VOBU), comes only with a key frame
// 0.4 s or more after the last one (ffmpeg's DVD muxer), so each chapter's
// frame gets a key frame, none comes in the 11 frames before it, one comes
// 12 frames before it where the group before would be longer than 18, and
// elsewhere one every 18 frames as -target's own groups. Empty for a title of
// one chapter, which keeps -target's groups. The chapters are 30 frames or
// more apart (planning::PlanChapters).
std::string KeyFrameExpression(const std::vector<std::int64_t>& chapterMicroseconds);

// The command that makes the output folder.
std::vector<std::string> MakeOutputFolderCommand(const std::string& folder);

// The encode's output in the output folder: film.mkv gives
// FOLDER/film-mkv-dvd.mpg, title 3 of a plan FOLDER/03-film-mkv-dvd.mpg, and
// a title without a file FOLDER/OUTPUT.mpg. A name beyond the 255 bytes that
// file systems take is shortened (FileNameWithin).
std::string EncodeOutputPath(const EncodeSettings& settings);

// A file name as a word that ffmpeg reads as that file and nothing else: a
// name with a colon gets "file:" (else "a:b.mkv" is protocol "a"), and a
// relative one beginning with "-" gets "./" (else "-" is standard input and
// "-y.mpg" an option).
std::string FfmpegPathWord(const std::string& path);

} // namespace zorbex::encoding
