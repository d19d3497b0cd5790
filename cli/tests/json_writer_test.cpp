#include <gtest/gtest.h>

#include <random>

#include <nlohmann/json.hpp>

#include "cli/json_writer.h"

namespace zorbex::cli {
namespace {

struct EscapeCase {
    const char* name;
    std::string text;
    std::string json;
};

class JsonStringTest : public testing::TestWithParam<EscapeCase> {};

TEST_P(JsonStringTest, WritesValidJson)
{
    const EscapeCase& c = GetParam();
    std::string out;
    JsonWriter(out).String(c.text);
    EXPECT_EQ(out, c.json);
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    Texts, JsonStringTest,
    testing::Values(EscapeCase{"Empty", "", R"("")"}, EscapeCase{"Digits", "4312.67", R"("4312.67")"},
                    EscapeCase{"QuoteAndBackslash", R"(a"b\c)", R"("a\"b\\c")"},
                    EscapeCase{"ShortEscapes", "\n\r\t\b\f", R"("\n\r\t\b\f")"},
                    EscapeCase{"OtherControls", "\x01\x1f\x7f"s, "\"\\u0001\\u001f\x7f\""},
                    EscapeCase{"NulByte", "1\0" "2"s, R"("1\u00002")"},
                    EscapeCase{"Japanese", "'1a' は整数ではありません.", "\"'1a' は整数ではありません.\""},
                    EscapeCase{"FullWidthDigits", "３４００", "\"３４００\""},
                    EscapeCase{"FourByteCharacter", "\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
                    EscapeCase{"LoneContinuationByte", "a\x80z", R"("a\ufffdz")"},
                    EscapeCase{"TruncatedCharacter", "\xE3\x81", R"("\ufffd\ufffd")"},
                    EscapeCase{"OverlongSlash", "\xC0\xAF", R"("\ufffd\ufffd")"},
                    EscapeCase{"Surrogate", "\xED\xA0\x80", R"("\ufffd\ufffd\ufffd")"},
                    EscapeCase{"AboveUnicode", "\xF4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")"},
                    EscapeCase{"ShiftJisBytes", "\x82\xA0", R"("\ufffd\ufffd")"}),
    [](const testing::TestParamInfo<EscapeCase>& info) { return std::string(info.param.name); });

class JsonBytesTest : public testing::TestWithParam<EscapeCase> {};

// A file name keeps every byte: one that is no UTF-8 becomes the lone
// surrogate that Python's surrogateescape turns back into it.
TEST_P(JsonBytesTest, KeepsEveryByte)
{
    std::string out;
    JsonWriter(out).Bytes(GetParam().text);
    EXPECT_EQ(out, GetParam().json);
}

INSTANTIATE_TEST_SUITE_P(
    Names, JsonBytesTest,
    testing::Values(EscapeCase{"Plain", "films/main feature.mkv", R"("films/main feature.mkv")"},
                    EscapeCase{"Japanese", "映画.mkv", "\"映画.mkv\""},
                    EscapeCase{"LineEndAndQuote", "a\n\"b", R"("a\n\"b")"},
                    EscapeCase{"Latin1Byte", "caf\xe9.mkv", R"("caf\udce9.mkv")"},
                    EscapeCase{"TruncatedCharacter", "\xE3\x81.mkv", R"("\udce3\udc81.mkv")"},
                    EscapeCase{"EncodedSurrogate", "\xED\xA0\x80", R"("\udced\udca0\udc80")"},
                    EscapeCase{"ByteFF", "\xff", R"("\udcff")"}),
    [](const testing::TestParamInfo<EscapeCase>& info) { return std::string(info.param.name); });

// Whatever bytes a field holds, the line stays valid JSON, and text that was
// valid UTF-8 comes back byte for byte.
TEST(JsonStringRoundTrip, RandomBytesAlwaysParse)
{
    // Pieces that are valid alone, and pieces that break UTF-8, in any order.
    const std::vector<std::string> pieces = {"a", "7", " ", "\"", "\\", std::string(1, '\0'), "\x01", "\x1f",
                                             "\x7f", "は", "３", "\xF0\x9F\x98\x80", "\x80", "\xE3\x81",
                                             "\xC0", "\xFF", "\xED\xA0\x80"};
    std::mt19937 random(20261212);
    std::uniform_int_distribution<int> length(0, 12);
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    int validTexts = 0;
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        for (int n = length(random); n > 0; --n)
            text += pieces[pick(random)];
        std::string out;
        JsonWriter(out).String(text);
        nlohmann::json parsed;
        ASSERT_NO_THROW(parsed = nlohmann::json::parse(out)) << out;
        ASSERT_TRUE(parsed.is_string());
        // Re-serialising with the library must accept it, which fails on invalid UTF-8.
        ASSERT_NO_THROW((void)parsed.dump());
        bool validUtf8 = true;
        try {
            (void)nlohmann::json(text).dump();
        } catch (const nlohmann::json::type_error&) {
            validUtf8 = false;
        }
        if (validUtf8) {
            ++validTexts;
            EXPECT_EQ(parsed.get<std::string>(), text);
        }
    }
    // Both kinds must have been met for the test to mean anything.
    EXPECT_GT(validTexts, 1000);
    EXPECT_LT(validTexts, 19000);
}

// The writer places every comma: between members, between elements, and
// after a nested value, never after an opening bracket or a key.
TEST(JsonWriterStructure, PlacesCommasBetweenMembersAndElements)
{
    std::string out = "prefix ";
    JsonWriter json(out);
    json.BeginObject().Key("a").Number(-1).Key("b").BeginArray().EndArray().Key("c").BeginArray();
    json.BeginObject().EndObject().BeginObject().Key("d").Null().EndObject().String("e").Bool(true).EndArray();
    json.Key("f").Literal("0.9861").Key("g").BeginObject().Key("h").Bytes("\xff").EndObject();
    json.Key("aMemberNameLongerThanTwentyEightCharacters").Number(0).EndObject();
    EXPECT_EQ(out, R"(prefix {"a":-1,"b":[],"c":[{},{"d":null},"e",true],"f":0.9861,"g":{"h":"\udcff"},"aMemberNameLongerThanTwentyEightCharacters":0})");
}

} // namespace
} // namespace zorbex::cli
