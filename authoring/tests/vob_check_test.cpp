/*
 * Tests four pieces. VobProblems is checked on trimmed ffprobe answers for VOBs. ChapterList is
 * checked on plans made with default chapter spacing. DvdauthorXml's document is checked for two
 * titles. RunChild's text for a program that could not start is checked last.
 */
#include <gtest/gtest.h>

#include "authoring/child_process.h"
#include "authoring/disc_builder.h"
#include "authoring/vob_check.h"
#include "planning/chapter_plan.h"

namespace zorbex::authoring {
namespace {

// `problems` is compared as a whole vector, so both the order and the wording of each problem
// count.
struct VobCase {
    const char* name;
    const char* ffprobeJson;
    std::vector<std::string> problems;
};

class VobProblemsTest : public testing::TestWithParam<VobCase> {};

TEST_P(VobProblemsTest, NamesWhatADvdPlayerWouldRefuse)
{
    // TransportStreamOfH264 fixes the order of problems: the container problem comes before the
    // codec problem.
    EXPECT_EQ(VobProblems(GetParam().ffprobeJson), GetParam().problems);
}

// Answers of ffprobe 5.1 on VOBs, cut to the entries the check asks for.
INSTANTIATE_TEST_SUITE_P(
    Answers, VobProblemsTest,
    testing::Values(
        VobCase{"DvdStream",
                R"({"streams":[{"codec_name":"mpeg2video","codec_type":"video","r_frame_rate":"30000/1001","max_bit_rate":"9000000"},{"codec_name":"ac3","codec_type":"audio","r_frame_rate":"0/0","bit_rate":"224000"}],"format":{"format_name":"mpeg","bit_rate":"5210000"}})",
                {}},
        VobCase{"FilmRateWithoutPullDown",
                R"({"streams":[{"codec_name":"mpeg2video","codec_type":"video","r_frame_rate":"24000/1001","max_bit_rate":"9000000"}],"format":{"format_name":"mpeg"}})",
                {"frame rate 24000/1001 is not a DVD frame rate (30000/1001 or 25/1)"}},
        VobCase{"VideoAboveTheDvdMaximum",
                R"({"streams":[{"codec_name":"mpeg2video","codec_type":"video","r_frame_rate":"30000/1001","max_bit_rate":"9999000"}],"format":{"format_name":"mpeg"}})",
                {"video rate 9999000 bit/s is above the DVD's 9800000"}},
        VobCase{"TransportStreamOfH264",
                R"({"streams":[{"codec_name":"h264","codec_type":"video","r_frame_rate":"25/1"}],"format":{"format_name":"mpegts"}})",
                {"not an MPEG program stream (mpegts)", "video is h264, not MPEG-2"}},
        VobCase{"NoVideo",
                R"({"streams":[{"codec_name":"ac3","codec_type":"audio"}],"format":{"format_name":"mpeg"}})",
                {"0 video streams, not 1"}},
        VobCase{"NotJson", "Invalid data found when processing input", {"ffprobe gave no readable answer"}}),
    [](const testing::TestParamInfo<VobCase>& info) { return info.param.name; });

// `seconds` is the source's running time. `chapters` is the comma-separated start list in
// dvdauthor's form, always beginning at "0".
struct ChapterCase {
    const char* name;
    std::int64_t seconds;
    const char* chapters;
};

class ChapterListTest : public testing::TestWithParam<ChapterCase> {};

// A source without marks, as planned by default: every five minutes, each
// on the first frame at or after its time.
TEST_P(ChapterListTest, StartsAChapterEveryFiveMinutes)
{
    // The times fit frames of 30000/1001 s. 300 s is frame 8991.009, so the chapter falls on frame
    // 8992, which starts at 300.033 s. A 300 s source ends before that frame, so it keeps only
    // "0", while 301 s gains the mark. At 600 s the first frame at or after is 17983, at 600.032
    // s.
    EXPECT_EQ(ChapterList(planning::PlanChapters({}, {}, GetParam().seconds * 1'000'000).Starts()), GetParam().chapters);
}

INSTANTIATE_TEST_SUITE_P(RunningTimes, ChapterListTest,
                         testing::Values(ChapterCase{"Clip", 61, "0"}, ChapterCase{"JustFiveMinutes", 300, "0"},
                                         ChapterCase{"JustOverFive", 301, "0,0:05:00.033"},
                                         ChapterCase{"Film", 7110,
                                                     "0,0:05:00.033,0:10:00.032,0:15:00.032,0:20:00.032,0:25:00.031,"
                                                     "0:30:00.031,0:35:00.031,0:40:00.030,0:45:00.030,0:50:00.030,0:55:00.030,"
                                                     "1:00:00.029,1:05:00.029,1:10:00.029,1:15:00.028,1:20:00.028,1:25:00.028,"
                                                     "1:30:00.027,1:35:00.027,1:40:00.027,1:45:00.027,1:50:00.026,1:55:00.026"}),
                         [](const testing::TestParamInfo<ChapterCase>& info) { return info.param.name; });

// The file name's &, <, >, " and ' become entities inside the attribute. Each title's post jumps
// to the next title and the last one exits. An empty chapter list yields "0", and 300'033'066 µs
// prints as 0:05:00.033.
TEST(DvdauthorXml, EscapesFileNamesAndPlaysTheTitlesInOrder)
{
    EXPECT_EQ(DvdauthorXml("/d/dvd.part", {{"/d/a&<b>\"'.mpg", 61, {}, {}}, {"/d/title-02.mpg", 400, {}, {0, 300'033'066}}}),
              "<dvdauthor dest=\"/d/dvd.part\">\n <vmgm />\n <titleset>\n  <titles>\n"
              "   <video format=\"ntsc\" aspect=\"4:3\" />\n"
              "   <pgc>\n    <vob file=\"/d/a&amp;&lt;b&gt;&quot;&apos;.mpg\" chapters=\"0\" />\n"
              "    <post>jump title 2;</post>\n   </pgc>\n"
              "   <pgc>\n    <vob file=\"/d/title-02.mpg\" chapters=\"0,0:05:00.033\" />\n    <post>exit;</post>\n   </pgc>\n"
              "  </titles>\n </titleset>\n</dvdauthor>\n");
}

// dvdauthor runs inside the authoring folder: a folder that cannot be entered
// is named as such, not taken for a missing program.
TEST(RunChild, SaysWhatKeptTheProgramFromStarting)
{
    struct Row {
        std::vector<std::string> arguments;
        const char* workingDirectory;
        const char* problem;
    };
    // The first row's program does not exist. The second row's program exists but its folder does
    // not, so the message must name the folder.
    const Row rows[] = {
        {{"zorbex-no-such-program"}, "", "cannot run zorbex-no-such-program: No such file or directory"},
        {{"true"}, "/zorbex-no-such-folder", "cannot enter /zorbex-no-such-folder to run true: No such file or directory"},
    };
    for (const Row& row : rows) {
        ChildOptions options;
        options.workingDirectory = row.workingDirectory;
        const ChildOutcome outcome = RunChild(row.arguments, options);
        // A child that never started must not count as succeeded.
        EXPECT_FALSE(outcome.Succeeded()) << row.problem;
        EXPECT_EQ(outcome.startProblem, row.problem);
    }
}

} // namespace
} // namespace zorbex::authoring
