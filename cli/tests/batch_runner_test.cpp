/*
 * Checks RunBatch, which reads one JSON request per line from a stream and writes one JSON answer
 * line for each. It returns kExitUsage when the input held an invalid line and kExitSuccess
 * otherwise, even when a field failed to convert. Requests are built by Request and run through
 * string streams by RunLines, and the fixtures fix the locale to "C" so that size texts use a full
 * stop. The cases cover each kind of answer, the reference figures of every profile, JSON that
 * ignores the user's locale, and which blank lines count as requests.
 */
#include <gtest/gtest.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "cli/batch_runner.h"
#include "cli/tests/locale_environment.h"
#include "cli/decimal_separator.h"

namespace zorbex::cli {
namespace {

std::string Request(const char* maxBitRate, const char* audio, const char* minutes, const char* seconds,
                    const char* clip, const char* error, const char* mode, const char* rate, const char* size,
                    bool padding)
{
    // ordered_json keeps the insertion order, so the dumped line lists its members in the order
    // given here, E1 first and padding last.
    nlohmann::ordered_json request = {{"E1", maxBitRate}, {"ComB1", audio},   {"E4", minutes},
                                      {"E5", seconds},    {"E6", clip},       {"E9", error},
                                      {"mode", mode},     {"frameRate", rate}, {"frameSize", size},
                                      {"padding", padding}};
    return request.dump();
}

struct BatchRun {
    int status;
    std::string output;
};

BatchRun RunLines(const std::string& input)
{
    std::istringstream in(input);
    std::ostringstream out;
    const int status = RunBatch(in, out);
    return {status, out.str()};
}

// The size texts follow the user's locale; these tests fix it to one whose
// separator is a full stop.
class BatchRunnerTest : public testing::Test {
    ScopedLocaleEnvironment locale_{"C"};
};

TEST_F(BatchRunnerTest, AnswersEveryLineInOrderAndReportsInvalidOnesAtTheEnd)
{
    // Nine lines, one answer each: a good request, one with seconds 75 that the clamp writes back
    // as 59, text that is no JSON, a field that is no integer, a CBR request ended by CR LF, an
    // object missing members, every field below its range, minutes so large the estimate
    // overflows, and a last request with an empty E1 and no final line end.
    const std::string input =
        Request("3400", "224", "180", "00", "0", "100", "CQ", "29.97", "352x480", false) + "\n" +
        Request("3400", "224", "180", "75", "0", "100", "CQ", "29.97", "352x480", false) + "\n" + "not json\n" +
        Request("1a", "224", "180", "00", "0", "100", "CQ", "29.97", "352x480", false) + "\n" +
        Request("6000", "384", "95", "30", "8", "110", "CBR", "29.97", "352x480", false) + "\r\n" +
        R"({"E1":"3400"})" + "\n" +
        Request("-999", "0", "0", "-5", "-1", "0", "CQ", "23.976", "720x480", true) + "\n" +
        Request("3400", "224", "2147483647", "00", "0", "100", "CBR", "29.97", "352x480", false) + "\n" +
        Request("", "224", "180", "00", "0", "100", "CQ", "29.97", "352x480", false);
    const BatchRun run = RunLines(input);
    // One invalid line is enough for the usage status, though every later line is still answered.
    EXPECT_EQ(run.status, kExitUsage);
    const std::string expected =
        R"({"writeBacks":[],"E1Color":"windowText","E2":"2900","E8Color":"green","E7":"4312.67","E8":"4442.05"})" "\n"
        R"({"writeBacks":[{"control":"E5","text":"59"}],"E1Color":"windowText","E2":"2900","E8Color":"green","E7":"4336.23","E8":"4466.32"})" "\n"
        R"({"invalid":"not valid JSON: )";
    // Only a prefix is compared because the third answer goes on with the parser's own wording.
    ASSERT_TRUE(run.output.starts_with(expected)) << run.output;

