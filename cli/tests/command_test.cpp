/*
 * Checks the command, run in this process, against exact expected output and exit status. A table
 * of CommandCase rows drives CommandLineTest: each row's arguments go through RunArguments with
 * empty standard input, and the returned status, standard output and standard error are compared.
 * Error text ending in "\n..." is matched by its first line only, so usage messages can carry more
 * text after it. Separate tests cover the help text, the --jsonl batch read from standard input,
 * the decimal separator under a German locale, and "--plan -" reading the plan from standard
 * input.
 */
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <vector>

#include "cli/command.h"
#include "cli/tests/command_run.h"
#include "cli/exit_status.h"
#include "cli/tests/locale_environment.h"

namespace zorbex::cli {
namespace {

// One row of the table; its name also becomes the test's name through the lambda given at
// instantiation, so each name must be unique and made only of letters, digits and underscores.
struct CommandCase {
    const char* name;
    std::vector<std::string> arguments;
    // Compared with the kExit constants, so a row states which class of failure it expects and not
    // just that the command failed.
    int status;
    // Compared exactly, final newline included; an empty string means nothing may be written to
    // standard output.
    std::string out;
    std::string err; // exact, or the first line when it ends with "\n..."
};

class CommandLineTest : public testing::TestWithParam<CommandCase> {
    // A member of the fixture, so it is built before each test body and destroyed after it, and no
    // row can leave its locale behind for the next.
    ScopedLocaleEnvironment locale_{"C"};
};

TEST_P(CommandLineTest, PrintsExactlyAndExitsWithItsStatus)
{
    const CommandCase& c = GetParam();
    const CommandRun run = RunArguments(c.arguments);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    // The marker and its dots are dropped but the newline is kept: "--max excludes --fit\n..." (24
    // characters) becomes "--max excludes --fit\n", so the actual first line must end there and
    // not merely start with those words.
    if (c.err.ends_with("\n...")) {
        const std::string firstLine = c.err.substr(0, c.err.size() - 3);
        EXPECT_TRUE(run.err.starts_with(firstLine)) << run.err;
    } else
        EXPECT_EQ(run.err, c.err);
}

const std::string kInitialBlock = "Settings:          CQ, 29.97 fps, 352x480, no padding\n"
                                  "MPG size:          4312.67 MB\n"
                                  "VOB size:          4442.05 MB\n"
                                  "Minimum bit rate:  2900 kbit/s\n"
                                  "Disc limits:       the VOB size is 4300 MB or more, but below 4482 MB\n"
                                  "Unit:              1 MB = 1,048,576 bytes (a disc sold as 4.7 GB holds 4482 MB)\n";

// Rows are grouped by the comments inside the table. ClampedValuesAreShown traces the clamps:
// --max -5 is shown as 1, time 0:75 becomes 1 minute and 59 seconds, clip -1 becomes 0 and error
// 150 becomes 120, each with its own Adjusted line. Under --json the same clamp appears only as a
// writeBack, as NegativeValueAsSeparateArgument shows for E1.
INSTANTIATE_TEST_SUITE_P(
    Commands, CommandLineTest,
    testing::Values(
        // The window's initial state, as text and in the batch format.
        CommandCase{"NoOptions", {}, kExitSuccess, kInitialBlock, ""},
        CommandCase{"InitialAsJson",
                    {"--json"},
                    kExitSuccess,
                    R"({"writeBacks":[],"E1Color":"windowText","E2":"2900","E8Color":"green","E7":"4312.67","E8":"4442.05"})"
                    "\n",
                    ""},
        CommandCase{"DefaultsSpelledOut",
                    {"--mode", "cq", "--fps", "29.97", "--size", "352x480", "--max", "3400", "--audio", "224",
                     "--time", "180:00", "--clip", "0", "--error", "100"},
                    kExitSuccess, kInitialBlock, ""},
        CommandCase{"CbrOverBothLimits",
                    {"--mode", "cbr", "--max", "6000", "--audio", "384", "--time", "95:30"},
                    kExitSuccess,
                    "Settings:          CBR\n"
                    "MPG size:          4425.54 MB\n"
                    "VOB size:          4558.31 MB\n"
                    "Disc limits:       the VOB size is 4482 MB or more (over both limits)\n"
                    "Unit:              1 MB = 1,048,576 bytes (a disc sold as 4.7 GB holds 4482 MB)\n",
                    ""},
        CommandCase{"ChoicesIgnoreCase",
                    {"--mode", "CBR", "--fps", "23.976", "--size", "720X480", "--json"},
                    kExitSuccess,
                    R"({"writeBacks":[],"E8Color":"red","E7":"4735.12","E8":"4877.17"})"
                    "\n",
                    ""},
        CommandCase{"ClampedValuesAreShown",
                    {"--max=-5", "--time", "0:75", "--clip", "-1", "--error", "150"},
                    kExitSuccess,
                    "Settings:          CQ, 29.97 fps, 352x480, no padding\n"
                    "Adjusted:          maximum bit rate set to 1 (E1)\n"
                    "Adjusted:          minutes set to 1 (E4)\n"
                    "Adjusted:          seconds set to 59 (E5)\n"
                    "Adjusted:          clip lines set to 0 (E6)\n"
                    "Adjusted:          error percentage set to 120 (E9)\n"
                    "MPG size:          9.6 MB\n"
                    "VOB size:          9.89 MB\n"
                    "Minimum bit rate:  -499 kbit/s\n"
                    "Disc limits:       the VOB size is below 4300 MB (and below 4482 MB)\n"
                    "Unit:              1 MB = 1,048,576 bytes (a disc sold as 4.7 GB holds 4482 MB)\n",
                    ""},
        CommandCase{"NegativeValueAsSeparateArgument",
                    {"--max", "-5", "--json"},
                    kExitSuccess,
                    R"({"writeBacks":[{"control":"E1","text":"1"}],"E1Color":"red","E2":"-499","E8Color":"windowText","E7":"775.58","E8":"798.85"})"
                    "\n",
                    ""},
        // Values go through the window's conversion: hex and leading spaces
        // are numbers, and E1's colour compares the text as typed.
        CommandCase{"HexMaximum",
                    {"--max", "$FFF", "--size", "720x480", "--padding", "--json"},
                    kExitSuccess,
                    R"({"writeBacks":[],"E1Color":"red","E2":"2000","E8Color":"red","E7":"5845.76","E8":"6021.13"})"
                    "\n",
                    ""},
        CommandCase{"LeadingSpaceComparesBelowDigits",
                    {"--max", " 3400", "--json"},
                    kExitSuccess,
                    R"({"writeBacks":[],"E1Color":"red","E2":"2900","E8Color":"green","E7":"4312.67","E8":"4442.05"})"
                    "\n",
                    ""},
        CommandCase{"TrailingSpaceDoesNotConvert", {"--max", "3400 "}, kExitEstimateError, "",
                    "zorbex-estimate: --max expects a whole number of kbit/s: '3400 ' は整数ではありません.\n"},
        // The option and its form come first; the window's message follows as it is.
        CommandCase{"TimeWithTwoColons", {"--time", "1:2:3"}, kExitEstimateError, "",
                    "zorbex-estimate: --time expects MMM:SS, minutes and seconds as whole numbers: "
                    "'2:3' は整数ではありません.\n"},
        CommandCase{"ClipNotANumber", {"--clip", "2a", "--error", "x"}, kExitEstimateError, "",
                    "zorbex-estimate: --clip expects a whole number of lines: '2a' は整数ではありません.\n"},
        CommandCase{"ErrorNotANumber", {"--error", "1e2"}, kExitEstimateError, "",
                    "zorbex-estimate: --error expects a whole number of percent: '1e2' は整数ではありません.\n"},
        CommandCase{"PlanWithBadClip", {"--plan", "-", "--fit", "4300", "--clip", "x"}, kExitEstimateError, "",
                    "zorbex-estimate: --clip expects a whole number of lines: 'x' は整数ではありません.\n"},
        CommandCase{"EmptyAudio", {"--audio", "", "--json"}, kExitEstimateError,
                    "{\"error\":\"'' は整数ではありません.\"}\n", ""},
        CommandCase{"FirstBadFieldInWindowOrder", {"--error", "1a", "--clip", "2a", "--json"}, kExitEstimateError,
                    "{\"error\":\"'2a' は整数ではありません.\"}\n", ""},
        CommandCase{"EstimateOverflow", {"--time", "2147483647:00"}, kExitEstimateError, "",
                    "zorbex-estimate: 浮動小数点数のオーバーフロー.\n"},
        // Fit to disc.
        CommandCase{"FitBelow4482",
                    {"--fit", "4482"},
                    kExitSuccess,
                    "Highest maximum bit rate whose VOB stays below 4482 MB: 3437 kbit/s\n"
                    "Settings:          CQ, 29.97 fps, 352x480, no padding\n"
                    "MPG size:          4351.17 MB\n"
                    "VOB size:          4481.71 MB\n"
                    "Minimum bit rate:  2937 kbit/s\n"
                    "Disc limits:       the VOB size is 4300 MB or more, but below 4482 MB\n"
                    "Unit:              1 MB = 1,048,576 bytes (a disc sold as 4.7 GB holds 4482 MB)\n",
                    ""},
        CommandCase{"FitCbrAsJson",
                    {"--fit", "4300", "--mode", "cbr", "--json"},
                    kExitSuccess,
                    R"({"fit":2971,"writeBacks":[],"E8Color":"windowText","E7":"4174.59","E8":"4299.83"})"
                    "\n",
                    ""},
        CommandCase{"FitKeepsOtherWriteBacks",
                    {"--fit", "4300", "--time", "179:99", "--json"},
                    kExitSuccess,
                    R"({"fit":3267,"writeBacks":[{"control":"E5","text":"59"}],"E1Color":"windowText","E2":"2767","E8Color":"windowText","E7":"4173.88","E8":"4299.1"})"
                    "\n",
                    ""},
        CommandCase{"NothingFits",
                    {"--fit", "100"},
                    kExitSuccess,
                    "No maximum bit rate fits: even at 1 kbit/s the VOB does not stay below 100 MB.\n"
                    "Settings:          CQ, 29.97 fps, 352x480, no padding\n"
                    "MPG size:          775.58 MB\n"
                    "VOB size:          798.85 MB\n"
                    "Minimum bit rate:  -499 kbit/s\n"
                    "Disc limits:       the VOB size is below 4300 MB (and below 4482 MB)\n"
                    "Unit:              1 MB = 1,048,576 bytes (a disc sold as 4.7 GB holds 4482 MB)\n",
                    ""},
        CommandCase{"NothingFitsAsJson", {"--fit", "100", "--json"}, kExitSuccess,
                    "{\"fit\":null,\"writeBacks\":[]}\n", ""},
        CommandCase{"FitWithBadField", {"--fit", "4300", "--audio", "x"}, kExitEstimateError, "",
                    "zorbex-estimate: --audio expects a whole number of kbit/s: 'x' は整数ではありません.\n"},
        CommandCase{"FitWhereNoBitRateComputes", {"--fit", "4300", "--time", "2147483647:00", "--json"},
                    kExitEstimateError, "{\"error\":\"浮動小数点数のオーバーフロー.\"}\n", ""},
        // Command lines that cannot be used.
        CommandCase{"FitExcludesMax", {"--fit", "4300", "--max", "3000"}, kExitUsage, "", "--max excludes --fit\n..."},
        CommandCase{"JsonlExcludesOptions", {"--jsonl", "--json"}, kExitUsage, "", "--jsonl excludes --json\n..."},
        CommandCase{"UnknownMode", {"--mode", "vbr"}, kExitUsage, "", "--mode: vbr not in {cq,cbr}\n..."},
        CommandCase{"UnknownFrameRate", {"--fps", "25"}, kExitUsage, "", "--fps: 25 not in {29.97,23.976}\n..."},
        CommandCase{"ZeroLimit", {"--fit", "0"}, kExitUsage, "",
                    "--fit: expected dvd5, dvd9 or a size in MB such as 4300, 4482 or 4380.5, not 0\n..."},
        CommandCase{"DecimalCommaLimit", {"--fit", "4300,5"}, kExitUsage, "",
                    "--fit: expected dvd5, dvd9 or a size in MB such as 4300, 4482 or 4380.5, not 4300,5\n..."},
        CommandCase{"TimeWithoutColon", {"--time", "90"}, kExitUsage, "",
                    "--time: expected MMM:SS, for example 180:00, not 90\n..."},
        CommandCase{"PlanNeedsFit", {"--plan", "disc.txt"}, kExitUsage, "", "--plan requires --fit\n..."},
        CommandCase{"PlanExcludesTime", {"--plan", "disc.txt", "--fit", "4300", "--time", "1:00"}, kExitUsage, "",
                    "--time excludes --plan\n..."},
        CommandCase{"StrayArgument", {"extra"}, kExitUsage, "", "The following argument was not expected: extra\n..."},
        CommandCase{"Version", {"--version"}, kExitSuccess, "zorbex-estimate " ZORBEX_VERSION "\n", ""}),
    [](const testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

// Only checks that each fragment appears somewhere in the help, so wording around the fragments
// may change; it also covers options that no row in the table runs, such as --input, --reserve and
// --encoder-args.
TEST(CommandHelp, DocumentsOptionsPlanFormatAndExitStatuses)
{
    const CommandRun run = RunArguments({"--help"});
    EXPECT_EQ(run.status, kExitSuccess);
    EXPECT_EQ(run.err, "");
    // The fragment is streamed on failure, so the report names exactly which text is missing from
    // the help.
    for (const char* text : {"--mode", "--fps", "--size", "--padding", "--max", "--audio", "--time", "--clip",
                             "--error", "--fit", "--plan", "--json", "--jsonl", "MMM:SS AUDIO [SETTING...]", "1,048,576 bytes", "--plan - reads",
                             "Exit status: 0 success", "--input", "--reserve", "--encoder-args", "dvd5",
                             "4,700,372,992 bytes = 4482.625 MB"})
        EXPECT_NE(run.out.find(text), std::string::npos) << text;
}

// Not part of the fixture, so it holds its own locale object for its lifetime.
TEST(CommandBatch, JsonlReadsStandardInput)
{
    ScopedLocaleEnvironment locale("C");
    // The second line, "[]", is valid JSON but not an object; the first line must still get its
    // full answer before the bad one is reported.
    const CommandRun run = RunArguments(
        {"--jsonl"}, R"({"E1":"3400","ComB1":"224","E4":"180","E5":"00","E6":"0","E9":"100","mode":"CQ",)"
                     R"("frameRate":"29.97","frameSize":"352x480","padding":false})"
                     "\n[]\n");
    // One bad line makes the whole batch end with the usage status even though the good line was
    // answered.
    EXPECT_EQ(run.status, kExitUsage);
    EXPECT_EQ(run.out,
              R"({"writeBacks":[],"E1Color":"windowText","E2":"2900","E8Color":"green","E7":"4312.67","E8":"4442.05"})"
              "\n"
              R"({"invalid":"not a JSON object"})"
              "\n");
}

// Under a decimal comma: the limit may be typed with it and reads with it,
// like the sizes; JSON keeps the full stop throughout.
TEST(CommandLocale, OneSeparatorPerOutput)
{
    // The default readable answer serves as a probe: if 4312.67 is not written as 4312,67, the
    // locale is taken as missing and the test skips instead of failing.
    ScopedLocaleEnvironment locale("de_DE.UTF-8");
    if (RunArguments({"--json"}).out.empty() || RunArguments({}).out.find("4312,67") == std::string::npos)
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
    // The limit is typed with a decimal comma, and the headline must echo it back with the comma,
    // as 4380,5.
    CommandRun run = RunArguments({"--fit", "4380,5"});
    EXPECT_EQ(run.status, kExitSuccess) << run.err;
    EXPECT_TRUE(run.out.starts_with("Highest maximum bit rate whose VOB stays below 4380,5 MB: ")) << run.out;
    // No figure followed by " MB" may use a full stop; "4.7 GB" in the unit line is not followed
    // by MB, so the regex does not catch it.
    EXPECT_FALSE(std::regex_search(run.out, std::regex(R"([0-9]\.[0-9]+ MB)"))) << run.out;
    // The VOB size must read as four digits starting with 4, then a comma and its decimals.
    EXPECT_TRUE(std::regex_search(run.out, std::regex(R"(VOB size: +4[0-9]{3},[0-9]+ MB)"))) << run.out;

    // The full-stop spelling of the same limit must give byte-for-byte the same answer, so both
    // separators are accepted under this locale.
    EXPECT_EQ(RunArguments({"--fit", "4380.5"}).out, run.out);
    run = RunArguments({"--fit", "4380,5", "--json"});
    EXPECT_TRUE(run.out.starts_with(R"({"fit":)")) << run.out;
    // The first comma must be the one before "writeBacks", so the fit figure itself holds no
    // comma.
    EXPECT_EQ(run.out.find(','), run.out.find(",\"writeBacks\"")) << "a comma inside a figure: " << run.out;
    // E7 and E8 must still start with a digit, so a figure was written there at all.
    for (const char* text : {R"("E7":"4)", R"("E8":"4)"})
        EXPECT_NE(run.out.find(text), std::string::npos) << run.out;
    // Plain --json is unchanged by the locale: the same line as under the C locale, full stops
    // included.
    EXPECT_EQ(RunArguments({"--json"}).out,
              R"({"writeBacks":[],"E1Color":"windowText","E2":"2900","E8Color":"green","E7":"4312.67","E8":"4442.05"})"
              "\n");
}

// "--plan -" reads the plan from standard input, and its messages say so.
TEST(CommandPlan, DashReadsThePlanFromStandardInput)
{
    ScopedLocaleEnvironment locale("C");
    // A plan of two titles on standard input; the second title sets its own bit rate and cbr, and
    // the plan's limit is the full 4482 MB.
    CommandRun run = RunArguments({"--plan", "-", "--fit", "4482", "--json"}, "118:30 224\n12:05 192 cbr\n");
    EXPECT_EQ(run.status, kExitSuccess) << run.err;
    EXPECT_TRUE(run.out.starts_with(R"({"fit":)")) << run.out;
    EXPECT_NE(run.out.find(R"({"line":2,)"), std::string::npos) << run.out;

    // The "--plan=-" spelling is checked too, with a bad audio figure on the first title.
    run = RunArguments({"--plan=-", "--fit", "4482"}, "118:30 22x\n");
    EXPECT_EQ(run.status, kExitEstimateError);
    // The message names "standard input" where a file's path would stand, then the line and title,
    // then the conversion message unchanged.
    EXPECT_EQ(run.err, "zorbex-estimate: standard input: line 1, title 1: '22x' は整数ではありません.\n");
}

} // namespace
} // namespace zorbex::cli
