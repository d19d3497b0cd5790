/*
 * Tests ProbeMedia on the shared standard videos and on files a test makes, covering what it reads
 * from each container, how it resolves names, the error text for bad or unreadable files, whether
 * the loaded module agrees with the library, and how RoundUpToWholeSeconds rounds and splits.
 * ProbeMediaTest reads shared videos through Path, which resolves against StandardVideoFolder,
 * while anything a test writes goes into its own scratch_ folder, removed when the fixture goes.
 * Tests that change the working folder set it back before they end. Errors are checked by their
 * text: the path, a colon and a space, then the cause.
 */
#include <cmath>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "media/media_info.h"
#include "media/media_module.h"
#include "media/tests/fixture_videos.h"

namespace zorbex::media {
namespace {

using testing::MakeVideo;
using testing::TemporaryFolder;
using testing::VideoRecipe;

using testing::StandardVideo;
using testing::StandardVideos;

class ProbeMediaTest : public ::testing::Test {
protected:
    // Static, so the capture-free lambdas in the bad-file cases below can call it to reach the
    // shared videos.
    static std::filesystem::path Path(const std::string& name) { return testing::StandardVideoFolder() / name; }
    // Files that a test makes go here, not among the shared videos.
    TemporaryFolder scratch_;
};

TEST_F(ProbeMediaTest, ReadsEveryContainerWithItsStreams)
{
    for (const StandardVideo& file : StandardVideos()) {
        SCOPED_TRACE(file.recipe.fileName);
        const MediaInfo info = ProbeMedia(Path(file.recipe.fileName));
        EXPECT_EQ(info.width, file.width);
        EXPECT_EQ(info.height, file.height);
        // The extra parentheses keep the comma in the braces from splitting the macro's arguments.
        EXPECT_EQ(info.frameRate, (Rational{file.frameRateNumerator, file.frameRateDenominator}));
        EXPECT_EQ(info.audio.size(), static_cast<std::size_t>(file.recipe.audioTracks));
        EXPECT_EQ(info.subtitles.size(), file.subtitles);
        // Containers pad to whole frames and audio frames; an MPEG program
        // stream without audio is timed by its last picture's time stamp and
        // reads a few frames short.
        const double seconds = info.durationMicroseconds / 1e6;
        // The window is lopsided: up to 0.15 s short for a program stream timed by its last
        // picture, at most 0.1 s long for padding.
        EXPECT_GE(seconds, file.recipe.seconds - 0.15);
        EXPECT_LT(seconds, file.recipe.seconds + 0.1);
        // Each recipe length has a fraction, so anything in the window rounds the same; a 2.5 s
        // recipe read as anywhere from 2.35 s to 2.6 s still gives ceil(2.5) = 3 s.
        EXPECT_EQ(RoundUpToWholeSeconds(info.durationMicroseconds).TotalSeconds(),
                  static_cast<std::int64_t>(std::ceil(file.recipe.seconds)));
    }
}

TEST_F(ProbeMediaTest, ReadsLanguagesAndStatedBitRates)
{
    const MediaInfo mkv = ProbeMedia(Path("films.mkv"));
    ASSERT_EQ(mkv.audio.size(), 2u);
    // Index 0 and 1 are checked by position, so the tracks must come back in the file's order.
    EXPECT_EQ(mkv.audio[0].language, "eng");
    EXPECT_EQ(mkv.audio[1].language, "jpn");
    EXPECT_EQ(mkv.audio[0].codec, "ac3");
    EXPECT_EQ(mkv.subtitles[0].codec, "subrip");

    // MPEG audio states its rate in every frame header; no language is set.
    const MediaInfo mpg = ProbeMedia(Path("two audio.mpg"));
    ASSERT_EQ(mpg.audio.size(), 2u);
    for (const TrackInfo& track : mpg.audio) {
        // 192000 bits a second, as the MPEG audio frame headers state it.
        EXPECT_EQ(track.bitRate, 192000);
        EXPECT_FALSE(track.language.has_value());
    }
    EXPECT_EQ(mpg.videoCodec, "mpeg2video");
    EXPECT_EQ(mpg.container, "mpeg");
}

// Names that a careless opener would take for a protocol or a list, given
// as the user types them: relative to the working folder.
TEST_F(ProbeMediaTest, NamesAreFileNamesOnly)
{
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(scratch_.path());
    // Each name holds something an opener could misread: a "pipe:" or "a:" prefix, a "concat:"
    // list with "|", non-ASCII letters, or a leading blank.
    for (const char* name : {"pipe:0.mkv", "a:b.mkv", "映画 第1部.mkv", "concat:x|y.mkv", " leading blank.mkv"}) {
        SCOPED_TRACE(name);
        // The name is relative, so the copy lands in the scratch folder that is now the working
        // folder.
        std::filesystem::copy_file(Path("silent.mkv"), name);
        try {
            EXPECT_EQ(ProbeMedia(name).width, 320);
        } catch (const MediaError& error) {
            ADD_FAILURE() << error.what();
        }
    }
    // Sets the working folder back so later tests resolve relative paths as before.
    std::filesystem::current_path(before);
}

TEST_F(ProbeMediaTest, RelativePathsAreRelativeToTheWorkingFolder)
{
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(testing::StandardVideoFolder());
    EXPECT_EQ(ProbeMedia("silent.mkv").width, 320);
    std::filesystem::current_path(before);
}

struct BadFile {
    const char* name;
    std::function<std::filesystem::path(const std::filesystem::path& folder)> make;
    const char* cause;
};

// Replaces what was at path and returns path, so a case's lambda can return it directly; an empty
// string gives the empty file that the "empty" case needs.
std::filesystem::path WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

TEST_F(ProbeMediaTest, BadFilesGiveAnErrorNamingTheFileAndTheCause)
{
    const std::vector<BadFile> cases = {
        {"missing", [](const auto& folder) { return folder / "nothing here.mkv"; }, "no such file"},
        {"empty", [](const auto& folder) { return WriteBytes(folder / "empty.mpg", ""); }, "empty"},
        {"folder",
         [](const auto& folder) {
             std::filesystem::create_directory(folder / "a folder.mkv");
             return folder / "a folder.mkv";
         },
         "folder"},
        {"random bytes",
         [](const auto& folder) {
             // A fixed seed gives the same 200000 bytes on every run, so a failure can be
             // repeated.
             std::mt19937 random(12);
             std::string bytes(200000, '\0');
             for (char& byte : bytes)
                 byte = static_cast<char>(random());
             return WriteBytes(folder / "random.mpg", bytes);
         },
         "not a video file"},
        {"text named .mkv",
         [](const auto& folder) { return WriteBytes(folder / "notes.mkv", "Shopping list\nmilk\nbread\n"); },
         "not a video file"},
        {"mp4 cut in half, index lost",
         [](const auto& folder) {
             // Keeps only the first half of the file's bytes.
             std::ifstream in(Path("clip.mp4"), std::ios::binary);
             std::string bytes((std::istreambuf_iterator<char>(in)), {});
             return WriteBytes(folder / "cut.mp4", bytes.substr(0, bytes.size() / 2));
         },
         "not a video file"},
        {"first kilobyte of a matroska file",
         [](const auto& folder) {
             std::ifstream in(Path("films.mkv"), std::ios::binary);
             std::string bytes((std::istreambuf_iterator<char>(in)), {});
             return WriteBytes(folder / "head.mkv", bytes.substr(0, 1024));
         },
         "cut short"},
        {"audio only",
         [](const auto& folder) {
             const std::filesystem::path path = folder / "tone.mka";
             testing::RunProgram({testing::FfmpegProgram(), "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi",
                                  "-i", "sine=duration=1", "-c:a", "ac3", "-f", "matroska", path.string()});
             return path;
         },
         "no video stream"},
    };
    // SCOPED_TRACE labels any failure with the case's name, since every case runs in this one
    // test.
    for (const BadFile& bad : cases) {
        SCOPED_TRACE(bad.name);
        const std::filesystem::path path = bad.make(scratch_.path());
        try {
            ProbeMedia(path);
            ADD_FAILURE() << "no error";
        } catch (const MediaError& error) {
            const std::string message = error.what();
            // rfind at position 0 is a starts-with test: the message must begin with the path, a
            // colon and a space.
            EXPECT_EQ(message.rfind(path.string() + ": ", 0), 0u) << message;
            EXPECT_NE(message.find(bad.cause), std::string::npos) << message;
        }
    }
}

// Root reads every file whatever its mode, so as root the probe runs in a
// child that has given up root for the unprivileged user "nobody".
TEST_F(ProbeMediaTest, AFileWithoutReadPermissionIsReportedAsSuch)
{
    TemporaryFolder folder;
    // Others may pass through the folder but not list it, so the user "nobody" can reach the file,
    // and the denial comes from the file's own empty mode rather than from the folder.
    std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_all | std::filesystem::perms::group_exec |
                                                    std::filesystem::perms::others_exec);
    const std::filesystem::path path = folder.path() / "locked.mkv";
    std::filesystem::copy_file(Path("silent.mkv"), path);
    std::filesystem::permissions(path, std::filesystem::perms::none);

