/*
 * Checks ReadBatchLine, which fills a WindowInputs from one JSON request line and returns nothing
 * on success or a text naming the first problem. Malformed lines come from a table of cases, most
 * built by Line from a good request with one member replaced or removed. Each answer is compared
 * whole or, for the parser's own messages, by prefix. Field texts are checked to pass through
 * untouched for all six text keys, and a last test reads every selection choice while ignoring
 * unknown keys.
 */
#include <gtest/gtest.h>

#include "cli/batch_line.h"

namespace zorbex::cli {
namespace {

using namespace std::string_literals;

// A request with one member's raw JSON text replaced (or, with an empty
// value, removed), so each row differs from a good line in one place only.
std::string Line(const std::string& key = "", const std::string& rawValue = "")
{
    // The members of a good request in the order the line writes them; each value is raw JSON
    // text, so strings keep their quotes and padding is a JSON boolean.
    const std::pair<std::string, std::string> members[] = {
        {"E1", R"("3400")"},   {"ComB1", R"("224")"},      {"E4", R"("180")"},
        {"E5", R"("00")"},     {"E6", R"("0")"},           {"E9", R"("100")"},
        {"mode", R"("CQ")"},   {"frameRate", R"("29.97")"}, {"frameSize", R"("352x480")"},
        {"padding", "false"},
    };
    std::string line = "{";
    for (const auto& [name, value] : members) {
        // A key of "" (the default) matches no member, so Line() is the good line itself; a
        // matched key with an empty rawValue drops that member.
        const std::string written = name == key ? rawValue : value;
        if (written.empty())
            continue;
        // A comma goes before every member but the first: the line holds only "{" until one is
        // written.
        if (line.size() > 1)
            line += ',';
        line += "\"" + name + "\":" + written;
    }
    return line + "}";
}

// One malformed line: name becomes the test's name suffix, and problem is the expected answer or
// its prefix.
struct ProblemCase {
    const char* name;
    std::string line;
    std::string problem;
};

class BatchLineProblemTest : public testing::TestWithParam<ProblemCase> {};

TEST_P(BatchLineProblemTest, NamesWhatIsWrong)
{
    const ProblemCase& c = GetParam();
    WindowInputs inputs;
    const std::optional<std::string> problem = ReadBatchLine(c.line, inputs);
    ASSERT_TRUE(problem.has_value());
    // An expected text ending in ": " is only the prefix before the JSON parser's own explanation,
    // which must follow; any other expected text must match whole.
    if (c.problem.ends_with(": ")) {
        EXPECT_TRUE(problem->starts_with(c.problem)) << *problem;
        EXPECT_GT(problem->size(), c.problem.size()) << "the parser's explanation is missing";
    } else
        EXPECT_EQ(*problem, c.problem);
}

// Columns are 1-based and count characters, not bytes: in ColumnCountsCharacters the stray quote
// is character 14, after four three-byte full-width digits that would put it at byte 22. A line
// that ends early is blamed one past its end, so the 13 characters of EndsEarly give column 14. In
// DeepNesting the 64th "[" sits at column 5 + 64 = 69, which the test expects as the first level
// too deep, the outer object counting as one.
INSTANTIATE_TEST_SUITE_P(
    Lines, BatchLineProblemTest,
    testing::Values(
        // The parser's own wording follows "not valid JSON: "; only the prefix is ours.
        ProblemCase{"Empty", "", "not valid JSON: "},
        ProblemCase{"Truncated", R"({"E1":"3400")", "not valid JSON: "},
        ProblemCase{"TrailingGarbage", Line() + " x", "not valid JSON: "},
        ProblemCase{"TwoObjects", Line() + Line(), "not valid JSON: "},
        ProblemCase{"Array", R"(["3400"])", "not a JSON object"},
        ProblemCase{"String", R"("3400")", "not a JSON object"},
        ProblemCase{"MissingE1", Line("E1", ""), R"(missing key "E1")"},
        ProblemCase{"MissingPadding", Line("padding", ""), R"(missing key "padding")"},
        ProblemCase{"MissingMode", Line("mode", ""), R"(missing key "mode")"},
        ProblemCase{"NumberForText", Line("E4", "180"), R"("E4" must be a string)"},
        ProblemCase{"NullForText", Line("E9", "null"), R"("E9" must be a string)"},
        ProblemCase{"ObjectForText", Line("E6", R"({"v":"0"})"), R"("E6" must be a string)"},
        ProblemCase{"LowerCaseMode", Line("mode", R"("cq")"), R"("mode" must be "CQ" or "CBR")"},
        ProblemCase{"UnknownFrameRate", Line("frameRate", R"("25")"), R"("frameRate" must be "29.97" or "23.976")"},
        ProblemCase{"UnknownFrameSize", Line("frameSize", R"("720x576")"),
                    R"("frameSize" must be "352x240", "352x480" or "720x480")"},
        ProblemCase{"NumericFrameRate", Line("frameRate", "29.97"), R"("frameRate" must be a string)"},
        ProblemCase{"StringPadding", Line("padding", R"("false")"), R"("padding" must be true or false)"},
        ProblemCase{"NumberPadding", Line("padding", "0"), R"("padding" must be true or false)"},
        // Problems are reported in the order of the members, not of the line.
        ProblemCase{"FirstMemberFirst",
                    R"({"padding":1,"E9":"100","E6":"0","E5":"00","E4":"180","ComB1":"224","E1":3400,)"
                    R"("mode":"CQ","frameRate":"29.97","frameSize":"352x480"})",
                    R"("E1" must be a string)"},
        // Invalid UTF-8 is no JSON text.
        ProblemCase{"InvalidUtf8", Line("E1", "\"\xff\""), "not valid JSON: "},
        // The whole line is read: a NUL ends nothing.
        ProblemCase{"NulAfterTheObject", Line() + "\0garbage"s,
                    "not valid JSON: unexpected '\\0' after the object at column " + std::to_string(Line().size() + 1)},
        ProblemCase{"NulInsideAString", Line("E1", "\"34\0" "00\""s),
                    "not valid JSON: the control character '\\0' must be escaped in a string at column 10"},
        // Where the problem is, counted in characters of the line, and no line
        // number: the answer stands on the line of the request.
        ProblemCase{"WhereTheGarbageStarts", Line() + " x",
                    "not valid JSON: unexpected 'x' after the object at column " + std::to_string(Line().size() + 2)},
        ProblemCase{"ColumnCountsCharacters", R"({"E1":"３４００" "E4"})",
                    "not valid JSON: unexpected '\"', expected ',' or '}' at column 14"},
        ProblemCase{"MissingColon", R"({"E1" "3400"})", "not valid JSON: unexpected '\"', expected ':' after the key at column 7"},
        ProblemCase{"EndsEarly", R"({"E1":"3400",)", "not valid JSON: the line ends where a key in double quotes should follow at column 14"},
        ProblemCase{"EndsInString", R"({"E1":"34)", "not valid JSON: the line ends inside a string at column 10"},
        ProblemCase{"BadEscape", R"({"E1":"\q"})", "not valid JSON: the escape '\\q' does not exist at column 8"},
        ProblemCase{"LoneSurrogate", R"({"E1":"\udc00"})",
                    "not valid JSON: a low surrogate \\u escape without a high one before it at column 8"},
        ProblemCase{"LeadingZero", Line("E4", "0180"), "not valid JSON: "},
        ProblemCase{"DeepNesting", R"({"x":)" + std::string(100, '[') + std::string(100, ']') + "}" + Line(),
                    "not valid JSON: values nested more than 64 deep at column 69"}),
    [](const testing::TestParamInfo<ProblemCase>& info) { return std::string(info.param.name); });

// One field value: rawValue is substituted into each of the six text members in turn.
struct TextCase {
    const char* name;
    std::string rawValue; // as written in the JSON line
    std::string text;     // the bytes the field must receive
};

class BatchLineTextTest : public testing::TestWithParam<TextCase> {};

// Field values reach the window's conversion byte for byte: nothing is
// trimmed, converted or normalised on the way.
TEST_P(BatchLineTextTest, PassesFieldTextsThrough)
{
    const TextCase& c = GetParam();
    // The same raw value goes into every text field, one per line, so each key's route to its
    // FieldTexts member is checked.
    for (const char* key : {"E1", "ComB1", "E4", "E5", "E6", "E9"}) {
        SCOPED_TRACE(key);
        WindowInputs inputs;
        ASSERT_EQ(ReadBatchLine(Line(key, c.rawValue), inputs), std::nullopt);
        const FieldTexts& t = inputs.texts;
        // Maps each batch key to the member that receives it: E1 maxBitRate, ComB1 audioBitRate,
        // E4 minutes, E5 seconds, E6 clipLines, and E9, the last case, errorPercent.
        const std::string* field = std::string_view(key) == "E1"      ? &t.maxBitRate
                                   : std::string_view(key) == "ComB1" ? &t.audioBitRate
                                   : std::string_view(key) == "E4"    ? &t.minutes
                                   : std::string_view(key) == "E5"    ? &t.seconds
                                   : std::string_view(key) == "E6"    ? &t.clipLines
                                                                      : &t.errorPercent;
        EXPECT_EQ(*field, c.text);
    }
}

// The NUL case splits its literal as "1\0" "2" so the 2 is not read as part of an octal escape,
// and the s suffix keeps the embedded NUL in the std::string; EscapedFullWidth expects the same
// character that FullWidth writes raw.
INSTANTIATE_TEST_SUITE_P(Texts, BatchLineTextTest,
                         testing::Values(TextCase{"Empty", R"("")", ""},
                                         TextCase{"LeadingSpaces", R"("  180")", "  180"},
                                         TextCase{"TrailingSpace", R"("180 ")", "180 "},
                                         TextCase{"Hex", R"("$1F")", "$1F"},
                                         TextCase{"FullWidth", R"("３４００")", "３４００"},
                                         TextCase{"EscapedFullWidth", R"("\uff13")", "３"},
                                         TextCase{"NulByte", R"("1\u00002")", "1\0" "2"s},
                                         TextCase{"Tab", R"("\t5")", "\t5"}),
                         [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST(BatchLineSelections, ReadsEveryChoiceAndIgnoresOtherKeys)
{
    WindowInputs inputs;
    // Every selection takes its non-default choice here, and the extra "note" member nests keys
    // such as E1 and mode that must not be read.
    const std::string line = R"({"E1":"6000","ComB1":"384","E4":"95","E5":"30","E6":"8","E9":"110",)"
                             R"("mode":"CBR","frameRate":"23.976","frameSize":"720x480","padding":true,)"
                             R"("note":{"E1":"ignored","list":[1,2,{"mode":"CQ"}]}})";
    ASSERT_EQ(ReadBatchLine(line, inputs), std::nullopt);
    EXPECT_EQ(inputs.texts.maxBitRate, "6000");
    EXPECT_EQ(inputs.texts.errorPercent, "110");
    EXPECT_EQ(inputs.selections.mode, EncodingMode::ModeCBR);
    EXPECT_EQ(inputs.selections.frameRate, FrameRate::Fps23_976);
    EXPECT_EQ(inputs.selections.frameSize, FrameSize::Size720x480);
    EXPECT_TRUE(inputs.selections.padding);

    // The same inputs are read again from the good line with only frameSize changed, so each
    // selection must be overwritten rather than kept from the previous read.
    ASSERT_EQ(ReadBatchLine(Line("frameSize", R"("352x240")"), inputs), std::nullopt);
    EXPECT_EQ(inputs.selections.mode, EncodingMode::ModeCQ);
    EXPECT_EQ(inputs.selections.frameRate, FrameRate::Fps29_97);
    EXPECT_EQ(inputs.selections.frameSize, FrameSize::Size352x240);
    EXPECT_FALSE(inputs.selections.padding);
}

} // namespace
} // namespace zorbex::cli
