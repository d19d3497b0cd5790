// The analysis of a title on files made by ffmpeg at test time: its pieces,
// each read from the key frame before its place, give a curve whose rate at
// quantiser 5 is that of the whole title encoded at quantiser 5 by ffmpeg
// alone, whatever the source's groups of pictures.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "authoring/title_rates.h"
#include "media/tests/fixture_videos.h"

namespace zorbex::authoring {
namespace {

namespace fs = std::filesystem;
using media::testing::FfmpegProgram;
using media::testing::RunProgram;
using media::testing::TemporaryFolder;

constexpr double kSeconds = 40;

struct SourceRow {
    const char* name;
    std::vector<std::string> codec; // ffmpeg's words for the source's video
};

class TitleAnalysisTest : public testing::TestWithParam<SourceRow> {};

TEST_P(TitleAnalysisTest, ItsCurveAgreesWithTheWholeTitleEncoded)
{
    const TemporaryFolder folder;
    const fs::path source = folder.path() / "clip.mkv";
    std::vector<std::string> make = {FfmpegProgram(), "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                     "testsrc2=s=640x480:r=30000/1001,noise=alls=10:allf=t+u", "-t",
                                     std::to_string(kSeconds), "-pix_fmt", "yuv420p"};
    make.insert(make.end(), GetParam().codec.begin(), GetParam().codec.end());
    make.push_back(source.string());
    ASSERT_EQ(RunProgram(make), 0);

    // The whole title at quantiser 5, in the 4:3 frame of 352x480 that a
    // 640x480 picture fills, as the title's encode makes it.
    const fs::path whole = folder.path() / "whole.m2v";
    ASSERT_EQ(RunProgram({FfmpegProgram(), "-nostdin", "-v", "error", "-y", "-i", source.string(), "-vf",
                          "scale=352:480", "-r", "30000/1001", "-c:v", "mpeg2video", "-g", "18", "-non_linear_quant:v",
                          "1", "-qmax:v", "28", "-qscale:v", "5", "-an", "-f", "mpeg2video", whole.string()}),
              0);
    const double wholeKbits = static_cast<double>(fs::file_size(whole)) * 8 / 1000 / kSeconds;

    encoding::EncodeSettings settings;
    settings.input = source.string();
    settings.source = encoding::SourcePicture{640, 480, {30000, 1001}, {1, 1}, 0, media::FieldOrder::Progressive};
    settings.frameSize = FrameSize::Size352x480;
    settings.audioRates = {};
    ChildContext context;
    context.environment = {"PATH=" + fs::path(FfmpegProgram()).parent_path().string() + ":/usr/bin:/bin"};
    const TitleAnalysis analysis = AnalyseTitle(settings, kSeconds, folder.path(), context);
    ASSERT_TRUE(analysis.curve) << analysis.problem;
    EXPECT_NEAR(analysis.curve->RateAt(5), wholeKbits, wholeKbits * 0.2);
    EXPECT_GT(analysis.curve->RateAt(2), analysis.curve->RateAt(12) * 2);
}

// Key frames every 10 s (x264 without scene cuts) put each piece's key frame
// up to 10 s before its place; MPEG-4 Part 2 with groups of 12 a moment.
INSTANTIATE_TEST_SUITE_P(
    Sources, TitleAnalysisTest,
    testing::Values(SourceRow{"KeyFramesEveryTenSeconds",
                              {"-c:v", "libx264", "-preset", "veryfast", "-crf", "18", "-g", "300", "-sc_threshold",
                               "0"}},
                    SourceRow{"ShortGroupsOfPictures", {"-c:v", "mpeg4", "-q:v", "3", "-g", "12"}}),
    [](const testing::TestParamInfo<SourceRow>& info) { return std::string(info.param.name); });

} // namespace
} // namespace zorbex::authoring