    std::vector<std::string> lines;
    std::istringstream outputLines(run.output);
    for (std::string line; std::getline(outputLines, line);)
        lines.push_back(line);
    // One answer per input line: the final line without a line end is answered too.
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[3], R"({"error":"'1a' は整数ではありません."})");
    // The CBR answer has no E1Color or E2, and the CR before the line end does not stop the
    // request from being read.
    EXPECT_EQ(lines[4], R"({"writeBacks":[],"E8Color":"red","E7":"4425.54","E8":"4558.31"})");
    EXPECT_EQ(lines[5], R"({"invalid":"missing key \"ComB1\""})");
    // Every value below its range: each field's lower bound, in the window's
    // order. By hand: profile 23.976/720x480/padded, slope 55.6272 / 500 =
    // 0.1113, rate (1056636.72 - 6499 x 111.3) / 1500 = 222.1987, x 0.8 =
    // 177.759, x 60 s + 7.5 audio = 10673.04 KB, / 1024 = 10.42, x 1.03 = 10.73.
    EXPECT_EQ(lines[6],
              R"({"writeBacks":[{"control":"E1","text":"1"},{"control":"ComB1","text":"1"},)"
              R"({"control":"E4","text":"1"},{"control":"E5","text":"00"},{"control":"E6","text":"0"},)"
              R"({"control":"E9","text":"80"}],"E1Color":"red","E2":"2000","E8Color":"windowText",)"
              R"("E7":"10.42","E8":"10.73"})");
    // minutes x 60 overflows: the estimate's own error, with the box's full stop.
    EXPECT_EQ(lines[7], R"({"error":"浮動小数点数のオーバーフロー."})");
    // An empty E1 fails its integer conversion like "1a" does, with the empty text quoted.
    EXPECT_EQ(lines[8], R"({"error":"'' は整数ではありません."})");
}

TEST_F(BatchRunnerTest, FailedEstimateKeepsTheWriteBacksAlreadyMade)
{
    // Clamping writes E5 back before minutes x 60 overflows in the estimate.
    const BatchRun run =
        RunLines(Request("3400", "224", "2147483647", "75", "0", "100", "CQ", "29.97", "352x480", false) + "\n");
    // A failed estimate is an answered request, not an invalid line, so the status stays success;
    // the error member comes before the writeBacks.
    EXPECT_EQ(run.status, kExitSuccess);
    EXPECT_EQ(run.output,
              R"({"error":"浮動小数点数のオーバーフロー.","writeBacks":[{"control":"E5","text":"59"}]})"
              "\n");
}

TEST_F(BatchRunnerTest, GoodLinesAndFieldErrorsEndWithSuccess)
{
    // Empty input answers nothing and succeeds.
    EXPECT_EQ(RunLines("").status, kExitSuccess);
    const BatchRun run = RunLines(Request("x", "224", "180", "00", "0", "100", "CQ", "29.97", "352x480", false) + "\n");
    EXPECT_EQ(run.status, kExitSuccess);
    // A field that fails to convert is answered with an error alone, with no writeBacks member.
    EXPECT_EQ(run.output, "{\"error\":\"'x' は整数ではありません.\"}\n");
}

struct ReferenceCase {
    const char* name;
    std::string request;
    const char* mpg;
    const char* vob;
    const char* minimum; // empty in CBR mode
};

// The same C locale as BatchRunnerTest, which this parameterised fixture does not derive from.
class BatchReferenceTest : public testing::TestWithParam<ReferenceCase> {
    ScopedLocaleEnvironment locale_{"C"};
};

