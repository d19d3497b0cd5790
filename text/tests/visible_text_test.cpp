/*
 * Checks VisibleText against a table of named cases, each pairing an input text with the exact
 * string it must show. The cases cover plain and Japanese text, an embedded NUL, control bytes,
 * invisible characters shown by name, malformed UTF-8 shown as hex escapes, and full-width digits
 * that pass unchanged. Each case runs as its own test, named after its name field.
 */
#include <gtest/gtest.h>

#include "text/visible_text.h"

namespace zorbex::text {
namespace {

using namespace std::string_literals;

struct VisibleCase {
    const char* name;
    // A std::string, so that a case can hold an embedded NUL that a const char* would cut off.
    std::string text;
    std::string shown;
};

class VisibleTextTest : public testing::TestWithParam<VisibleCase> {};

TEST_P(VisibleTextTest, ShowsEveryCharacter) { EXPECT_EQ(VisibleText(GetParam().text), GetParam().shown); }

// The last argument turns each case's name into the test's suffix, so a failure names its case;
// the names must be unique and use only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Texts, VisibleTextTest,
    testing::Values(VisibleCase{"PlainAndJapanese", "'1a' は整数ではありません.", "'1a' は整数ではありません."},
                    VisibleCase{"NulInTheMiddle", "'22\0" "4'"s, R"('22\04')"},
                    VisibleCase{"Controls", "\t\n\r\x01\x1f\x7f", R"(\t\n\r\x01\x1f\x7f)"},
                    VisibleCase{"ByteOrderMark", "\xEF\xBB\xBF" "180", "<U+FEFF byte order mark>180"},
                    VisibleCase{"ZeroWidthSpace", "1\xE2\x80\x8B" "8", "1<U+200B zero-width space>8"},
                    VisibleCase{"IdeographicSpace", "\xE3\x80\x80" "1", "<U+3000 ideographic space>1"},
                    VisibleCase{"NotUtf8", "\xff\xC3(", R"(\xff\xc3()"},
                    VisibleCase{"TruncatedCharacter", "\xE3\x80", R"(\xe3\x80)"},
                    VisibleCase{"OverlongSlash", "\xC0\xAF", R"(\xc0\xaf)"},
                    VisibleCase{"EncodedSurrogate", "\xED\xA0\x80", R"(\xed\xa0\x80)"},
                    VisibleCase{"FullWidthDigitsStay", "３４", "３４"}),
    [](const testing::TestParamInfo<VisibleCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace zorbex::text
