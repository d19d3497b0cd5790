// Chapter marks as a hostile file may hold them: too many, names of any
// bytes and any length, twins, marks out of order or outside the title.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/chapter_marks.h"
#include "media/media_info.h"
#include "media/tests/fixture_videos.h"

namespace zorbex::media {
namespace {

using testing::TemporaryFolder;

std::string MetadataChapter(long long startMs, const std::string& name)
{
    return "[CHAPTER]\nTIMEBASE=1/1000\nSTART=" + std::to_string(startMs) + "\nEND=" + std::to_string(startMs + 5) +
           "\ntitle=" + name + "\n";
}

// A Matroska file of 20 minutes (a picture a second, 64x48) with 10,001
// marks: a twin of the first 10 ms after it, a name of bytes that are no
// UTF-8 and 1,000 more letters, 9,997 marks 100 ms apart, and one past the
// 10,000 read. Matroska keeps its marks in order: the demuxer itself drops
// one that goes back, so order is checked on TidyChapterMarks below.
TEST(ChapterMarks, AFileOfTooManyMarksKeepsTheFirstTenThousandTidied)
{
    TemporaryFolder folder;
    std::string metadata = ";FFMETADATA1\n" + MetadataChapter(0, "Start") + MetadataChapter(10, "Twin") +
                           MetadataChapter(500, "\xFF\xFE" "bad" + std::string(1000, 'x'));
    for (int i = 0; i < 9997; ++i)
        metadata += MetadataChapter(1000 + i * 100LL, "m" + std::to_string(i));
    metadata += MetadataChapter(1'000'700, "Past the cap");
    const auto marks = testing::WriteBytes(folder.path() / "marks.txt", metadata);
    const auto film = folder.path() / "marked.mkv";
    ASSERT_EQ(testing::RunProgram({testing::FfmpegProgram(), "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i",
                                   "testsrc=size=64x48:rate=1:duration=1200", "-i", marks.string(), "-map", "0",
                                   "-map_chapters", "1", "-c:v", "mpeg4", film.string()}),
              0);

    const MediaInfo info = ProbeMedia(film);
    ASSERT_EQ(info.chapters.size(), 9999u) << "10,000 read, the twin merged";
    EXPECT_EQ(info.chapters[0], (Chapter{0, "Start"}));
    EXPECT_EQ(info.chapters[1].startMicroseconds, 500'000);
    EXPECT_EQ(info.chapters[1].name, "\xEF\xBF\xBD\xEF\xBF\xBD" "bad" + std::string(191, 'x'));
    EXPECT_EQ(info.chapters.back(), (Chapter{1'000'600'000, "m9996"}));
}

struct TidyCase {
    const char* name;
    std::vector<Chapter> marks;
    std::int64_t duration;
    std::vector<Chapter> kept;
};

class TidyChapterMarksTest : public ::testing::TestWithParam<TidyCase> {};

TEST_P(TidyChapterMarksTest, SortsDropsAndMerges)
{
    EXPECT_EQ(TidyChapterMarks(GetParam().marks, GetParam().duration), GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(
    Marks, TidyChapterMarksTest,
    ::testing::Values(
        TidyCase{"OutOfOrder",
                 {{90'000'000, "C"}, {0, "A"}, {30'000'000, "B"}},
                 100'000'000,
                 {{0, "A"}, {30'000'000, "B"}, {90'000'000, "C"}}},
        TidyCase{"NegativeAndBeyondTheTitle",
                 {{-5'000'000, "before"}, {0, "A"}, {100'000'000, "at the end"}, {INT64_MAX, "far"}},
                 100'000'000,
                 {{0, "A"}}},
        // Within 40 ms of the first: one mark, named by the earliest that has a name.
        TidyCase{"TwinsAreOneMark",
                 {{60'000'000, ""}, {60'039'999, "later"}, {60'020'000, "earlier"}, {60'040'000, "apart"}},
                 100'000'000,
                 {{60'000'000, "earlier"}, {60'040'000, "apart"}}}),
    [](const ::testing::TestParamInfo<TidyCase>& info) { return std::string(info.param.name); });

struct NameCase {
    const char* name;
    std::string raw;
    std::string shown;
};

class ChapterNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(ChapterNameTest, IsALineOfWellFormedText)
{
    EXPECT_EQ(ChapterName(GetParam().raw), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ChapterNameTest,
    ::testing::Values(NameCase{"Plain", "Le départ", "Le départ"},
                      NameCase{"ControlsAndEnds", "\t One\nTwo\x7F ", "One Two"},
                      NameCase{"Overlong", "a\xC0\xAF" "b", "a\xEF\xBF\xBD\xEF\xBF\xBD" "b"},
                      NameCase{"Surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
                      // 199 letters and a character of two bytes: cut before it.
                      NameCase{"CutAtACharactersEdge", std::string(199, 'a') + "\xC3\xA9", std::string(199, 'a')}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace zorbex::media