// The published figures of every CQ profile (inputs A and B) and of the CBR
// estimate, as texts the window shows: no trailing zeros in the fraction.
TEST_P(BatchReferenceTest, ShowsTheWindowsFigures)
{
    const ReferenceCase& c = GetParam();
    const BatchRun run = RunLines(c.request + "\n");
    ASSERT_EQ(run.status, kExitSuccess);
    const nlohmann::json answer = nlohmann::json::parse(run.output);
    EXPECT_EQ(answer.at("E7"), c.mpg);
    EXPECT_EQ(answer.at("E8"), c.vob);
    // A non-empty minimum means CQ, whose answer must show E2, the minimum bit rate; CBR answers
    // carry neither E2 nor E1Color.
    if (*c.minimum)
        EXPECT_EQ(answer.at("E2"), c.minimum);
    else {
        EXPECT_FALSE(answer.contains("E2"));
        EXPECT_FALSE(answer.contains("E1Color"));
    }
    // E8Color follows the VOB size: A_2997_240 at 4299.47 is below 4300 and stays windowText,
    // A_2997_480 at 4442.05 is green, and A_2997_480_Padded at 4537.52 passes 4482 and turns red.
    const double vob = std::stod(c.vob);
    EXPECT_EQ(answer.at("E8Color"), vob < 4300 ? "windowText" : vob < 4482 ? "green" : "red");
}

// A and B are two fixed sets of field values, always in CQ mode, so each figure differs from its
// neighbour only in frame rate, frame size and padding.
std::string A(const char* rate, const char* size, bool padding)
{
    return Request("3400", "224", "180", "00", "0", "100", "CQ", rate, size, padding);
}
std::string B(const char* rate, const char* size, bool padding)
{
    return Request("6000", "384", "95", "30", "8", "110", "CQ", rate, size, padding);
}

// PaddingIgnored gives the same figures as the unpadded 352x240 case, so padding has no effect at
// that size. CbrSmallest uses 1, the lowest value the clamp leaves in E1, ComB1 and E4, and gets
// 0.01 for both sizes.
INSTANTIATE_TEST_SUITE_P(
    Figures, BatchReferenceTest,
    testing::Values(
        ReferenceCase{"A_2997_240", A("29.97", "352x240", false), "4174.24", "4299.47", "0"},
        ReferenceCase{"A_2997_240_PaddingIgnored", A("29.97", "352x240", true), "4174.24", "4299.47", "0"},
        ReferenceCase{"A_2997_480_Padded", A("29.97", "352x480", true), "4405.36", "4537.52", "2000"},
        ReferenceCase{"A_2997_720_Padded", A("29.97", "720x480", true), "5266.68", "5424.68", "2000"},
        ReferenceCase{"A_2997_480", A("29.97", "352x480", false), "4312.67", "4442.05", "2900"},
        ReferenceCase{"A_2997_720", A("29.97", "720x480", false), "4694.33", "4835.16", "-600"},
        ReferenceCase{"A_23976_240", A("23.976", "352x240", false), "3945.87", "4064.25", "0"},
        ReferenceCase{"A_23976_480_Padded", A("23.976", "352x480", true), "4315.47", "4444.93", "2000"},
        ReferenceCase{"A_23976_720_Padded", A("23.976", "720x480", true), "5298.8", "5457.76", "2000"},
        ReferenceCase{"A_23976_480", A("23.976", "352x480", false), "4241.14", "4368.37", "2900"},
        ReferenceCase{"A_23976_720", A("23.976", "720x480", false), "4717.42", "4858.94", "-600"},
        ReferenceCase{"B_2997_240", B("29.97", "352x240", false), "4080.08", "4202.48", "0"},
        ReferenceCase{"B_2997_480_Padded", B("29.97", "352x480", true), "4139.55", "4263.74", "2000"},
        ReferenceCase{"B_2997_720_Padded", B("29.97", "720x480", true), "4406.33", "4538.52", "2000"},
        ReferenceCase{"B_2997_480", B("29.97", "352x480", false), "4182.49", "4307.96", "5500"},
        ReferenceCase{"B_2997_720", B("29.97", "720x480", false), "4379.7", "4511.09", "2000"},
        ReferenceCase{"B_23976_240", B("23.976", "352x240", false), "3813.33", "3927.73", "0"},
        ReferenceCase{"B_23976_480_Padded", B("23.976", "352x480", true), "3952.16", "4070.72", "2000"},
        ReferenceCase{"B_23976_720_Padded", B("23.976", "720x480", true), "4341.59", "4471.84", "2000"},
        ReferenceCase{"B_23976_480", B("23.976", "352x480", false), "4131.31", "4255.25", "5500"},
        ReferenceCase{"B_23976_720", B("23.976", "720x480", false), "4314.31", "4443.74", "2000"},
        ReferenceCase{"CbrInitial", Request("3400", "224", "180", "00", "0", "100", "CBR", "29.97", "352x480", false),
                      "4735.12", "4877.17", ""},
        ReferenceCase{"CbrSmallest", Request("1", "1", "1", "00", "0", "100", "CBR", "29.97", "352x480", false),
                      "0.01", "0.01", ""},
        ReferenceCase{"CbrLargest", Request("9999", "9999", "999", "59", "0", "100", "CBR", "29.97", "352x480", false),
                      "145160.84", "149515.67", ""},
        ReferenceCase{"CbrB", Request("6000", "384", "95", "30", "8", "110", "CBR", "23.976", "720x480", true),
                      "4425.54", "4558.31", ""}),
    [](const testing::TestParamInfo<ReferenceCase>& info) { return std::string(info.param.name); });

