// The scene pass that moves chapters of every N minutes to a cut: the log it
// reads, and the pass itself on a clip whose picture changes at 3 s.

#include <gtest/gtest.h>

#include <cstdlib>

#include "authoring/scene_cuts.h"
#include "media/tests/fixture_videos.h"

namespace zorbex::authoring {
namespace {

TEST(SceneCuts, ReadsEachShownPicturesTimeAfterTheWindowsStart)
{
    const std::string log =
        "[Parsed_showinfo_2 @ 0x5592b00db140] config in time_base: 1/24000, frame_rate: 24000/1001\n"
        "[Parsed_showinfo_2 @ 0x5592b00db140] n:   0 pts: 120480 pts_time:5.02    pos:  6498177 fmt:yuv420p\n"
        "[Parsed_showinfo_2 @ 0x5592b00db140] color_range:tv color_space:unknown\n"
        "frame=  240 fps=0.0 q=-0.0 Lsize=N/A time=00:00:09.97 pts_time:9.97\n"
        "[Parsed_showinfo_2 @ 0x5592b00db140] n:   1 pts: 192192 pts_time:8.008   pos:  7000000 fmt:yuv420p\n"
        "[Parsed_showinfo_2 @ 0x5592b00db140] n:   2 pts: 0 pts_time:nan\n";
    EXPECT_EQ(CutsOfSceneLog(log, 15'000'000), (std::vector<std::int64_t>{20'020'000, 23'008'000}));
}

class SceneCutsOfAClip : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new media::testing::TemporaryFolder();
        clip_ = folder_->path() / "cut at 3 s.mkv";
        ASSERT_EQ(media::testing::RunProgram({media::testing::FfmpegProgram(), "-nostdin", "-v", "error", "-f", "lavfi",
                                              "-i", "testsrc2=size=160x120:rate=25:duration=3", "-f", "lavfi", "-i",
                                              "smptebars=size=160x120:rate=25:duration=3", "-filter_complex",
                                              "[0:v][1:v]concat=n=2:v=1[v]", "-map", "[v]", "-c:v", "mpeg4",
                                              clip_.string()}),
                  0);
    }
    static void TearDownTestSuite() { delete folder_; }

    static inline media::testing::TemporaryFolder* folder_ = nullptr;
    static inline std::filesystem::path clip_;
};

// Windows of 1.5 to 3.5 s and 2.6 to 4.6 s: the times within each are
// mapped back to the source's (the decode starts its own at 0).
TEST_F(SceneCutsOfAClip, FindsTheCutFromEitherSide)
{
    const SceneCuts found = FindSceneCuts(clip_, {2'500'000, 3'600'000}, 1'000'000, folder_->path() / "scenes.log", {});
    ASSERT_EQ(found.problem, std::nullopt);
    ASSERT_EQ(found.cuts.size(), 2u);
    for (std::int64_t cut : found.cuts)
        EXPECT_LT(std::abs(cut - 3'000'000), 40'000) << cut; // a frame at 25 a second
}

TEST_F(SceneCutsOfAClip, NoCutFarFromIt)
{
    const SceneCuts found = FindSceneCuts(clip_, {1'000'000, 5'000'000}, 500'000, folder_->path() / "scenes.log", {});
    ASSERT_EQ(found.problem, std::nullopt);
    EXPECT_EQ(found.cuts, std::vector<std::int64_t>{});
}

} // namespace
} // namespace zorbex::authoring
