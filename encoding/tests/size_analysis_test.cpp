// The analysis before a plan's encodes: which pieces of a title are sampled,
// the command that encodes them at fixed quantisers with the real encode's
// picture, the curve read from their sizes and the rates of the encode that
// follows, as the literal figures and words a person reads.

#include <algorithm>
#include <gtest/gtest.h>

#include "encoding/tests/command_words.h"

#include "encoding/size_analysis.h"

namespace zorbex::encoding {
namespace {

using testing_words::ValueAfter;

using media::FieldOrder;

struct SegmentsRow {
    const char* name;
    double titleSeconds;
    std::size_t pieces;
    double pieceSeconds;
    double firstStart;
    double lastStart;
};

class SampleSegmentsTest : public testing::TestWithParam<SegmentsRow> {};

TEST_P(SampleSegmentsTest, SamplesAFewPercentSpreadOverTheTitle)
{
    const SegmentsRow& row = GetParam();
    const std::vector<SampleSegment> segments = SampleSegments(row.titleSeconds);
    ASSERT_EQ(segments.size(), row.pieces);
    for (const SampleSegment& segment : segments) {
        EXPECT_NEAR(segment.seconds, row.pieceSeconds, 1e-9);
        EXPECT_LE(segment.start + segment.seconds, row.titleSeconds + 1e-9);
    }
    EXPECT_NEAR(segments.front().start, row.firstStart, 1e-3);
    EXPECT_NEAR(segments.back().start, row.lastStart, 1e-3);
}

// 1.5 % of the running time, at least 0.6 s, at most 60, in pieces of about
// 2 s where there are enough, each centred in its share of the title.
INSTANTIATE_TEST_SUITE_P(
    Titles, SampleSegmentsTest,
    testing::Values(SegmentsRow{"HalfASecond", 0.5, 1, 0.5, 0, 0}, SegmentsRow{"TenSeconds", 10, 1, 0.6, 4.7, 4.7},
                    SegmentsRow{"NinetySeconds", 90, 1, 1.35, 44.325, 44.325},
                    SegmentsRow{"TenMinutes", 600, 4, 2.25, 73.875, 523.875},
                    SegmentsRow{"HundredMinutes", 6000, 30, 2, 99, 5899}),
    [](const testing::TestParamInfo<SegmentsRow>& info) { return std::string(info.param.name); });

struct CommandRow {
    const char* name;
    SourcePicture source;
    const char* graph;      // -filter_complex
    int noAutorotate;       // one per piece where the filters turn the picture
};

class AnalysisCommandTest : public testing::TestWithParam<CommandRow> {};

// The pieces must look as the real encode's frames do: the same filters
// after the join, and the same size, aspect and fields at each quantiser.
TEST_P(AnalysisCommandTest, EncodesThePiecesAsTheTitleIsEncoded)
{
    const CommandRow& row = GetParam();
    EncodeSettings settings;
    settings.input = "clip.mkv";
    settings.source = row.source;
    settings.frameSize = FrameSize::Size720x480;
    settings.audioRates = {224};
    const std::vector<std::string> real = FfmpegCommand(settings, "out.mpg");
    const std::vector<std::string> words =
        AnalysisCommand(settings, {{10, 1.5}, {40.25, 1.5}}, {"a/q2.m2v", "a/q5.m2v", "a/q12.m2v"});
    EXPECT_EQ(ValueAfter(words, "-filter_complex"), row.graph);
    EXPECT_EQ(std::count(words.begin(), words.end(), "-noautorotate"), row.noAutorotate);
    EXPECT_EQ(ValueAfter(words, "-ss", 0), "10.000");
    EXPECT_EQ(ValueAfter(words, "-ss", 1), "40.250");
    EXPECT_EQ(ValueAfter(words, "-t", 1), "1.500");
    EXPECT_EQ(std::count(words.begin(), words.end(), "-noaccurate_seek"), 2);
    for (std::size_t output = 0; output < 3; ++output) {
        EXPECT_EQ(ValueAfter(words, "-s", output), ValueAfter(real, "-s"));
        EXPECT_EQ(ValueAfter(words, "-aspect", output), ValueAfter(real, "-aspect"));
        EXPECT_EQ(ValueAfter(words, "-flags:v", output), ValueAfter(real, "-flags:v"));
        EXPECT_EQ(ValueAfter(words, "-r", output), ValueAfter(real, "-r"));
    }
    EXPECT_EQ(ValueAfter(words, "-qscale:v", 0), "2");
    EXPECT_EQ(ValueAfter(words, "-qscale:v", 1), "5");
    EXPECT_EQ(ValueAfter(words, "-qscale:v", 2), "12");
    EXPECT_EQ(ValueAfter(words, "-f", 2), "mpeg2video");
    EXPECT_EQ(words.back(), "a/q12.m2v");
}

INSTANTIATE_TEST_SUITE_P(
    Sources, AnalysisCommandTest,
    testing::Values(
        CommandRow{"Anamorphic16by9",
                   {720, 480, {30000, 1001}, {32, 27}, 0, FieldOrder::Progressive},
                   "[0:v:0]setpts=PTS-STARTPTS[p0];[1:v:0]setpts=PTS-STARTPTS[p1];[p0][p1]concat=n=2:v=1:a=0,scale=720:480,split=3[q0][q1][q2]",
                   0},
        CommandRow{"PhoneTurnedAQuarter",
                   {1280, 720, {30000, 1001}, {1, 1}, 90, FieldOrder::Progressive},
                   "[0:v:0]setpts=PTS-STARTPTS[p0];[1:v:0]setpts=PTS-STARTPTS[p1];[p0][p1]concat=n=2:v=1:a=0,transpose=clock,scale=304:480,pad=720:480:208:0,split=3[q0][q1][q2]",
                   2},
        CommandRow{"InterlacedTopFirst",
                   {720, 480, {30000, 1001}, {8, 9}, 0, FieldOrder::TopFirst},
                   "[0:v:0]setpts=PTS-STARTPTS[p0];[1:v:0]setpts=PTS-STARTPTS[p1];[p0][p1]concat=n=2:v=1:a=0,scale=720:480:interl=1,setfield=tff,split=3[q0][q1][q2]",
                   0}),
    [](const testing::TestParamInfo<CommandRow>& info) { return std::string(info.param.name); });

// 2,250,000 bytes in 2 s are 9,000 kbit/s at quantiser 2, 900,000 are 3,600
// at 5 and 375,000 are 1,500 at 12: the rate falls as 18,000 / q.
TEST(CurveOfSamples, ReadsTheRatesOfTheStreams)
{
    const std::optional<planning::RateCurve> curve = CurveOfSamples(2, {2'250'000, 900'000, 375'000});
    ASSERT_TRUE(curve);
    EXPECT_NEAR(curve->RateAt(3), 6000, 1e-6);
    EXPECT_NEAR(curve->RateAt(6), 3000, 1e-6);
    EXPECT_FALSE(CurveOfSamples(0, {2'250'000, 900'000, 375'000}));
    EXPECT_FALSE(CurveOfSamples(2, {2'250'000, 900'000, 0}));
}

struct RatesRow {
    const char* name;
    std::vector<std::int32_t> audio;
    std::int32_t asked;
    VideoRates expected;
};

class AllocatedRatesTest : public testing::TestWithParam<RatesRow> {};

TEST_P(AllocatedRatesTest, PeaksReachTheCeilingAndTheAverageStaysBelow)
{
    const RatesRow& row = GetParam();
    EncodeSettings settings;
    settings.audioRates = row.audio;
    const VideoRates rates = AllocatedVideoRates(settings, row.asked);
    EXPECT_EQ(rates.average, row.expected.average);
    EXPECT_EQ(rates.maximum, row.expected.maximum);
    EXPECT_EQ(rates.minimum, row.expected.minimum);
}

// The mux's 10,080 kbit/s carry 9,932 of payload, less 28 of navigation packs
// and the audio: 9,680 beside 224 of audio, 9,232 beside 448 + 224; the
// video alone is held to 9,800. An average stays 3 % below its maximum.
INSTANTIATE_TEST_SUITE_P(
    Audio, AllocatedRatesTest,
    testing::Values(RatesRow{"StereoMidRate", {224}, 5000, {5000, 9680, 0}},
                    RatesRow{"StereoAskedTheCeiling", {224}, 9680, {9389, 9680, 0}},
                    RatesRow{"TwoTracks", {448, 224}, 9100, {8955, 9232, 0}},
                    RatesRow{"Silent", {}, 9800, {9506, 9800, 0}}),
    [](const testing::TestParamInfo<RatesRow>& info) { return std::string(info.param.name); });

} // namespace
} // namespace zorbex::encoding
