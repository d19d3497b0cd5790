// Files as they come from a USB stick or a download: joined, written to a
// pipe, padded, lying in their headers, or no files at all. Each must give
// its real running time, or an error naming the file within the time budget.

#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "media/media_info.h"
#include "media/tests/fixture_videos.h"

namespace zorbex::media {
namespace {

using testing::TemporaryFolder;
using testing::VideoRecipe;

namespace fs = std::filesystem;

using testing::ReadBytes;
using testing::WriteBytes;

// A clip made by ffmpeg, seconds long, in the container of its extension.
fs::path Clip(const fs::path& folder, const std::string& name, double seconds, int audioTracks = 1)
{
    VideoRecipe recipe;
    recipe.fileName = name;
    recipe.seconds = seconds;
    recipe.audioTracks = audioTracks;
    return testing::MakeVideo(folder, recipe);
}

// ffmpeg writing to its standard output, which cannot seek back to fill in
// the header's running time and index.
fs::path WrittenToAPipe(const fs::path& folder, const std::string& name, const std::string& format, double seconds)
{
    const fs::path path = folder / name;
    const std::string command = std::string(testing::FfmpegProgram()) +
                                " -nostdin -loglevel error -f lavfi -i testsrc=size=352x240:rate=25:duration=" +
                                std::to_string(seconds) + " -c:v mpeg4 -f " + format + " pipe:1 > '" +
                                path.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return path;
}

fs::path Joined(const fs::path& folder, const std::string& name, const std::vector<fs::path>& parts)
{
    std::string bytes;
    for (const fs::path& part : parts)
        bytes += ReadBytes(part);
    return WriteBytes(folder / name, bytes);
}

// The first bytes of a real file, then zeros to `size` without using the
// disc: a file that looks valid and holds nothing.
fs::path PaddedWithZeros(const fs::path& folder, const std::string& name, const fs::path& source, std::size_t head,
                         off_t size)
{
    const fs::path path = WriteBytes(folder / name, ReadBytes(source).substr(0, head));
    EXPECT_EQ(truncate(path.c_str(), size), 0);
    return path;
}

void PutLittleEndian32(std::string& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
}

// An AVI whose main header and stream header claim 2^32 - 1 frames.
fs::path AviClaimingEndlessFrames(const fs::path& folder)
{
    std::string bytes = ReadBytes(Clip(folder, "endless source.avi", 2.5, 0));
    const std::size_t avih = bytes.find("avih");
    const std::size_t strh = bytes.find("strh");
    EXPECT_NE(avih, std::string::npos);
    EXPECT_NE(strh, std::string::npos);
    PutLittleEndian32(bytes, avih + 8 + 16, 0xFFFFFFFFu); // dwTotalFrames
    PutLittleEndian32(bytes, strh + 8 + 32, 0xFFFFFFFFu); // dwLength
    return WriteBytes(folder / "endless.avi", bytes);
}

// A Matroska file whose Duration element (ID 44 89, an 8-byte float in
// milliseconds) holds `value`.
fs::path MatroskaStating(const fs::path& folder, const std::string& name, double value)
{
    std::string bytes = ReadBytes(Clip(folder, name + " source.mkv", 2.5, 0));
    const std::size_t at = bytes.find("\x44\x89\x88");
    EXPECT_NE(at, std::string::npos);
    std::uint64_t raw = 0;
    std::memcpy(&raw, &value, sizeof raw);
    for (int i = 0; i < 8; ++i)
        bytes[at + 3 + static_cast<std::size_t>(i)] = static_cast<char>(raw >> (56 - 8 * i));
    return WriteBytes(folder / name, bytes);
}

fs::path ElementaryStream(const fs::path& folder)
{
    const fs::path path = folder / "stream.m2v";
    testing::RunProgram({testing::FfmpegProgram(), "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                         "testsrc=size=352x240:rate=30000/1001:duration=2.5", "-c:v", "mpeg2video", "-f",
                         "mpeg2video", path.string()});
    return path;
}

struct HostileFile {
    const char* name;
    std::function<fs::path(const fs::path& folder)> make;
    double seconds;      // the real running time, or 0 when the file must be refused
    const char* refusal; // what the error says, when refused
};

class HostileFilesTest : public ::testing::TestWithParam<HostileFile> {
protected:
    TemporaryFolder folder_;
};

constexpr std::chrono::milliseconds kBudget{2000};

TEST_P(HostileFilesTest, GivesTheRealRunningTimeOrRefusesWithinTheBudget)
{
    const HostileFile& hostile = GetParam();
    const fs::path path = hostile.make(folder_.path());
    const auto start = std::chrono::steady_clock::now();
    try {
        const MediaInfo info = ProbeMedia(path, ProbeLimits{kBudget});
        EXPECT_GT(hostile.seconds, 0) << "taken as " << info.durationMicroseconds / 1e6 << " s";
        // Never less than the film runs; at most a frame or an audio frame more.
        EXPECT_GE(info.durationMicroseconds / 1e6, hostile.seconds - 0.1);
        EXPECT_LE(info.durationMicroseconds / 1e6, hostile.seconds + 0.15);
    } catch (const MediaError& error) {
        const std::string message = error.what();
        EXPECT_EQ(hostile.seconds, 0) << message;
        EXPECT_EQ(message.rfind(path.string() + ": ", 0), 0u) << message;
        EXPECT_NE(message.find(hostile.refusal), std::string::npos) << message;
    }
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, kBudget + std::chrono::milliseconds(1500));
}

const HostileFile kHostileFiles[] = {
    {"fifo",
     [](const fs::path& folder) {
         mkfifo((folder / "film.mkv").c_str(), 0600);
         return folder / "film.mkv";
     },
     0, "is a FIFO"},
    {"device", [](const fs::path&) { return fs::path("/dev/zero"); }, 0, "is a device"},
    {"two_program_streams_joined_as_vob_files",
     [](const fs::path& folder) {
         return Joined(folder, "VTS_01_1.VOB", {Clip(folder, "a.mpg", 4.5), Clip(folder, "b.mpg", 8.5)});
     },
     13.0, ""},
    {"three_transport_streams_joined",
     [](const fs::path& folder) {
         std::vector<fs::path> parts;
         for (const char* name : {"a.ts", "b.ts", "c.ts"}) {
             const fs::path mpg = Clip(folder, std::string(name) + ".mpg", 2.5);
             const fs::path ts = folder / name;
             testing::RunProgram({testing::FfmpegProgram(), "-nostdin", "-loglevel", "error", "-y", "-i",
                                  mpg.string(), "-c", "copy", "-f", "mpegts", ts.string()});
             parts.push_back(ts);
         }
         return Joined(folder, "joined.ts", parts);
     },
     7.5, ""},
    {"matroska_written_to_a_pipe",
     [](const fs::path& folder) { return WrittenToAPipe(folder, "piped.mkv", "matroska", 20); }, 20.0, ""},
    {"avi_written_to_a_pipe",
     [](const fs::path& folder) { return WrittenToAPipe(folder, "piped.avi", "avi", 20); }, 20.0, ""},
    {"avi_claiming_endless_frames", AviClaimingEndlessFrames, 2.5, ""},
    {"matroska_duration_nan",
     [](const fs::path& folder) { return MatroskaStating(folder, "nan.mkv", std::nan("")); }, 2.5, ""},
    {"matroska_duration_infinite",
     [](const fs::path& folder) { return MatroskaStating(folder, "inf.mkv", HUGE_VAL); }, 2.5, ""},
    {"matroska_duration_a_trillion_hours",
     [](const fs::path& folder) { return MatroskaStating(folder, "long.mkv", 1e12 * 3600 * 1000); }, 2.5, ""},
    {"mpeg2_elementary_stream", ElementaryStream, 2.5, ""},
    {"matroska_head_padded_with_300_mb_of_zeros",
     [](const fs::path& folder) {
         return PaddedWithZeros(folder, "padded.mkv", Clip(folder, "head.mkv", 2.5), 4096, 300LL << 20);
     },
     0, "gave up after"},
    {"program_stream_head_padded_with_300_mb_of_zeros",
     [](const fs::path& folder) {
         return PaddedWithZeros(folder, "padded.mpg", Clip(folder, "head.mpg", 2.5), 16384, 300LL << 20);
     },
     0, "gave up after"},
};

INSTANTIATE_TEST_SUITE_P(Media, HostileFilesTest, ::testing::ValuesIn(kHostileFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// A raw H.264 stream often states no frame rate, so its running time cannot
// be known: it is not read as a film.
TEST(HostileFiles, ARawH264StreamIsNotTakenForAFilm)
{
    TemporaryFolder folder;
    const fs::path path = folder.path() / "clip.h264";
    testing::RunProgram({testing::FfmpegProgram(), "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                         "testsrc=size=352x240:rate=30000/1001:duration=2.5", "-c:v", "libx264", "-f", "h264",
                         path.string()});
    if (!fs::exists(path))
        GTEST_SKIP() << "this ffmpeg has no H.264 encoder";
    try {
        ProbeMedia(path, ProbeLimits{kBudget});
        ADD_FAILURE() << "no error";
    } catch (const MediaError& error) {
        EXPECT_NE(std::string(error.what()).find("not a video file"), std::string::npos) << error.what();
    }
}

TEST(RunningTimeSums, TimesBeyondCountingAreRefusedNotWrapped)
{
    MediaInfo a;
    a.path = "a.mkv";
    a.durationMicroseconds = 9'000'000'000'000'000'000;
    MediaInfo b = a;
    b.path = "b.mkv";
    try {
        RoundUpToWholeSeconds(std::vector<MediaInfo>{a, b});
        ADD_FAILURE() << "no error";
    } catch (const MediaError& error) {
        EXPECT_EQ(std::string(error.what()), "b.mkv: the running times of the files add up to more than can be counted");
    }
    // The largest duration rounds without overflowing: 9,223,372,036,855 s.
    const WholeRunningTime longest = RoundUpToWholeSeconds(std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(longest.minutes, 153'722'867'280);
    EXPECT_EQ(longest.seconds, 55);
}

} // namespace
} // namespace zorbex::media
