/*
 * Checks the NTSC row of the video standard: each frame size selection maps to its width, height
 * and name, and VideoRateCeiling leaves the video what the mux rate allows after the given audio
 * total.
 */
#include <gtest/gtest.h>

#include "planning/rate_ceiling.h"
#include "planning/video_standard.h"

namespace zorbex::planning {
namespace {

// Every selection of the estimate finds its own row of the disc's standard.
struct SizeCase {
    const char* name;
    FrameSize size;
    int width;
    int height;
};

class StandardFrameSizeTest : public testing::TestWithParam<SizeCase> {};

TEST_P(StandardFrameSizeTest, SelectionFindsItsPicture)
{
    const SizeCase& c = GetParam();
    // FrameSizeFactsOf searches the default standard, NTSC, for the selection's row.
    const FrameSizeFacts& facts = FrameSizeFactsOf(c.size);
    EXPECT_EQ(facts.width, c.width);
    EXPECT_EQ(facts.height, c.height);
    EXPECT_EQ(facts.name, c.name);
}

INSTANTIATE_TEST_SUITE_P(Ntsc, StandardFrameSizeTest,
                         testing::Values(SizeCase{"352x240", FrameSize::Size352x240, 352, 240},
                                         SizeCase{"352x480", FrameSize::Size352x480, 352, 480},
                                         SizeCase{"720x480", FrameSize::Size720x480, 720, 480}),
                         [](const testing::TestParamInfo<SizeCase>& info) {
                             // Test names come from the size name with the x at index 3 replaced
                             // by "by", so 352x240 becomes Size352by240.
                             return "Size" + std::string(info.param.name).replace(3, 1, "by");
                         });

// The video ceilings cli/README.md gives, from the table's mux rate, packs
// and maximum: 10,080 x 2018/2048 - 28 = 9904.34 less the audio.
struct CeilingCase {
    const char* name;
    std::int64_t audio;
    std::int32_t ceiling;
};

class VideoCeilingTest : public testing::TestWithParam<CeilingCase> {};

TEST_P(VideoCeilingTest, LeavesRoomForTheAudio)
{
    EXPECT_EQ(VideoRateCeiling(GetParam().audio), GetParam().ceiling);
}

// Each ceiling is 9904 less the audio, capped at the 9800 video maximum: 224 gives 9680 and 1344
// gives 8560, and with 9904 of audio only 0.34 is left, yet the ceiling still comes out as 1.
INSTANTIATE_TEST_SUITE_P(Ntsc, VideoCeilingTest,
                         testing::Values(CeilingCase{"NoAudioStopsAtTheVideoMaximum", 0, 9800},
                                         CeilingCase{"OneTrack224", 224, 9680},
                                         CeilingCase{"Tracks224And192", 416, 9488},
                                         CeilingCase{"ThreeTracks448", 1344, 8560},
                                         CeilingCase{"AudioFillsTheMuxRate", 9904, 1}),
                         [](const testing::TestParamInfo<CeilingCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace zorbex::planning
