// The running time of a title is that of what the encoder makes of it: from
// the earliest start to the latest end of the video stream and the audio
// streams, as played with the file's edit lists. Each row's time is what
// ffmpeg encodes from the file (its final time=), measured once by hand.

#include <cstring>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

#include "media/media_info.h"
#include "media/tests/fixture_videos.h"

namespace zorbex::media {
namespace {

using testing::TemporaryFolder;
namespace fs = std::filesystem;

using testing::ReadBytes;
using testing::WriteBytes;

void Ffmpeg(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), {testing::FfmpegProgram(), "-nostdin", "-loglevel", "error", "-y"});
    ASSERT_EQ(testing::RunProgram(arguments), 0);
}

std::string Picture(double seconds, const char* rate = "30000/1001")
{
    return "testsrc=size=352x240:rate=" + std::string(rate) + ":duration=" + std::to_string(seconds);
}

std::string Tone(double seconds) { return "sine=sample_rate=48000:duration=" + std::to_string(seconds); }

// Video and one audio track, each from its own start, in the container of
// the name's extension; extra words go before the output.
fs::path Made(const fs::path& folder, const std::string& name, double seconds, std::vector<std::string> extra = {})
{
    std::vector<std::string> args = {"-f", "lavfi", "-i", Picture(seconds), "-f", "lavfi", "-i", Tone(seconds),
                                     "-c:v", "mpeg4", "-bf", "2", "-g", "300"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back((folder / name).string());
    Ffmpeg(args);
    return folder / name;
}

// The video of `source` starting `delay` seconds after the audio, copied.
fs::path VideoDelayed(const fs::path& folder, const std::string& name, const fs::path& source, double delay)
{
    Ffmpeg({"-i", source.string(), "-itsoffset", std::to_string(delay), "-i", source.string(), "-map", "1:v",
            "-map", "0:a", "-c", "copy", (folder / name).string()});
    return folder / name;
}

// A 40 s file whose header says 10 s: the fields of the running time that
// each container's header holds, set to a quarter.
void PutBigEndian(std::string& bytes, std::size_t at, std::uint64_t value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * (width - 1 - i)));
}