// JSON answers keep the full stop whatever the user's locale, as a program
// reading them expects.
TEST(BatchLocale, SizesKeepTheFullStopUnderADecimalComma)
{
    ScopedLocaleEnvironment locale("de_DE.UTF-8");
    // Setting the environment alone may not give a comma; without the locale installed the test
    // would prove nothing, so it is skipped.
    if (UserDecimalSeparator() != ",")
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
    const BatchRun run = RunLines(Request("3400", "224", "180", "00", "0", "100", "CQ", "29.97", "352x480", false) + "\n");
    // The same answer, byte for byte, as the first line of the C-locale test above.
    EXPECT_EQ(run.output,
              R"({"writeBacks":[],"E1Color":"windowText","E2":"2900","E8Color":"green","E7":"4312.67","E8":"4442.05"})"
              "\n");
}

struct BlankCase {
    const char* name;
    std::string input;
    std::vector<std::string> answers; // "ok" for an answered request
    int status;
};

// Deriving from BatchRunnerTest brings its C locale to the parameterised cases.
class BatchBlankLineTest : public BatchRunnerTest, public testing::WithParamInterface<BlankCase> {};

// The blank line an editor leaves at the end is no request; one between
// requests still is an invalid line, answered in its place.
TEST_P(BatchBlankLineTest, OnlyTrailingBlankLinesAreIgnored)
{
    const BlankCase& c = GetParam();
    const BatchRun run = RunLines(c.input);
    EXPECT_EQ(run.status, c.status);
    std::vector<std::string> answers;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);)
        answers.push_back(line.starts_with(R"({"writeBacks")") ? "ok" : line);
    EXPECT_EQ(answers, c.answers);
}

const std::string kGood = Request("3400", "224", "180", "00", "0", "100", "CQ", "29.97", "352x480", false);
// The answer to a blank line that is not at the end: an invalid line, which also makes the status
// kExitUsage.
const std::string kBlank = R"({"invalid":"not valid JSON: the line is blank"})";

// TrailingSpacesAndCrLf shows that lines of only spaces, tabs and CR count as blank;
// OnlyBlankLines yields no answers and success.
INSTANTIATE_TEST_SUITE_P(
    Inputs, BatchBlankLineTest,
    testing::Values(BlankCase{"TrailingBlankLine", kGood + "\n\n", {"ok"}, kExitSuccess},
                    BlankCase{"TrailingSpacesAndCrLf", kGood + "\r\n  \r\n\t\n", {"ok"}, kExitSuccess},
                    BlankCase{"BlankLineBetween", kGood + "\n\n" + kGood + "\n", {"ok", kBlank, "ok"}, kExitUsage},
                    BlankCase{"OnlyBlankLines", "\n\n", {}, kExitSuccess}),
    [](const testing::TestParamInfo<BlankCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace zorbex::cli
