#include <gtest/gtest.h>

#include <algorithm>

#include "cli/encoder_args.h"
#include "cli/shell_word.h"
#include "cli/tests/bash_script.h"

namespace zorbex::cli {
namespace {

using namespace std::string_literals;

struct ShellWordCase {
    const char* name;
    std::string word;
    std::string printed;
};

void PrintTo(const ShellWordCase& c, std::ostream* out) { *out << c.name; }

class ShellWordTest : public ::testing::TestWithParam<ShellWordCase> {};

// The printed form is what the user sees and pastes: no control byte reaches
// the terminal, and bash rebuilds the exact bytes of the word from it.
TEST_P(ShellWordTest, PrintsAWordThatBashReadsBackExactly)
{
    const ShellWordCase& c = GetParam();
    const std::string printed = ShellWord(c.word);
    EXPECT_EQ(printed, c.printed);
    EXPECT_TRUE(std::none_of(printed.begin(), printed.end(),
                             [](char b) { return static_cast<unsigned char>(b) < 0x20 || b == 0x7f; }));

    const test_support::ScratchFolder folder;
    const std::string echoed = test_support::RunBashScript("printf '%s\\0' " + printed + "\n", folder.path());
    EXPECT_EQ(echoed, c.word + '\0');
}

INSTANTIATE_TEST_SUITE_P(
    Words, ShellWordTest,
    testing::Values(
        ShellWordCase{"Plain", "films/main-feature_1.mkv", "films/main-feature_1.mkv"},
        ShellWordCase{"Blank", "main feature.mkv", "'main feature.mkv'"},
        ShellWordCase{"SingleQuote", "it's.mkv", R"('it'\''s.mkv')"},
        ShellWordCase{"CommandSubstitution", "$(touch X).mkv", "'$(touch X).mkv'"},
        ShellWordCase{"Backticks", "`touch X`.mkv", "'`touch X`.mkv'"},
        ShellWordCase{"Japanese", "映画.mkv", "'映画.mkv'"},
        ShellWordCase{"Empty", "", "''"},
        ShellWordCase{"LineEnds", "\ntouch X\n.mkv", R"($'\x0atouch X\x0a.mkv')"},
        ShellWordCase{"Escape", "\x1b[31mred.mkv", R"($'\x1b[31mred.mkv')"},
        ShellWordCase{"NotUtf8", "\xff.mkv", R"($'\xff.mkv')"},
        ShellWordCase{"QuoteBackslashAndTab", "a'b\\c\td", R"($'a\'b\\c\x09d')"},
        ShellWordCase{"DirectionControl", "a\xE2\x80\xAEvkm.exe", R"($'a\xe2\x80\xaevkm.exe')"},
        ShellWordCase{"JapaneseWithLineEnd", "映画\n", R"($'映画\x0a')"},
        ShellWordCase{"DeleteAndHexDigitAfter", "\x7f" "ab", R"($'\x7fab')"}),
    [](const testing::TestParamInfo<ShellWordCase>& info) { return std::string(info.param.name); });

TEST(ShellCommandLine, JoinsTheWordsWithBlanks)
{
    EXPECT_EQ(ShellCommandLine({"ffmpeg", "-i", "a\nb.mkv", "-b:v", "5000k", "it's.mpg"}),
              R"(ffmpeg -i $'a\x0ab.mkv' -b:v 5000k 'it'\''s.mpg')");
}

} // namespace
} // namespace zorbex::cli