std::uint64_t BigEndian(const std::string& bytes, std::size_t at, int width)
{
    std::uint64_t value = 0;
    for (int i = 0; i < width; ++i)
        value = value << 8 | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

void QuarterEvery(std::string& bytes, const std::string& box, std::size_t offsetVersion0, std::size_t offsetVersion1)
{
    for (std::size_t at = bytes.find(box); at != std::string::npos; at = bytes.find(box, at + 4)) {
        const bool wide = bytes[at + 4] == 1;
        const std::size_t field = at + (wide ? offsetVersion1 : offsetVersion0);
        const int width = wide ? 8 : 4;
        PutBigEndian(bytes, field, BigEndian(bytes, field, width) / 4, width);
    }
}

fs::path StatingAQuarter(const fs::path& folder, const std::string& extension)
{
    std::string bytes = ReadBytes(Made(folder, "whole." + extension, 40, {"-c:a", "mp2"}));
    if (extension == "mkv") {
        const std::size_t at = bytes.find("\x44\x89\x88"); // Duration, an 8-byte float
        double value = 0;
        std::uint64_t raw = BigEndian(bytes, at + 3, 8);
        std::memcpy(&value, &raw, sizeof value);
        value /= 4;
        std::memcpy(&raw, &value, sizeof raw);
        PutBigEndian(bytes, at + 3, raw, 8);
    } else if (extension == "mov") {
        QuarterEvery(bytes, "mvhd", 4 + 4 + 8 + 4, 4 + 4 + 16 + 4);
        QuarterEvery(bytes, "tkhd", 4 + 4 + 8 + 8, 4 + 4 + 16 + 8);
        QuarterEvery(bytes, "mdhd", 4 + 4 + 8 + 4, 4 + 4 + 16 + 4);
    } else {
        const auto little = [&](std::size_t at) {
            std::uint32_t value = 0;
            for (int i = 3; i >= 0; --i)
                value = value << 8 | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
            value /= 4;
            for (int i = 0; i < 4; ++i)
                bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
        };
        little(bytes.find("avih") + 8 + 16); // dwTotalFrames
        for (std::size_t at = bytes.find("strh"); at != std::string::npos; at = bytes.find("strh", at + 4))
            little(at + 8 + 32); // dwLength
    }
    return WriteBytes(folder / ("quarter." + extension), bytes);
}

// `path` followed by `bytes` of zeros, as a copy stopped short or a disc
// image's slack leaves them: its end shows no time stamp at all.
fs::path PaddedWithZeros(const fs::path& path, std::uintmax_t bytes)
{
    fs::resize_file(path, fs::file_size(path) + bytes);
    return path;
}

// A DVD-like program stream clip whose stamps start at `offset` seconds.
fs::path ProgramStream(const fs::path& folder, const std::string& name, double seconds, double offset)
{
    Ffmpeg({"-f", "lavfi", "-i", Picture(seconds), "-f", "lavfi", "-i", Tone(seconds), "-c:v", "mpeg2video", "-c:a",
            "mp2", "-output_ts_offset", std::to_string(offset), "-f", "mpeg", (folder / name).string()});
    return folder / name;
}

fs::path Repeated(const fs::path& folder, const std::string& name, const fs::path& part, int times)
{
    const std::string bytes = ReadBytes(part);
    std::ofstream out(folder / name, std::ios::binary);
    for (int i = 0; i < times; ++i)
        out << bytes;
    return folder / name;
}

struct TimedFile {
    const char* name;
    std::function<fs::path(const fs::path& folder)> make;
    double seconds;        // what ffmpeg encodes from it
    double longerBy;       // how much more may be planned: padding to whole (audio) frames
    std::int64_t scanUpTo; // files up to this size are read whole, larger ones checked at their ends
};

class RunningTimeTest : public ::testing::TestWithParam<TimedFile> {
protected:
    TemporaryFolder folder_;
};

TEST_P(RunningTimeTest, IsThatOfWhatIsEncodedNeverLess)
{
    const TimedFile& row = GetParam();
    const fs::path path = row.make(folder_.path());
    ProbeLimits limits;
    limits.bytesAlwaysScanned = row.scanUpTo;
    const double seconds = ProbeMedia(path, limits).durationMicroseconds / 1e6;
    EXPECT_GE(seconds, row.seconds);
    EXPECT_LE(seconds, row.seconds + row.longerBy);
}

constexpr std::int64_t kWhole = 256LL << 20;
constexpr std::int64_t kEndsOnly = 0;

const TimedFile kTimedFiles[] = {
    {"matroska_video_starting_8_s_after_its_audio",
     [](const fs::path& folder) {
         return VideoDelayed(folder, "late.mkv", Made(folder, "source.mkv", 20, {"-c:a", "ac3"}), 8);
     },
     28.0, 0.1, kWhole},
    {"mp4_video_starting_late_by_an_empty_edit",
     [](const fs::path& folder) {
         return VideoDelayed(folder, "late.mp4", Made(folder, "source.mp4", 2.5, {"-c:a", "aac"}), 1.5);
     },
     4.0, 0.1, kWhole},
    {"mp4_cut_by_an_edit_list_starting_before_zero",
     [](const fs::path& folder) {
         const fs::path source = Made(folder, "source.mp4", 3.5, {"-c:a", "aac"});
         Ffmpeg({"-ss", "1.5", "-i", source.string(), "-c", "copy", (folder / "cut.mp4").string()});
         return folder / "cut.mp4";
     },
     2.0, 0.1, kWhole},
    {"mp4_with_reordered_pictures_and_primed_audio",
     [](const fs::path& folder) { return Made(folder, "clip.mp4", 2.5, {"-c:a", "aac"}); }, 2.5, 0.1, kWhole},
    {"large_matroska_stating_a_quarter_of_its_time",
     [](const fs::path& folder) { return StatingAQuarter(folder, "mkv"); }, 40.0, 0.1, kEndsOnly},
    {"large_mov_stating_a_quarter_of_its_time",
     [](const fs::path& folder) { return StatingAQuarter(folder, "mov"); }, 40.0, 0.1, kEndsOnly},
    {"large_avi_stating_a_quarter_of_its_time",
     [](const fs::path& folder) { return StatingAQuarter(folder, "avi"); }, 40.0, 0.1, kEndsOnly},
    {"large_matroska_stating_a_quarter_with_40_mb_of_zeros_at_its_end",
     [](const fs::path& folder) { return PaddedWithZeros(StatingAQuarter(folder, "mkv"), 40u << 20); }, 40.0, 0.1,
     kEndsOnly},
    {"matroska_with_its_time_at_both_ends",
     [](const fs::path& folder) { return VideoDelayed(folder, "late.mkv", Made(folder, "s.mkv", 20, {"-c:a", "ac3"}), 8); },
     28.0, 0.1, kEndsOnly},
    // The second file's stamps start 0.7 s before the first's end.
    {"program_streams_joined_stepping_back_0_7_s",
     [](const fs::path& folder) {
         const std::string bytes = ReadBytes(ProgramStream(folder, "a.mpg", 4.5, 0)) +
                                   ReadBytes(ProgramStream(folder, "b.mpg", 2.5, 4.3));
         return WriteBytes(folder / "joined.mpg", bytes);
     },
     7.0, 0.15, kWhole},
    // Over 64 MB: sampled, not read whole; 120 resets, each clip 2.5 s.
    {"program_stream_of_120_joined_files",
     [](const fs::path& folder) {
         Ffmpeg({"-f", "lavfi", "-i", Picture(2.5), "-f", "lavfi", "-i", Tone(2.5), "-c:v", "mpeg2video", "-b:v",
                 "2000k", "-vf", "noise=alls=30:allf=t", "-c:a", "mp2", "-f", "mpeg", (folder / "part.mpg").string()});
         return Repeated(folder, "VTS_01_1.VOB", folder / "part.mpg", 121);
     },
     302.5, 121 * 0.04, kWhole},
};

INSTANTIATE_TEST_SUITE_P(Media, RunningTimeTest, ::testing::ValuesIn(kTimedFiles),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zorbex::media
