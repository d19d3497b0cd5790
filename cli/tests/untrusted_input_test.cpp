/*
 * Feeds oversized or malformed plans, option values and batch lines to the command line, and
 * checks the exact status and error text each one produces. Each parametrized case goes through
 * RunArguments with its arguments and standard input, and a refused case must also leave standard
 * output empty. The expected messages show the shared rules. A plan holds at most 1,048,576 bytes
 * and a plan line at most 4096 bytes before its line end. A quoted value is cut to its first 40
 * input bytes, escaped, then followed by an ellipsis. Separate tests cover the batch runner's JSON
 * error line and a file's running time that overflows the minutes field.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/batch_runner.h"
#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/tests/command_run.h"
#include "cli/tests/locale_environment.h"
#include "planning/plan_titles.h"

// Plans, option values and batch lines as a careless or hostile source writes
// them: every input is bounded, and a message quotes only a short, escaped
// prefix of what it did not make itself.

namespace zorbex::cli {
namespace {

using namespace std::string_literals;

// A plan of exactly `bytes` bytes: one title, then comment lines of 4096 bytes
// (4095 and the line end), the last one shorter.
std::string PlanOfSize(std::size_t bytes)
{
    // The title line is 9 bytes, so a request below 9 bytes still returns those 9. For 1,048,576
    // bytes the plan is 9 bytes, then 255 lines of 4096 bytes, then one line of 4087 bytes.
    std::string plan = "1:00 224\n";
    while (plan.size() < bytes) {
        const std::size_t line = std::min<std::size_t>(4096, bytes - plan.size());
        // line is at least 1, because the loop runs only while bytes remain, so line - 1 never
        // wraps.
        plan += std::string(line - 1, '#') + "\n";
    }
    return plan;
}

// One input case: the arguments and standard input given to the command, and the exit status and
// exact standard error it must produce.
struct RefusedCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string input;
    int status;
    std::string err;
};

// Googletest prints a parameter through PrintTo when a case fails or is listed, so printing only
// the name keeps multi-megabyte inputs out of the log.
void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

class UntrustedInputTest : public testing::TestWithParam<RefusedCase> {
private:
    // The expected messages are written for the C locale; this member is built before each test
    // body and destroyed after it.
    ScopedLocaleEnvironment locale_{"C"};
};

TEST_P(UntrustedInputTest, AnswersWithAShortMessage)
{
    const RefusedCase& c = GetParam();
    const CommandRun run = RunArguments(c.arguments, c.input);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);
    // An accepted plan prints its answer, so only refused cases require standard output to stay
    // empty.
    if (c.status != kExitSuccess) {
        EXPECT_EQ(run.out, "");
    }
}

// The plan is read from standard input, as the messages' "standard input" shows, and is fitted to
// 4482 MB.
const std::string kPlan[] = {"--plan", "-", "--fit", "4482"};
// The 40-byte prefix that each long run of 7s is cut to before the ellipsis.
const std::string kForty7(40, '7');

std::vector<std::string> PlanArguments() { return {std::begin(kPlan), std::end(kPlan)}; }

INSTANTIATE_TEST_SUITE_P(
    Inputs, UntrustedInputTest,
    testing::Values(
        RefusedCase{"PlanOfOneMebibyte", PlanArguments(), PlanOfSize(1024 * 1024), kExitSuccess, ""},
        RefusedCase{"PlanAboveOneMebibyte", PlanArguments(), PlanOfSize(1024 * 1024 + 1), kExitEstimateError,
                    "zorbex-estimate: the plan on standard input holds more than 1 MiB (1,048,576 bytes), the most "
                    "a plan may hold\n"},
        RefusedCase{"TenMegabytesOfNul", PlanArguments(), std::string(10'000'000, '\0'), kExitEstimateError,
                    "zorbex-estimate: the plan on standard input holds more than 1 MiB (1,048,576 bytes), the most "
                    "a plan may hold\n"},
        RefusedCase{"LineOf4096Bytes", PlanArguments(), "1:00 224" + std::string(4088, ' ') + "\n", kExitSuccess,
                    ""},
        RefusedCase{"LineOf4097Bytes", PlanArguments(), "1:00 224\n1:00 224" + std::string(4089, ' ') + "\n",
                    kExitEstimateError,
                    "zorbex-estimate: standard input: line 2, title 2: the line is longer than 4096 bytes\n"},
        RefusedCase{"NulInAQuotedName", PlanArguments(), "\"clip\0-not-this.mkv\" 224\n"s, kExitEstimateError,
                    "zorbex-estimate: standard input: line 1, title 1: the file name 'clip\\0-not-this.mkv' holds a "
                    "NUL byte, which no file name can\n"},
        RefusedCase{"NulInAnUnquotedName", PlanArguments(), "clip\0.mkv 224\n"s, kExitEstimateError,
                    "zorbex-estimate: standard input: line 1, title 1: the file name 'clip\\0.mkv' holds a NUL byte, "
                    "which no file name can\n"},
        RefusedCase{"LongSettingWord", PlanArguments(), "1:00 224 " + std::string(3000, 'x') + "\n",
                    kExitEstimateError,
                    "zorbex-estimate: standard input: line 1, title 1: unknown setting '" + std::string(40, 'x') +
                        "…' (expected cq, cbr, 29.97, 23.976, 352x240, 352x480, 720x480, padding, nopadding or chapters=off|MINUTES|TIMES)\n"},
        RefusedCase{"LongEscapeWord", PlanArguments(), "\x1b[2J" + std::string(3000, '\x1b') + ":00 224\n",
                    kExitEstimateError,
                    "zorbex-estimate: standard input: line 1, title 1: '\\x1b[2J" + [] {
                        // The 36 escaped ESC bytes, together with the four bytes of \x1b[2J, make
                        // up the 40 quoted input bytes.
                        std::string escapes;
                        for (int i = 0; i < 36; ++i)
                            escapes += "\\x1b";
                        return escapes;
                    }() + "…' は整数ではありません.\n"},
        RefusedCase{"LongAudioInAPlan", PlanArguments(), "1:00 " + std::string(4000, '7') + "\n", kExitEstimateError,
                    "zorbex-estimate: standard input: line 1, title 1: '" + kForty7 + "…' は整数ではありません.\n"},
        RefusedCase{"LongAudioTracksInAPlan", PlanArguments(), "1:00 224," + std::string(4000, 'x') + "\n",
                    kExitEstimateError,
                    "zorbex-estimate: standard input: line 1, title 1: audio bit rates '224," + std::string(36, 'x') +
                        "…': track 2 is not a whole number of kbit/s: '" + std::string(40, 'x') + "…'\n"},
        RefusedCase{"LongMaximum", {"--max", std::string(100'000, '7')}, "", kExitEstimateError,
                    "zorbex-estimate: --max expects a whole number of kbit/s: '" + kForty7 +
                        "…' は整数ではありません.\n"},
        RefusedCase{"LongMaximumWithFit", {"--audio", std::string(100'000, '7'), "--fit", "4482"}, "",
                    kExitEstimateError,
                    "zorbex-estimate: --audio expects a whole number of kbit/s: '" + kForty7 +
                        "…' は整数ではありません.\n"},
        RefusedCase{"LongMode", {"--mode", "\x1b]0;" + std::string(100'000, 'q')}, "", kExitUsage,
                    "--mode: \\x1b]0;" + std::string(36, 'q') + "… not in {cq,cbr}\n"
                    "Run with --help for more information.\n"},
        RefusedCase{"LongFit", {"--fit", std::string(100'000, 'q')}, "", kExitUsage,
                    "--fit: expected dvd5, dvd9 or a size in MB such as 4300, 4482 or 4380.5, not " +
                        std::string(40, 'q') + "…\nRun with --help for more information.\n"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

// A batch line with a 10 MB field is answered with a line of a few dozen bytes.
TEST(UntrustedBatch, ALongFieldIsQuotedShort)
{
    // One JSON object on one line, whose E1 field is 10,000,000 digits while the other fields hold
    // ordinary values.
    const std::string request = R"({"E1":")" + std::string(10'000'000, '7') +
                                R"(","ComB1":"224","E4":"180","E5":"00","E6":"0","E9":"100","mode":"CQ",)"
                                R"("frameRate":"29.97","frameSize":"352x480","padding":false})";
    std::istringstream in(request + "\n");
    std::ostringstream out;
    // The batch still ends with success: a bad request is answered by an error object on its
    // output line, not by the exit status.
    EXPECT_EQ(RunBatch(in, out), kExitSuccess);
    EXPECT_EQ(out.str(), "{\"error\":\"'" + kForty7 + "…' は整数ではありません.\"}\n");
}

// A running time read from a file that the minutes field cannot hold is the
// file's fault, and the message names the file, not --time.
TEST(UntrustedRunningTime, AHugeTimeFromAFileNamesTheFile)
{
    const ScopedLocaleEnvironment locale("C");
    // Runs once with no options, which takes the estimate path, and once with --fit dvd5, which
    // takes the fit path; both must name the file.
    for (const std::vector<std::string>& options : {std::vector<std::string>{}, {"--fit", "dvd5"}}) {
        SCOPED_TRACE(options.empty() ? "estimate" : "fit");
        // argv[0] is the program name, so ParseCommandLine sees only the options that follow it.
        std::vector<const char*> argv = {"zorbex-estimate"};
        for (const std::string& option : options)
            argv.push_back(option.c_str());
        std::ostringstream ignored;
        // Both option sets are valid, so the parse result holds a command line to dereference; its
        // output is discarded.
        CommandLine commandLine =
            *ParseCommandLine(static_cast<int>(argv.size()), argv.data(), ignored, ignored).commandLine;
        media::MediaInfo info;
        info.path = "films/huge.avi";
        // Traced: 10^12 s is 16,666,666,666 minutes (999,999,999,960 s) plus 40 seconds, which is
        // the "16666666666:40" in the message.
        info.durationMicroseconds = 1'000'000'000'000'000'000; // 10^12 s
        const RunningTimeFields time = RunningTimeFieldsOf(info);
        // The fields are set as text, as if typed, while input carries the path the message must
        // name instead of --time.
        commandLine.inputs.texts.minutes = time.minutes;
        commandLine.inputs.texts.seconds = time.seconds;
        commandLine.input = info;

        std::ostringstream out;
        std::ostringstream err;
        const int status =
            options.empty() ? RunEstimate(commandLine, out, err) : RunFit(commandLine, out, err);
        EXPECT_EQ(status, kExitEstimateError);
        EXPECT_EQ(err.str(), "zorbex-estimate: films/huge.avi: the running time read from the file, 16666666666:40, "
                             "is more than the minutes field holds: '16666666666' は整数ではありません.\n");
    }
}

} // namespace
} // namespace zorbex::cli
