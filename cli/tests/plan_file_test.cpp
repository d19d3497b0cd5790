/*
 * Tests the reading of plan texts by ParsePlan, the merging of a title's settings over the command
 * line's by TitleInputs, and the --plan command end to end. The parser tests check PlanParse
 * directly: every title keeps its physical line number and only the settings its line names, while
 * any problem leaves a message and no titles at all. The command tests go through PlanCommandTest,
 * which writes each plan into a per-process temporary file, fixes LC_ALL to C for the life of the
 * test, and removes the files afterwards. Each command test compares exit status, standard output
 * and standard error byte for byte, in text and in JSON.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "cli/command.h"
#include "cli/exit_status.h"
#include "planning/plan_file.h"
#include "cli/tests/command_run.h"
#include "cli/tests/locale_environment.h"

namespace zorbex::cli {
using namespace zorbex::planning;
namespace {

using namespace std::string_literals;

TEST(PlanParse, ReadsTitlesWithTheirOwnSettings)
{
    // The sample mixes a comment line, a blank line, a tab, runs of blanks, a CRLF ending, words
    // in upper and mixed case (CBR, 720X480, Padding) and a last line without a newline; all four
    // titles must still come through.
    const PlanParse plan = ParsePlan("# feature and extras\n"
                                     "118:30 224\n"
                                     "\n"
                                     "  12:05\t192 CBR   # trailer\r\n"
                                     "4:40 $80 23.976 720X480 Padding\n"
                                     "1:00 64 nopadding 352x240 cq 29.97");
    ASSERT_EQ(plan.problem, std::nullopt);
    ASSERT_EQ(plan.titles.size(), 4u);

    const PlanTitle& feature = plan.titles[0];
    EXPECT_EQ(feature.line, 2);
    EXPECT_EQ(feature.minutes, "118");
    EXPECT_EQ(feature.seconds, "30");
    EXPECT_EQ(feature.audioBitRate, "224");
    // A setting the line does not name stays an empty optional, which lets TitleInputs fall back
    // to the command line for it.
    EXPECT_FALSE(feature.mode || feature.frameRate || feature.frameSize || feature.padding);

    EXPECT_EQ(plan.titles[1].line, 4);
    EXPECT_EQ(plan.titles[1].mode, EncodingMode::ModeCBR);

    const PlanTitle& extra = plan.titles[2];
    EXPECT_EQ(extra.audioBitRate, "$80"); // converted later, as the window would
    // 720X480 and Padding match despite their case, so settings words are compared without regard
    // to case.
    EXPECT_EQ(extra.frameRate, FrameRate::Fps23_976);
    EXPECT_EQ(extra.frameSize, FrameSize::Size720x480);
    EXPECT_EQ(extra.padding, true);

    const PlanTitle& last = plan.titles[3];
    EXPECT_EQ(last.line, 6);
    EXPECT_EQ(last.mode, EncodingMode::ModeCQ);
    EXPECT_EQ(last.frameRate, FrameRate::Fps29_97);
    EXPECT_EQ(last.frameSize, FrameSize::Size352x240);
    // nopadding gives an explicit false, not an empty optional as for the feature, so it would
    // override padding given on the command line.
    EXPECT_EQ(last.padding, false);
}

TEST(PlanParse, TitleSettingsOverrideTheCommandLine)
{
    // Clip lines and error percent cannot be written on a plan line, so they must pass through
    // from the command line unchanged.
    WindowInputs commandLine;
    commandLine.texts.clipLines = "8";
    commandLine.texts.errorPercent = "110";
    commandLine.selections = {EncodingMode::ModeCBR, FrameRate::Fps23_976, FrameSize::Size720x480, true};
    PlanTitle title;
    title.minutes = "95";
    title.seconds = "30";
    title.audioBitRate = "384";
    // Only the frame size is set on the title; mode, frame rate and padding are left empty and
    // must come from commandLine.
    title.frameSize = FrameSize::Size352x240;

    const WindowInputs inputs = TitleInputs(title, commandLine);
    EXPECT_EQ(inputs.texts.minutes, "95");
    EXPECT_EQ(inputs.texts.seconds, "30");
    EXPECT_EQ(inputs.texts.audioBitRate, "384");
    EXPECT_EQ(inputs.texts.clipLines, "8");
    EXPECT_EQ(inputs.texts.errorPercent, "110");
    EXPECT_EQ(inputs.selections.mode, EncodingMode::ModeCBR);
    EXPECT_EQ(inputs.selections.frameRate, FrameRate::Fps23_976);
    // The title's 352x240 replaces the command line's 720x480, while the other selections keep the
    // command line's values.
    EXPECT_EQ(inputs.selections.frameSize, FrameSize::Size352x240);
    EXPECT_TRUE(inputs.selections.padding);
}

struct BadPlanCase {
    const char* name;
    std::string content;
    std::string problem;
};

class BadPlanTest : public testing::TestWithParam<BadPlanCase> {};

TEST_P(BadPlanTest, NamesTheLineAndWhatIsWrong)
{
    const BadPlanCase& c = GetParam();
    const PlanParse plan = ParsePlan(c.content);
    EXPECT_EQ(plan.problem, c.problem);
    EXPECT_TRUE(plan.titles.empty()) << "no title of a malformed plan may be used";
}

// Builds count identical one-minute titles, one per line, so title n sits on line n.
std::string ManyTitles(int count)
{
    std::string content;
    for (int i = 0; i < count; ++i)
        content += "1:00 224\n";
    return content;
}

INSTANTIATE_TEST_SUITE_P(
    Plans, BadPlanTest,
    testing::Values(
        BadPlanCase{"Empty", "", "the plan lists no titles"},
        BadPlanCase{"OnlyComments", "# nothing yet\n\n   \n", "the plan lists no titles"},
        BadPlanCase{"TimeWithoutSeconds", "118:30 224\n118 224\n",
                    "line 2, title 2: the running time must be MMM:SS, found '118'"},
        BadPlanCase{"NoAudio", "118:30\n", "line 1, title 1: the audio bit rate is missing after the running time"},
        BadPlanCase{"NoAudioBeforeComment", "118:30 # 224\n",
                    "line 1, title 1: the audio bit rate is missing after the running time"},
        BadPlanCase{"ModeTwice", "118:30 224 cq cbr\n", "line 1, title 1: mode given twice ('cbr')"},
        BadPlanCase{"SizeTwice", "118:30 224 352x480 720x480\n", "line 1, title 1: frame size given twice ('720x480')"},
        BadPlanCase{"PaddingTwice", "118:30 224 padding nopadding\n", "line 1, title 1: padding given twice ('nopadding')"},
        BadPlanCase{"UnknownSetting", "\n\n118:30 224 vbr\n",
                    "line 3, title 1: unknown setting 'vbr' (expected cq, cbr, 29.97, 23.976, 352x240, 352x480, 720x480, "
                    "padding, nopadding or chapters=off|MINUTES|TIMES)"},
        BadPlanCase{"PalFrameRate", "118:30 224 25\n",
                    "line 1, title 1: unknown setting '25' (expected cq, cbr, 29.97, 23.976, 352x240, 352x480, 720x480, "
                    "padding, nopadding or chapters=off|MINUTES|TIMES)"},
        BadPlanCase{"ChaptersTwice", "1:00 224 chapters=off chapters=10\n",
                    "line 1, title 1: chapters given twice ('chapters=10')"},
        BadPlanCase{"ChapterTimesOutOfOrder", "film.mkv chapters=0:00,2:00,1:00\n",
                    "line 1, title 1: chapters: the chapter times must rise: '1:00' comes after 0:02:00.000"},
        BadPlanCase{"MoreTitlesThanADiscHolds", ManyTitles(100), "line 100, title 100: a disc holds at most 99 titles"}),
    [](const testing::TestParamInfo<BadPlanCase>& info) { return std::string(info.param.name); });

// A chapters= word is a setting wherever settings go: after a file it is
// not taken for the audio, and lines without one are read as before.
struct ChaptersLineCase {
    const char* name;
    std::string line;
    std::string audio;
    // Empty when the line has no chapters word, as in NoChaptersWord.
    std::optional<ChapterSetting> chapters;
};

class PlanLineChaptersTest : public testing::TestWithParam<ChaptersLineCase> {};

TEST_P(PlanLineChaptersTest, ReadsTheTitlesOwnChapters)
{
    const ChaptersLineCase& c = GetParam();
    // The second argument supplies the audio for a line that names a file without one:
    // FileThenChaptersOff expects 192, while lines that write an audio value keep their own.
    const PlanParse plan = ParsePlan(c.line, "192");
    ASSERT_EQ(plan.problem, std::nullopt);
    ASSERT_EQ(plan.titles.size(), 1u);
    EXPECT_EQ(plan.titles[0].audioBitRate, c.audio);
    EXPECT_EQ(plan.titles[0].chapters, c.chapters);
}

// Chapters= matches in any case; 0:30.5 becomes 30'500'000, so times are held as a count of
// millionths of a second (30.5 × 1,000,000). Off and hand-given times carry 5 in the count field,
// while chapters=10 sets it to 10.
INSTANTIATE_TEST_SUITE_P(
    Lines, PlanLineChaptersTest,
    testing::Values(
        ChaptersLineCase{"FileThenChaptersOff", "film.mkv chapters=off", "192",
                         ChapterSetting{ChapterSetting::Kind::Off, 5, {}}},
        ChaptersLineCase{"TimeAudioMinutesAndMode", "1:00 224 chapters=10 cbr", "224",
                         ChapterSetting{ChapterSetting::Kind::Every, 10, {}}},
        ChaptersLineCase{"QuotedFileAndTimesInAnyCase", "\"the film\" 160 Chapters=0:00,0:30.5", "160",
                         ChapterSetting{ChapterSetting::Kind::ByHand, 5, {0, 30'500'000}}},
        ChaptersLineCase{"NoChaptersWord", "film.mkv 224 cq", "224", std::nullopt}),
    [](const testing::TestParamInfo<ChaptersLineCase>& info) { return std::string(info.param.name); });

TEST(PlanParse, NinetyNineTitlesAreAllowed)
{
    // 99 is the boundary: MoreTitlesThanADiscHolds shows the 100th line is the first refused.
    const PlanParse plan = ParsePlan(ManyTitles(99));
    EXPECT_EQ(plan.problem, std::nullopt);
    EXPECT_EQ(plan.titles.size(), 99u);
}

// --- the --plan command, with real files -----------------------------------

class PlanCommandTest : public testing::Test {
protected:
    std::string WritePlan(const std::string& content)
    {
        // Unique per test and per process: other build trees may run the same tests at once.
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        // Parameterized test names contain '/', which would make the name a subfolder instead of
        // part of one file name.
        std::replace(name.begin(), name.end(), '/', '_');
        const std::string path =
            testing::TempDir() + "zorbex_plan_" + std::to_string(getpid()) + "_" + name + ".txt";
        // Binary mode writes bytes such as \r\n and \0 unchanged, which the CRLF and
        // hidden-character cases depend on.
        std::ofstream(path, std::ios::binary) << content;
        // Recorded so the destructor can delete every file this test wrote.
        paths_.push_back(path);
        return path;
    }

    // The fixture is destroyed after each test even when an assertion has ended it early, so the
    // plan files do not accumulate.
    ~PlanCommandTest() override
    {
        for (const std::string& path : paths_)
            std::remove(path.c_str());
    }

    static CommandRun Run(const std::vector<std::string>& arguments) { return RunArguments(arguments); }

private:
    // The expected texts below assume the C locale; the member is built before the test body and
    // puts LC_ALL back when the fixture goes.
    ScopedLocaleEnvironment locale_{"C"};
    std::vector<std::string> paths_;
};

const std::string kDisc = "# feature and extras\n"
                          "118:30 224\n"
                          "\n"
                          "12:05\t192 CBR   # trailer\r\n"
                          "4:40 128 23.976 720x480 padding\n";

TEST_F(PlanCommandTest, PrintsTheTitlesAndTheirTotal)
{
    const CommandRun run = Run({"--plan", WritePlan(kDisc), "--fit", "4300"});
    EXPECT_EQ(run.status, kExitSuccess);
    EXPECT_EQ(run.err, "");
    // The VOB sizes add up just below the target: 3712.54 + 425.42 + 161.46 = 4299.42 < 4300. The
    // CBR title shows '-' for settings that have no effect on it, and the MPG total 4174.20 is
    // printed without its trailing zero.
    EXPECT_EQ(run.out,
              "Highest common bit rate at which the titles stay below 4300 MB: 4517 kbit/s\n"
              "\n"
              " Line  Mode  FPS     Size     Padding    Time  Audio   MPG MB   VOB MB  Min-BitRate\n"
              "    2  CQ    29.97   352x480  no       118:30    224  3604.41  3712.54         4017\n"
              "    4  CBR   -       -        -         12:05    192   413.03   425.42            -\n"
              "    5  CQ    23.976  720x480  yes        4:40    128   156.76   161.46         2000\n"
              "Total                                                  4174.2  4299.42\n"
              "Unit:              1 MB = 1,048,576 bytes (a disc sold as 4.7 GB holds 4482 MB)\n");
}

TEST_F(PlanCommandTest, WritesOneJsonObject)
{
    const CommandRun run = Run({"--plan", WritePlan(kDisc), "--fit", "4300", "--json"});
    EXPECT_EQ(run.status, kExitSuccess);
    // The JSON uses the window's control names; the CBR title has no E1Color or E2, matching the
    // '-' in its Min-BitRate column of the text table.
    EXPECT_EQ(run.out,
              R"({"fit":4517,"titles":[)"
              R"({"line":2,"writeBacks":[],"E1Color":"windowText","E2":"4017","E8Color":"windowText","E7":"3604.41","E8":"3712.54"},)"
              R"({"line":4,"writeBacks":[],"E8Color":"windowText","E7":"413.03","E8":"425.42"},)"
              R"({"line":5,"writeBacks":[],"E1Color":"red","E2":"2000","E8Color":"windowText","E7":"156.76","E8":"161.46"}],)"
              R"("totalMPG":"4174.2","totalVOB":"4299.42"})"
              "\n");
}

TEST_F(PlanCommandTest, TitlesShowTheValuesTheWindowWouldUse)
{
    // 0:75 becomes 1:59 and audio 0 becomes 1; the command line's CBR mode
    // applies where a line names none.
    const CommandRun run =
        Run({"--plan", WritePlan("0:75 0\n10:00 224 cq\n"), "--fit", "4482", "--mode", "cbr", "--json"});
    EXPECT_EQ(run.status, kExitSuccess);
    EXPECT_EQ(run.out,
              R"({"fit":9999,"titles":[)"
              R"({"line":1,"writeBacks":[{"control":"ComB1","text":"1"},{"control":"E4","text":"1"},{"control":"E5","text":"59"}],)"
              R"("E8Color":"windowText","E7":"143.97","E8":"148.29"},)"
              R"({"line":2,"writeBacks":[],"E1Color":"windowText","E2":"9499","E8Color":"windowText","E7":"621.1","E8":"639.73"}],)"
              R"("totalMPG":"765.07","totalVOB":"788.02"})"
              "\n");

    // As text, the adjusted values follow the table, as a single estimate shows them.
    const CommandRun text = Run({"--plan", WritePlan("0:75 0\n10:00 224 cq\n"), "--fit", "4482", "--mode", "cbr"});
    // The adjustments must sit between the totals row and the unit line, one per field, each with
    // its line and control.
    EXPECT_NE(text.out.find("788.02\n"
                            "Adjusted:          line 1: audio bit rate set to 1 (ComB1)\n"
                            "Adjusted:          line 1: minutes set to 1 (E4)\n"
                            "Adjusted:          line 1: seconds set to 59 (E5)\n"
                            + std::string("Unit:              1 MB = 1,048,576 bytes (a disc sold as 4.7 GB holds 4482 MB)\n")),
              std::string::npos)
        << text.out;
}

TEST_F(PlanCommandTest, SaysClearlyWhenNothingFits)
{
    const std::string path = WritePlan(kDisc);
    CommandRun run = Run({"--plan", path, "--fit", "400"});
    EXPECT_EQ(run.status, kExitSuccess);
    // At the lowest rate the VOB sizes still total 610.43 MB, above the 400 MB target, so no rate
    // is given, yet the exit status remains success.
    EXPECT_EQ(run.out, "No common bit rate fits: even at 1 kbit/s the titles do not stay below 400 MB.\n"
                       "At 1 kbit/s their VOB sizes add up to 610.43 MB.\n"
                       "Unit:              1 MB = 1,048,576 bytes (a disc sold as 4.7 GB holds 4482 MB)\n");
    // As with --fit, the adjustments of the other fields still show.
    run = Run({"--plan", path, "--fit", "400", "--json"});
    // Without a fit the titles carry only their line and write-backs, no sizes.
    EXPECT_EQ(run.out, R"({"fit":null,"titles":[{"line":2,"writeBacks":[]},{"line":4,"writeBacks":[]},)"
                       R"({"line":5,"writeBacks":[]}]})"
                       "\n");
    // 0:75 is still adjusted to 1:59 though nothing fits; audio 224 is valid, so no ComB1 entry
    // appears.
    run = Run({"--plan", WritePlan("0:75 224\n"), "--fit", "5", "--json"});
    EXPECT_EQ(run.out, R"({"fit":null,"titles":[{"line":1,"writeBacks":[{"control":"E4","text":"1"},)"
                       R"({"control":"E5","text":"59"}]}]})"
                       "\n");
}

struct PlanFailure {
    const char* name;
    std::string content;
    std::string message; // after "<path>: "
};

// Mixing the fixture with the parameter gives each case its own temporary file and the C locale.
class PlanFailureTest : public PlanCommandTest, public testing::WithParamInterface<PlanFailure> {};

// A bad plan prints nothing on standard output, as text or as JSON.
TEST_P(PlanFailureTest, ReportsTheLineAndPrintsNoResult)
{
    const PlanFailure& c = GetParam();
    const std::string path = WritePlan(c.content);
    CommandRun run = Run({"--plan", path, "--fit", "4300"});
    // As text, the message goes to standard error after the program name and the path, with
    // nothing on standard output.
    EXPECT_EQ(run.status, kExitEstimateError);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "zorbex-estimate: " + path + ": " + c.message + "\n");

    run = Run({"--plan", path, "--fit", "4300", "--json"});
    EXPECT_EQ(run.status, kExitEstimateError);
    // As JSON, the same message minus the program name becomes an error object on standard output,
    // and standard error stays empty.
    EXPECT_EQ(run.out, "{\"error\":\"" + path + ": " + c.message + "\"}\n");
    EXPECT_EQ(run.err, "");
}

// In Malformed the second word, cbr, is taken as the audio and fails to convert as an integer. In
// EmptySeconds, "118:" has the MMM:SS shape but empty seconds. The overflow cases use running
// times so long that the floating-point computation overflows.
INSTANTIATE_TEST_SUITE_P(
    Plans, PlanFailureTest,
    testing::Values(PlanFailure{"Malformed", "118:30 224\n12:05 cbr\n",
                                "line 2, title 2: 'cbr' は整数ではありません."},
                    PlanFailure{"AudioDoesNotConvert", "118:30 224\n12:05 19x2 cbr\n",
                                "line 2, title 2: '19x2' は整数ではありません."},
                    PlanFailure{"EmptySeconds", "118: 224\n", "line 1, title 1: '' は整数ではありません."},
                    PlanFailure{"UnknownSetting", "118:30 224 dvd\n",
                                "line 1, title 1: unknown setting 'dvd' (expected cq, cbr, 29.97, 23.976, 352x240, "
                                "352x480, 720x480, padding, nopadding or chapters=off|MINUTES|TIMES)"},
                    PlanFailure{"NoTitles", "# to do\n", "the plan lists no titles"},
                    PlanFailure{"EveryBitRateOverflows", "2147483647:00 224\n",
                                "line 1, title 1: 浮動小数点数のオーバーフロー."},
                    // Comments and blank lines count as lines, not as titles.
                    PlanFailure{"OneTitleOverflows", "# disc one\n1:00 224\n\n99999999:00 224\n",
                                "line 4, title 2: 浮動小数点数のオーバーフロー."}),
    [](const testing::TestParamInfo<PlanFailure>& info) { return std::string(info.param.name); });

// Times by hand fit one title: the titles of a plan differ in length.
TEST_F(PlanCommandTest, AListOfChapterTimesIsForOneTitle)
{
    // A list of chapter times is refused as a usage error once the plan has more than one title.
    const CommandRun several = Run({"--plan", WritePlan("1:00 224\n2:00 224\n"), "--fit", "4300", "--chapters", "0:00,0:30"});
    EXPECT_EQ(several.status, kExitUsage);
    EXPECT_EQ(several.out, "");
    EXPECT_EQ(several.err, "zorbex-estimate: --chapters: a list of times is for a plan of one title; this plan has 2: "
                           "give a title its own with chapters=0:00,12:30 on its plan line\n");

    // The same list is accepted when the plan holds exactly one title.
    const CommandRun one = Run({"--plan", WritePlan("1:00 224\n"), "--fit", "4300", "--chapters", "0:00,0:30"});
    EXPECT_EQ(one.status, kExitSuccess) << one.err;
}

struct HiddenCharacterCase {
    const char* name;
    std::string content;
    std::string readable; // the message after "<path>: " on standard error
    std::string json;     // the same inside the JSON string
};

class HiddenCharacterTest : public PlanCommandTest, public testing::WithParamInterface<HiddenCharacterCase> {};

// A NUL or an invisible character does not cut or hide the message: the
// readable form shows it, the JSON form carries it whole.
TEST_P(HiddenCharacterTest, MessageShowsTheWholeText)
{
    const HiddenCharacterCase& c = GetParam();
    const std::string path = WritePlan(c.content);
    CommandRun run = Run({"--plan", path, "--fit", "4482"});
    EXPECT_EQ(run.status, kExitEstimateError);
    EXPECT_EQ(run.err, "zorbex-estimate: " + path + ": " + c.readable + "\n");
    run = Run({"--plan", path, "--fit", "4482", "--json"});
    EXPECT_EQ(run.status, kExitEstimateError);
    EXPECT_EQ(run.out, "{\"error\":\"" + path + ": " + c.json + "\"}\n");
}

INSTANTIATE_TEST_SUITE_P(
    Plans, HiddenCharacterTest,
    testing::Values(
        HiddenCharacterCase{"Nul", "118:30 224\0\n"s, R"(line 1, title 1: '224\0' は整数ではありません.)",
                            R"(line 1, title 1: '224\u0000' は整数ではありません.)"},
        HiddenCharacterCase{"ControlCharacter", "118:30 2\x01" "24\n",
                            R"(line 1, title 1: '2\x0124' は整数ではありません.)",
                            R"(line 1, title 1: '2\u000124' は整数ではありません.)"},
        HiddenCharacterCase{"NoBreakSpace", "118:30 224\xC2\xA0\n",
                            "line 1, title 1: '224<U+00A0 no-break space>' は整数ではありません.",
                            "line 1, title 1: '224\xC2\xA0' は整数ではありません."}),
    [](const testing::TestParamInfo<HiddenCharacterCase>& info) { return std::string(info.param.name); });

// A folder stands for its video files; one without any is an error.
TEST_F(PlanCommandTest, FolderWithoutVideosIsNoPlan)
{
    char folder[] = "/tmp/zorbex-plan-XXXXXX";
    // mkdtemp fills in the XXXXXX to make a folder unique to this run; it then gets only a text
    // file, no video.
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::ofstream(std::string(folder) + "/notes.txt") << "118:30 224\n";
    const CommandRun run = Run({"--plan", folder, "--fit", "4300"});
    // The folder is removed right after the run, before the checks, so it does not linger whatever
    // the outcome.
    std::remove((std::string(folder) + "/notes.txt").c_str());
    rmdir(folder);
    EXPECT_EQ(run.status, kExitEstimateError);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "zorbex-estimate: the folder " + std::string(folder) + " holds no video file\n");
}

TEST_F(PlanCommandTest, UnreadableFileIsAnError)
{
    const CommandRun run = Run({"--plan", testing::TempDir() + "no_such_plan.txt", "--fit", "4300"});
    EXPECT_EQ(run.status, kExitEstimateError);
    EXPECT_EQ(run.out, "");
    // The message ends with the system's error text for a missing file.
    EXPECT_EQ(run.err, "zorbex-estimate: cannot read plan file " + testing::TempDir() +
                           "no_such_plan.txt: No such file or directory\n");
}

} // namespace
} // namespace zorbex::cli