    auto probeExpectingDenial = [&]() -> bool {
        try {
            ProbeMedia(path);
        } catch (const MediaError& error) {
            // Only this exact text counts; any other error, or no error at all, gives false.
            return std::string(error.what()) == path.string() + ": Permission denied";
        }
        return false;
    };
    // Without root the file's mode already denies reading, so the probe runs in this process.
    if (geteuid() != 0) {
        EXPECT_TRUE(probeExpectingDenial());
        return;
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        // The group is dropped before the user, because once the user is no longer root, setgid
        // would fail.
        const bool dropped = setgid(kNobody) == 0 && setuid(kNobody) == 0;
        // _exit skips the destructors and exit handlers in the child, so the child cannot remove
        // the folders the parent still uses; its status carries the result, 0 only when both drops
        // worked and the denial was seen.
        _exit(dropped && probeExpectingDenial() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Passes only if the child ended normally with status 0; ending by a signal counts as a
    // failure.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// The programs read through the module; it must answer as the library does,
// errors included.
TEST_F(ProbeMediaTest, TheModuleAnswersAsTheLibraryDoes)
{
    // Must come before the first call through the module, so the loader finds this build's module.
    testing::UseBuiltMediaModule();
    const MediaInfo direct = ProbeMedia(Path("films.mkv"));
    const MediaInfo loaded = ProbeMediaThroughModule(Path("films.mkv"));
    EXPECT_EQ(loaded.path, direct.path);
    EXPECT_EQ(loaded.durationMicroseconds, direct.durationMicroseconds);
    EXPECT_EQ(loaded.width, direct.width);
    EXPECT_EQ(loaded.frameRate, direct.frameRate);
    ASSERT_EQ(loaded.audio.size(), direct.audio.size());
    EXPECT_EQ(loaded.audio[1].language, direct.audio[1].language);
    EXPECT_EQ(loaded.subtitles.size(), direct.subtitles.size());
    try {
        // The error's text must also cross the module unchanged, with the same path prefix and
        // cause as the library gives.
        ProbeMediaThroughModule(scratch_.path() / "missing.mkv");
        ADD_FAILURE() << "no error";
    } catch (const MediaError& error) {
        EXPECT_EQ(std::string(error.what()), (scratch_.path() / "missing.mkv").string() + ": no such file");
    }
}

TEST(RoundUpToWholeSeconds, RoundsUpAndSplitsIntoMinutesAndSeconds)
{
    struct Case {
        const char* name;
        std::int64_t microseconds;
        std::int64_t minutes;
        int seconds;
    };
    // Rounding is up to whole seconds before splitting: "a film" is 118 min 29.4 s, which becomes
    // 118 min 30 s, and 59.000001 s becomes 60 s, which is 1 min 0 s.
    const Case cases[] = {
        {"nothing", 0, 0, 0},
        {"a microsecond is a whole second", 1, 0, 1},
        {"exactly one second", 1'000'000, 0, 1},
        {"just over", 1'000'001, 0, 2},
        {"under a minute", 59'000'001, 1, 0},
        {"exactly a minute", 60'000'000, 1, 0},
        {"a film", (118 * 60 + 29) * 1'000'000LL + 400'000, 118, 30},
        {"over 999 minutes", 1000 * 60'000'000LL + 5'000'000, 1000, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WholeRunningTime time = RoundUpToWholeSeconds(c.microseconds);
        EXPECT_EQ(time.minutes, c.minutes);
        EXPECT_EQ(time.seconds, c.seconds);
    }
}

TEST(RoundUpToWholeSeconds, SeveralFilesAreAddedBeforeRounding)
{
    MediaInfo a;
    a.durationMicroseconds = 30'400'000;
    MediaInfo b;
    b.durationMicroseconds = 29'400'000;
    // 30.4 s + 29.4 s is 59.8 s: one minute, not 31 s + 30 s.
    const WholeRunningTime sum = RoundUpToWholeSeconds(std::vector<MediaInfo>{a, b});
    // Rounding each file first would give 31 s + 30 s = 61 s, so 1 min 0 s shows the sum was
    // rounded once.
    EXPECT_EQ(sum.minutes, 1);
    EXPECT_EQ(sum.seconds, 0);
}

} // namespace
} // namespace zorbex::media
