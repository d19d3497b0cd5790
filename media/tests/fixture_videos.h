#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zorbex::media::testing {

// Runs a program with its arguments (no shell), its output thrown away, and
// returns its exit status (-1 when it could not run or ended by a signal).
int RunProgram(const std::vector<std::string>& arguments);

// The ffmpeg that the tests make their videos with.
const char* FfmpegProgram();

// A video made at test time from ffmpeg's own test sources: testsrc for the
// picture, one sine tone per audio track, one SubRip subtitle when asked.
struct VideoRecipe {
    std::string fileName;   // its extension chooses the container: .mpg, .mkv, .mp4, .avi
    double seconds = 2.5;
    std::string size = "352x240";
    std::string rate = "30000/1001";
    int audioTracks = 1;
    bool subtitle = false;
    std::vector<std::string> languages; // one per audio track, or none
};

// Makes the video in `folder` and returns its path; throws std::runtime_error
// when ffmpeg fails.
std::filesystem::path MakeVideo(const std::filesystem::path& folder, const VideoRecipe& recipe);

// The videos that the tests share, with what a probe must find in them. Each
// has a length with a fraction, so that rounding up to whole seconds gives the
// same whatever frame or audio-frame padding its container adds.
struct StandardVideo {
    VideoRecipe recipe;
    int width;
    int height;
    int frameRateNumerator;
    int frameRateDenominator;
    std::size_t subtitles;
};
const std::vector<StandardVideo>& StandardVideos();

// Makes the standard videos in `folder`.
void MakeStandardVideos(const std::filesystem::path& folder);

// The folder that holds the standard videos: the one that ctest has made them
// in before the tests (named by ZORBEX_TEST_VIDEOS), or else one made on the
// first call for this process and removed when it ends.
const std::filesystem::path& StandardVideoFolder();

// Points the module loader at the media module of this build, unless
// ZORBEX_MEDIA_MODULE already names one: test programs do not sit where the
// programs find it.
void UseBuiltMediaModule();

// A fresh folder of its own under the system's temporary folder, removed with
// everything in it when the object goes.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The bytes of a file, whole: the files the tests make are small.
std::string ReadBytes(const std::filesystem::path& path);

// Writes `bytes` to `path`, replacing what was there; gives `path`.
std::filesystem::path WriteBytes(const std::filesystem::path& path, const std::string& bytes);

} // namespace zorbex::media::testing
