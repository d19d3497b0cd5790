/*
 * Tests the encoder that EncoderNamed returns for "ffmpeg": how it turns one line of ffmpeg's
 * -progress output into a written time and an end flag, which names find it, where WithProgress
 * puts its options, how it reads the video's bytes from the summary at the end of a log, and which
 * programs it needs. Each test looks the encoder up by name again and shares nothing with the
 * others.
 */
#include <gtest/gtest.h>

#include <optional>

#include "encoding/encoders.h"

namespace zorbex::encoding {
namespace {

// Lines of ffmpeg's -progress output and what the run takes from them.
struct ProgressCase {
    const char* name;
    const char* line;
    // The microseconds the run takes from the line; empty for N/A, a negative time, characters
    // after the number, a line without '=' and any other key.
    std::optional<std::int64_t> outTime;
    // True only for progress=end, the line that closes a pass.
    bool end;
};

class FfmpegProgressTest : public testing::TestWithParam<ProgressCase> {};

TEST_P(FfmpegProgressTest, ReadsTimeAndEnd)
{
    const ProgressCase& c = GetParam();
    const EncodeProgress parsed = EncoderNamed("ffmpeg")->ParseProgress(c.line);
    EXPECT_EQ(parsed.outTimeMicroseconds, c.outTime);
    EXPECT_EQ(parsed.end, c.end);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, FfmpegProgressTest,
    testing::Values(ProgressCase{"TimeWritten", "out_time_us=2533000", 2'533'000, false},
                    ProgressCase{"NotYetAFrame", "out_time_us=N/A", std::nullopt, false},
                    ProgressCase{"NegativeAtTheStart", "out_time_us=-23220", std::nullopt, false},
                    ProgressCase{"TrailingGarbage", "out_time_us=12x", std::nullopt, false},
                    ProgressCase{"PassGoesOn", "progress=continue", std::nullopt, false},
                    ProgressCase{"PassEnds", "progress=end", std::nullopt, true},
                    ProgressCase{"OtherKey", "frame=75", std::nullopt, false},
                    ProgressCase{"NoEquals", "out_time_us", std::nullopt, false}),
    [](const testing::TestParamInfo<ProgressCase>& info) { return std::string(info.param.name); });

TEST(EncoderByName, FfmpegInAnyCaseAndNothingElse)
{
    ASSERT_NE(EncoderNamed("FFmpeg"), nullptr);
    EXPECT_EQ(EncoderNamed("FFmpeg")->Name(), "ffmpeg");
    // Only ffmpeg is known: another encoder's name and the empty name both give null.
    EXPECT_EQ(EncoderNamed("x264"), nullptr);
    EXPECT_EQ(EncoderNamed(""), nullptr);
}

// The progress options go right after the program, so the printed command
// is the rest of the line as it is.
TEST(EncoderByName, ProgressOptionsFollowTheProgram)
{
    // -nostdin, -nostats and -progress pipe:3 go in after the first word, so the progress lines go
    // to descriptor 3 and the rest of the words keep their order.
    const std::vector<std::string> command = EncoderNamed("ffmpeg")->WithProgress({"ffmpeg", "-i", "a.mkv", "b.mpg"});
    EXPECT_EQ(command, (std::vector<std::string>{"ffmpeg", "-nostdin", "-nostats", "-progress", "pipe:3", "-i",
                                                 "a.mkv", "b.mpg"}));
}

// The video's bytes from the summary ffmpeg ends its log with, in kB of
// 1,024 bytes; an encode run twice into one log counts the second.
TEST(FfmpegEncoder, ReadsTheVideoBytesOfItsSummary)
{
    struct Row {
        const char* name;
        const char* log;
        std::optional<std::int64_t> bytes;
    };
    // Sizes are in kB of 1,024 bytes: 7369 x 1024 = 7,545,856 and, for the second of two
    // summaries, 1162 x 1024 = 1,189,888. A progress line's size, or "video:" inside an input's
    // file name, is no summary and gives nothing.
    const Row rows[] = {
        {"OneEncode",
         "Output #0, dvd, to 'title-01.mpg.part':\n"
         "video:7369kB audio:547kB subtitle:0kB other streams:0kB global headers:0kB muxing overhead: 2.070165%\n",
         7'545'856},
        {"EncodedTwice",
         "video:1488kB audio:0kB subtitle:0kB other streams:0kB global headers:0kB muxing overhead: 5.5%\n"
         "video:1162kB audio:547kB subtitle:0kB other streams:0kB global headers:0kB muxing overhead: 2.16%\n",
         1'189'888},
        {"StoppedBeforeItsSummary", "frame=  120 fps= 60 q=4.0 size=    1024kB time=00:00:04.00\n", std::nullopt},
        {"AFileNamedVideoInTheLog", "Input #0, matroska, from 'my video:12kB x.mkv':\n", std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(EncoderNamed("ffmpeg")->VideoBytesOfLog(row.log), row.bytes) << row.name;
}

TEST(EncoderByName, FfmpegNeedsFfprobeFromTheSamePackage)
{
    // ffprobe is named with the ffmpeg package as the one that provides it.
    const auto tools = EncoderNamed("ffmpeg")->RequiredTools();
    ASSERT_EQ(tools.size(), 2u);
    EXPECT_EQ(tools[0].program, "ffmpeg");
    EXPECT_EQ(tools[1].program, "ffprobe");
    EXPECT_EQ(tools[1].package, "ffmpeg");
}

} // namespace
} // namespace zorbex::encoding
