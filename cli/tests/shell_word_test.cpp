#include <gtest/gtest.h>

#include <algorithm>

#include "encoding/encoder_args.h"
#include "cli/shell_word.h"
#include "cli/tests/bash_script.h"
#include "media/tests/fixture_videos.h"

namespace zorbex::cli {
using namespace zorbex::encoding;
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
// the terminal, and every POSIX shell rebuilds the exact bytes of the word
// from it, with nothing run on the way.
TEST_P(ShellWordTest, PrintsAWordThatEveryShellReadsBackExactly)
{
    const ShellWordCase& c = GetParam();
    const std::string printed = ShellWord(c.word);
    EXPECT_EQ(printed, c.printed);
    EXPECT_TRUE(std::none_of(printed.begin(), printed.end(),
                             [](char b) { return static_cast<unsigned char>(b) < 0x20 || b == 0x7f; }));

    const media::testing::TemporaryFolder folder;
    const std::string script =
        (NeedsLineEndVariable(c.word) ? LineEndDefinition() : "") + "printf '%s\\0' " + printed + "\n";
    for (const char* shell : test_support::kPosixShells) {
        SCOPED_TRACE(shell);
        const test_support::ShellRun run = test_support::PipeIntoShell(shell, script, folder.path());
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, c.word + '\0');
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "X"));
    }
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
        // zsh would replace "=ls" by the path of ls.
        ShellWordCase{"EqualsFirst", "=ls", "'=ls'"},
        ShellWordCase{"LineEnds", "\ntouch X\n.mkv", R"w("$(printf '\012touch X\012.mkv')")w"},
        ShellWordCase{"Escape", "\x1b[31mred.mkv", R"w("$(printf '\033[31mred.mkv')")w"},
        ShellWordCase{"NotUtf8", "\xff.mkv", R"w("$(printf '\377.mkv')")w"},
        // dash knows no $'...': a quote before a Latin-1 byte once ended the
        // quoting there and ran the rest.
        ShellWordCase{"QuoteBeforeLatin1", "x'; touch X; #\xe9.mp4", R"w("$(printf 'x\047; touch X; #\351.mp4')")w"},
        ShellWordCase{"Latin1", "caf\xe9.mp4", R"w("$(printf 'caf\351.mp4')")w"},
        ShellWordCase{"QuoteBackslashAndTab", "a'b\\c\td", R"w("$(printf 'a\047b\134c\011d')")w"},
        ShellWordCase{"PrintfAndShellCharacters", "%s$(touch X)`touch X`\"\t",
                      R"w("$(printf '\045s\044\050touch X\051\140touch X\140\042\011')")w"},
        // printf must not take the format for an option.
        ShellWordCase{"LeadingDash", "-v\x01", R"w("$(printf '\055v\001')")w"},
        ShellWordCase{"DirectionControl", "a\xE2\x80\xAEvkm.exe", R"w("$(printf 'a\342\200\256vkm.exe')")w"},
        // Command substitution strips trailing line ends: they come from the
        // line-end variable.
        ShellWordCase{"JapaneseWithLineEnd", "映画\n", R"w("$(printf '映画')${zorbex_lf}")w"},
        ShellWordCase{"OnlyLineEnds", "\n\n", R"w("${zorbex_lf}${zorbex_lf}")w"},
        ShellWordCase{"DeleteAndDigitsAfter", "\x7f" "12", R"w("$(printf '\17712')")w"}),
    [](const testing::TestParamInfo<ShellWordCase>& info) { return std::string(info.param.name); });

TEST(ShellCommandLine, JoinsTheWordsWithBlanksAndDefinesTheLineEndWhereAWordEndsInOne)
{
    EXPECT_EQ(ShellCommandLine({"ffmpeg", "-i", "a\nb.mkv", "-b:v", "5000k", "it's.mpg"}),
              R"w(ffmpeg -i "$(printf 'a\012b.mkv')" -b:v 5000k 'it'\''s.mpg')w");
    EXPECT_EQ(ShellCommandLine({"mkdir", "-p", "--", "out\n"}),
              R"w(zorbex_lf="$(printf '\012.')" && zorbex_lf="${zorbex_lf%.}" && mkdir -p -- "$(printf 'out')${zorbex_lf}")w");
}

} // namespace
} // namespace zorbex::cli
