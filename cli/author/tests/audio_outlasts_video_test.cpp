// A file whose sound goes on after its picture (here the audio starts 2 s
// in and ends 2 s after the last picture): its title runs to the end of the
// sound, the last picture held on screen, as a player plays the file.
// The disc is read back with lsdvd and the title's streams with ffprobe.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "author_run.h"

namespace {

namespace fs = std::filesystem;
using zorbex::author_tests::Slurp;
using zorbex::author_tests::Start;
using zorbex::author_tests::Ran;
using zorbex::author_tests::Wait;

Ran RunIn(const fs::path& work, const std::vector<std::string>& arguments)
{
    const int status = Wait(Start(arguments, work / "run.out", work / "run.err", ""));
    return {status, Slurp(work / "run.out"), Slurp(work / "run.err")};
}

// "00:00:06.000" of lsdvd's "Length:", in seconds; -1 when not found.
double LsdvdSeconds(const std::string& listing)
{
    const std::size_t at = listing.find("Length: ");
    int hours = 0;
    int minutes = 0;
    double seconds = 0;
    if (at == std::string::npos ||
        std::sscanf(listing.c_str() + at, "Length: %d:%d:%lf", &hours, &minutes, &seconds) != 3)
        return -1;
    return hours * 3600.0 + minutes * 60.0 + seconds;
}

// ffprobe's duration of the file's first stream of `type` ("v" or "a").
double StreamSeconds(const fs::path& work, const fs::path& file, const char* type)
{
    const Ran run = RunIn(work, {"ffprobe", "-v", "error", "-select_streams", std::string(type) + ":0",
                                 "-show_entries", "stream=duration", "-of", "csv=p=0", file.string()});
    try {
        return std::stod(run.out);
    } catch (const std::exception&) {
        return -1;
    }
}

struct Container {
    const char* name;
    const char* extension;
};

class AudioOutlastsVideo : public testing::TestWithParam<Container> {
protected:
    void SetUp() override
    {
        work_ = fs::temp_directory_path() / ("zorbex-outlasts-" + std::to_string(getpid()));
        fs::remove_all(work_);
        fs::create_directories(work_);
        source_ = work_ / (std::string("late.") + GetParam().extension);
        // Video from 0 to 4 s; audio from 2 s to 6 s.
        const Ran made = RunIn(work_, {"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                       "testsrc2=size=352x240:rate=30000/1001:d=4", "-itsoffset", "2", "-f", "lavfi",
                                       "-i", "sine=sample_rate=48000:d=4", "-map", "0:v", "-map", "1:a", "-c:v",
                                       "mpeg2video", "-q:v", "4", "-c:a", "ac3", source_.string()});
        ASSERT_EQ(made.status, 0) << made.err;
    }
    void TearDown() override { fs::remove_all(work_); }

    fs::path work_;
    fs::path source_;
};

TEST_P(AudioOutlastsVideo, TitleRunsToTheEndOfTheSoundWithThePictureHeld)
{
    const fs::path disc = work_ / "disc";
    const Ran run = RunIn(work_, {ZORBEX_ESTIMATE_BINARY, "--mode", "cq", "--size", "352x240", "--fit", "20",
                                  "--json", "--plan", source_.string(), "--author", disc.string()});
    ASSERT_EQ(run.status, 0) << run.out << run.err;

    const Ran listing = RunIn(work_, {"lsdvd", (disc / "dvd.iso").string()});
    EXPECT_NEAR(LsdvdSeconds(listing.out), 6.0, 0.1) << listing.out;
    const fs::path title = disc / "title-01.mpg";
    const double video = StreamSeconds(work_, title, "v");
    const double audio = StreamSeconds(work_, title, "a");
    EXPECT_NEAR(video, 6.0, 0.1);
    EXPECT_NEAR(audio, 6.0, 0.1);
}

// The commands that --encoder-args prints, run by sh exactly as printed,
// hold the same picture to the end of the sound.
TEST_P(AudioOutlastsVideo, PrintedCommandsHoldThePictureToTheEndOfTheSound)
{
    const Ran printed = RunIn(work_, {ZORBEX_ESTIMATE_BINARY, "--input", source_.string(), "--mode", "cq", "--size",
                                      "352x240", "--fit", "20", "--encoder-args", "ffmpeg", "--commands-only",
                                      "--output-dir", (work_ / "encodes").string()});
    ASSERT_EQ(printed.status, 0) << printed.err;
    {
        std::ofstream script(work_ / "encode.sh");
        script << printed.out;
    }
    const Ran ran = RunIn(work_, {"sh", (work_ / "encode.sh").string()});
    ASSERT_EQ(ran.status, 0) << printed.out << ran.err;

    fs::path encode;
    for (const fs::directory_entry& entry : fs::directory_iterator(work_ / "encodes"))
        encode = entry.path();
    ASSERT_FALSE(encode.empty());
    EXPECT_NEAR(StreamSeconds(work_, encode, "v"), 6.0, 0.1) << printed.out;
    EXPECT_NEAR(StreamSeconds(work_, encode, "a"), 6.0, 0.1) << printed.out;
}

INSTANTIATE_TEST_SUITE_P(Containers, AudioOutlastsVideo,
                         testing::Values(Container{"Mp4", "mp4"}, Container{"Matroska", "mkv"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
