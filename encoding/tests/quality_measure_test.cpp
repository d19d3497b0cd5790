// The comparison of a title with its source: the source passed through the
// encode's own picture filters, rate and size, and the SSIM read from
// ffmpeg's summary line.

#include <algorithm>

#include <gtest/gtest.h>

#include "encoding/tests/command_words.h"

#include "encoding/quality_measure.h"

namespace zorbex::encoding {
namespace {

using testing_words::ValueAfter;

using media::FieldOrder;

// One source picture, the -filter_complex graph expected for it, and the word expected before the
// source's -i.
struct GraphRow {
    const char* name;
    SourcePicture source;
    const char* graph;
    const char* secondInput; // the word before the source's -i
};

class QualityCommandTest : public testing::TestWithParam<GraphRow> {};

// The encoded title is the first input, so it is [0:v:0], and the source is the second, [1:v:0].
TEST_P(QualityCommandTest, ComparesWithTheSourceAsTheEncodeSawIt)
{
    const GraphRow& row = GetParam();
    EncodeSettings settings;
    settings.input = "films/a:b.mkv";
    settings.source = row.source;
    settings.frameSize = FrameSize::Size720x480;
    const std::vector<std::string> words = QualityCommand(settings, "disc/title-01.mpg");
    EXPECT_EQ(ValueAfter(words, "-filter_complex"), row.graph);
    const auto first = std::find(words.begin(), words.end(), "-i");
    ASSERT_NE(first, words.end());
    EXPECT_EQ(*(first + 1), "disc/title-01.mpg");
    const auto second = std::find(first + 1, words.end(), "-i");
    ASSERT_NE(second, words.end());
    EXPECT_EQ(*(second - 1), row.secondInput);
    // The source's name holds a colon, so the command is expected to give it with the file:
    // prefix, which ffmpeg reads as a plain path rather than a protocol.
    EXPECT_EQ(*(second + 1), "file:films/a:b.mkv");
    EXPECT_EQ(words.back(), "-");
}

// Both rows end with the reference at 720:480 and setsar=1 on both branches, so ssim compares
// pictures of one size, and settb on the encoded branch gives it the time base 1001/30000 that fps
// gives the source. In the second row the filters turn the picture with transpose and
// -noautorotate comes before the source; the 304-wide picture gets 208 columns on the left, (720 -
// 304) / 2.
INSTANTIATE_TEST_SUITE_P(
    Sources, QualityCommandTest,
    testing::Values(
        GraphRow{"Anamorphic16by9",
                 {720, 480, {30000, 1001}, {32, 27}, 0, FieldOrder::Progressive},
                 "[1:v:0]scale=720:480,fps=30000/1001:start_time=0,scale=720:480,setsar=1,setpts=PTS-STARTPTS[reference];"
                 "[0:v:0]setsar=1,setpts=PTS-STARTPTS,settb=1001/30000[encoded];[encoded][reference]ssim",
                 "disc/title-01.mpg"},
        GraphRow{"PhoneTurnedAQuarter",
                 {1280, 720, {30000, 1001}, {1, 1}, 90, FieldOrder::Progressive},
                 "[1:v:0]transpose=clock,scale=304:480,pad=720:480:208:0,fps=30000/1001:start_time=0,scale=720:480,"
                 "setsar=1,setpts=PTS-STARTPTS[reference];[0:v:0]setsar=1,setpts=PTS-STARTPTS,settb=1001/30000[encoded];"
                 "[encoded][reference]ssim",
                 "-noautorotate"}),
    [](const testing::TestParamInfo<GraphRow>& info) { return std::string(info.param.name); });

// The expected SSIM is std::nullopt where no summary value may be read.
struct LogRow {
    const char* name;
    const char* log;
    std::optional<double> ssim;
};

class SsimOfLogTest : public testing::TestWithParam<LogRow> {};

// The All value of the last summary line is the result.
TEST_P(SsimOfLogTest, ReadsTheLastSummary)
{
    EXPECT_EQ(SsimOfLog(GetParam().log), GetParam().ssim);
}

// A value above one and an All followed by no number both give std::nullopt.
INSTANTIATE_TEST_SUITE_P(
    Logs, SsimOfLogTest,
    testing::Values(
        LogRow{"OneSummary",
               "frame=  600 fps=120 q=-0.0 Lsize=N/A time=00:00:20.02 bitrate=N/A speed=4x\n"
               "[Parsed_ssim_4 @ 0x55d0] SSIM Y:0.880215 (9.215) U:0.901100 (10.052) V:0.899031 (9.962) All:0.887512 "
               "(9.497)\n",
               0.887512},
        LogRow{"TwoSummariesTheLastCounts",
               "[Parsed_ssim_4 @ 0x1] SSIM Y:0.5 (3.0) U:0.5 (3.0) V:0.5 (3.0) All:0.500000 (3.010)\n"
               "[Parsed_ssim_4 @ 0x2] SSIM Y:0.99 (20.0) U:0.99 (20.0) V:0.99 (20.0) All:0.990503 (20.233)",
               0.990503},
        LogRow{"NoSummary", "[matroska,webm @ 0x1] Invalid EBML number\nConversion failed!\n", std::nullopt},
        LogRow{"AValueAboveOne", "SSIM Y:1.5 All:1.500000 (inf)\n", std::nullopt},
        LogRow{"NoNumberAfterAll", "SSIM Y:0.9 All:nan\n", std::nullopt}),
    [](const testing::TestParamInfo<LogRow>& info) { return std::string(info.param.name); });

} // namespace
} // namespace zorbex::encoding
