// A title's chapters: the source's marks, every N minutes, by hand or off,
// each on the first output frame (29.97 a second) at or after its time.
// Expected starts are in microseconds: 5:00 lands on frame 8992, which
// starts at 300.033066 s.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "planning/chapter_plan.h"

namespace zorbex::planning {
namespace {

// One minute in microseconds, the unit of every time, mark and start below.
constexpr std::int64_t kMinute = 60'000'000;

// The fields a parsed setting must have. The rows show minutes staying at 5 unless a number is
// given, and by-hand times in microseconds.
struct SettingCase {
    const char* name;
    std::string text;
    ChapterSetting::Kind kind;
    int minutes;
    std::vector<std::int64_t> times;
};

class ChapterSettingTest : public testing::TestWithParam<SettingCase> {};

// Each row must parse; on failure the parser's problem text is shown.
TEST_P(ChapterSettingTest, ReadsWhatWasAsked)
{
    const SettingCase& c = GetParam();
    const ChapterSettingParse parse = ParseChapterSetting(c.text);
    ASSERT_TRUE(parse.setting) << parse.problem;
    EXPECT_EQ(parse.setting->kind, c.kind);
    EXPECT_EQ(parse.setting->minutes, c.minutes);
    EXPECT_EQ(parse.setting->times, c.times);
}

// "OFF" shows the word is read in any letter case. In the times rows, 1:05:10.5 is 3,910.5 s =
// 3'910'500'000 µs, and 0:02.25 is 2'250'000. When the first given time is later than 0:00, a 0
// start is added in front.
INSTANTIATE_TEST_SUITE_P(
    Settings, ChapterSettingTest,
    testing::Values(SettingCase{"Off", "OFF", ChapterSetting::Kind::Off, 5, {}},
                    SettingCase{"Minutes", "12", ChapterSetting::Kind::Every, 12, {}},
                    SettingCase{"Times", "0:00,12:30,1:05:10.5", ChapterSetting::Kind::ByHand, 5,
                                {0, 750'000'000, 3'910'500'000}},
                    SettingCase{"TimesWithoutTheStart", "0:02.25,90:00", ChapterSetting::Kind::ByHand, 5,
                                {0, 2'250'000, 5'400'000'000}}),
    [](const testing::TestParamInfo<SettingCase>& info) { return std::string(info.param.name); });

struct RefusedCase {
    const char* name;
    std::string text;
    std::string problem;
};

class RefusedChapterSettingTest : public testing::TestWithParam<RefusedCase> {};

// The problem text is compared whole, so any change to a message's wording must be made here too.
TEST_P(RefusedChapterSettingTest, SaysWhatIsWrong)
{
    const ChapterSettingParse parse = ParseChapterSetting(GetParam().text);
    EXPECT_FALSE(parse.setting);
    EXPECT_EQ(parse.problem, GetParam().problem);
}

// Builds 100 rising, valid times from 0:00 to 99:00, one more than a title holds, so only the
// count check can refuse them.
std::string HundredTimes()
{
    std::string text = "0:00";
    for (int i = 1; i < 100; ++i)
        text += "," + std::to_string(i) + ":00";
    return text;
}

// Zero minutes and empty text share the general message. A time with seconds over 59, an empty
// entry or more than 24 hours gets the time message quoting only that entry. An equal or earlier
// time is refused, naming the previous time as H:MM:SS.mmm.
INSTANTIATE_TEST_SUITE_P(
    Settings, RefusedChapterSettingTest,
    testing::Values(
        RefusedCase{"ZeroMinutes", "0", "expected off, minutes from 1 to 999, or times such as 0:00,12:30,1:05:10, not '0'"},
        RefusedCase{"Empty", "", "expected off, minutes from 1 to 999, or times such as 0:00,12:30,1:05:10, not ''"},
        RefusedCase{"SecondsOver59", "0:00,12:75",
                    "a chapter time is written [H:]M:SS with up to three decimals, at most 24:00:00, not '12:75'"},
        RefusedCase{"EmptyTime", "0:00,,5:00",
                    "a chapter time is written [H:]M:SS with up to three decimals, at most 24:00:00, not ''"},
        RefusedCase{"BeyondADay", "0:00,25:00:00",
                    "a chapter time is written [H:]M:SS with up to three decimals, at most 24:00:00, not '25:00:00'"},
        RefusedCase{"OutOfOrder", "0:00,12:30,1:20", "the chapter times must rise: '1:20' comes after 0:12:30.000"},
        RefusedCase{"Twice", "0:00,5:00,5:00.000", "the chapter times must rise: '5:00.000' comes after 0:05:00.000"},
        RefusedCase{"MoreThanATitleHolds", HundredTimes(), "a DVD title holds at most 99 chapters; 100 are given"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

// Marks and duration go into PlanChapters. The expected starts are in microseconds; an unnamed
// chapter's expected name is empty.
struct PlanCase {
    const char* name;
    std::string setting;
    std::vector<media::Chapter> marks;
    std::int64_t duration;
    std::vector<std::int64_t> starts;
    std::vector<std::string> names;
    std::string note;
};

class ChapterPlanTest : public testing::TestWithParam<PlanCase> {};

// Parses the setting, plans it against the marks and duration, then checks starts, names in order
// and the note together.
TEST_P(ChapterPlanTest, StartsWhereAskedOnAFrame)
{
    const PlanCase& c = GetParam();
    const ChapterSettingParse setting = ParseChapterSetting(c.setting);
    ASSERT_TRUE(setting.setting) << setting.problem;
    const ChapterPlan plan = PlanChapters(*setting.setting, c.marks, c.duration);
    EXPECT_EQ(plan.Starts(), c.starts);
    std::vector<std::string> names;
    for (const media::Chapter& chapter : plan.chapters)
        names.push_back(chapter.name);
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(plan.Note(), c.note);
}

// Each start is the first frame at or after its time, with frame n starting at n x 1001/30 ms
// truncated to microseconds. For example, 1:00 is frame 1799.8..., so frame 1799 at 60,026,633,
// and 2:30 becomes frame 4496 at 150,016,533.
INSTANTIATE_TEST_SUITE_P(
    Plans, ChapterPlanTest,
    testing::Values(
        PlanCase{"MarksWithTheirNames",
                 "5",
                 {{0, "Opening"}, {kMinute, "Storm"}, {150'000'000, "Harbour"}},
                 5 * kMinute,
                 {0, 60'026'633, 150'016'533},
                 {"Opening", "Storm", "Harbour"},
                 "3 chapters from the source's 3 marks"},
        PlanCase{"AMarkInTheFirstSecondIsTheStart",
                 "5",
                 {{400'000, "Intro"}, {90'000'000, "Main"}},
                 5 * kMinute,
                 {0, 90'023'266},
                 {"Intro", "Main"},
                 "2 chapters from the source's 2 marks"},
        PlanCase{"OneMarkIsNoList",
                 "5",
                 {{30'000'000, "Only"}},
                 12 * kMinute,
                 {0, 300'033'066, 600'032'766},
                 {"", "", ""},
                 "3 chapters, every 5 minutes"},
        PlanCase{"MarksPastTheEndAreNotCounted",
                 "5",
                 {{0, "A"}, {kMinute, "B"}, {15 * kMinute, "C"}},
                 10 * kMinute,
                 {0, 60'026'633},
                 {"A", "B"},
                 "2 chapters from the source's 2 marks"},
        PlanCase{"EveryTenMinutes", "10", {}, 25 * kMinute, {0, 600'032'766, 1'200'032'166}, {"", "", ""},
                 "3 chapters, every 10 minutes"},
        PlanCase{"OffOverMarks", "off", {{0, "A"}, {kMinute, "B"}}, 10 * kMinute, {0}, {""}, "1 chapter (chapters off)"},
        PlanCase{"ByHandOverMarks",
                 "0:00,12:30,45:10,2:00:00",
                 {{0, "A"}, {kMinute, "B"}},
                 100 * kMinute,
                 {0, 750'015'933, 2'710'007'300},
                 {"", "", ""},
                 "3 chapters, by hand; left out, in the title's last half second or past its end: 2:00:00.000"},
        PlanCase{"NoneInTheLastHalfSecond",
                 "0:00,0:07.4,0:07.6",
                 {},
                 8'000'000,
                 {0, 7'407'400},
                 {"", ""},
                 "2 chapters, by hand; left out, in the title's last half second or past its end: 0:00:07.600"},
        PlanCase{"LessThanASecondApartIsOne",
                 "5",
                 {{0, "A"}, {2'000'000, "B"}, {2'900'000, "C"}, {4'000'000, "D"}},
                 8'000'000,
                 {0, 2'002'000, 4'004'000},
                 {"A", "B", "D"},
                 "3 chapters from the source's 4 marks"}),
    [](const testing::TestParamInfo<PlanCase>& info) { return std::string(info.param.name); });

// 99 marks on the minutes and 21 ten seconds after the first 21 of them:
// the 21 closest pairs lose their later mark.
TEST(ChapterPlan, MoreMarksThanATitleHoldsMergeTheClosest)
{
    std::vector<media::Chapter> marks;
    for (int m = 0; m < 99; ++m)
        marks.push_back({m * kMinute, "minute " + std::to_string(m)});
    for (int k = 0; k < 21; ++k)
        marks.push_back({k * kMinute + 10'000'000, "extra " + std::to_string(k)});
    // A default-constructed setting still takes the source's marks, as the expected note shows.
    const ChapterPlan plan = PlanChapters({}, marks, 100 * kMinute);
    ASSERT_EQ(plan.chapters.size(), 99u);
    for (const media::Chapter& chapter : plan.chapters)
        EXPECT_TRUE(chapter.name.starts_with("minute ")) << chapter.name;
    // The third chapter is minute 2, landing on frame 3597 at 120,019,900; the extra mark 10 s
    // after minute 0 did not shift the list.
    EXPECT_EQ(plan.chapters[2].startMicroseconds, 120'019'900);
    // Minute 98 lands on frame 176224 at 5,880,007,466, truncated from ...466.7.
    EXPECT_EQ(plan.chapters[98].startMicroseconds, 5'880'007'466);
    EXPECT_EQ(plan.Note(), "99 chapters from the source's 120 marks; 21 merged into their closest neighbours, "
                           "as a DVD title holds at most 99");
}

TEST(ChapterPlan, EveryMinuteOfALongTitleWidensTheStep)
{
    // A 1-minute step over 200 minutes would need 200 chapters, and a 2-minute step 100. Three is
    // the step the plan takes, giving starts at 0, 3, ... 198.
    const ChapterPlan plan = PlanChapters({ChapterSetting::Kind::Every, 1, {}}, {}, 200 * kMinute);
    ASSERT_EQ(plan.chapters.size(), 67u); // 0, 3, ... 198 minutes
    // 3:00 lands on frame 5395 at 180,013,166.
    EXPECT_EQ(plan.chapters[1].startMicroseconds, 180'013'166);
    EXPECT_EQ(plan.chapters.back().startMicroseconds, 11'880'001'466);
    EXPECT_EQ(plan.Note(), "67 chapters, every 3 minutes (every 1 would make more than 99, as many as a DVD title holds)");
}

} // namespace
} // namespace zorbex::planning

namespace zorbex::planning {
namespace {

// Cuts are scene-change times in microseconds, in any order, as the first row shows.
struct SnapCase {
    const char* name;
    std::string setting;
    std::vector<media::Chapter> marks;
    std::int64_t duration;
    std::vector<std::int64_t> cuts;
    std::vector<std::int64_t> starts;
    std::string note;
};

class SnapToCutsTest : public testing::TestWithParam<SnapCase> {};

// Snapping is applied to a finished plan, so its starts and note come from PlanChapters first.
TEST_P(SnapToCutsTest, MovesEveryNMinutesToTheNearestCut)
{
    const SnapCase& c = GetParam();
    const ChapterSettingParse setting = ParseChapterSetting(c.setting);
    ASSERT_TRUE(setting.setting) << setting.problem;
    const ChapterPlan plan = SnappedToCuts(PlanChapters(*setting.setting, c.marks, c.duration), c.cuts);
    EXPECT_EQ(plan.Starts(), c.starts);
    EXPECT_EQ(plan.Note(), c.note);
}

// Only every-N-minute starts move, and a moved start also lands on a frame: 302,000,000 becomes
// 302,001,700. A cut 6 s away leaves 1:00 alone, while 2:00 moves to the cut at 1:58. Marks and
// hand-set times stay even with a cut 2 s off.
INSTANTIATE_TEST_SUITE_P(
    Cuts, SnapToCutsTest,
    testing::Values(
        // 5:00 has cuts 2.5 s before and 1.97 s after it; 10:00 one 4.87 s after.
        SnapCase{"NearestWithinReach", "5", {}, 12 * kMinute, {604'900'000, 297'500'000, 302'000'000},
                 {0, 302'001'700, 604'904'300}, "3 chapters, every 5 minutes; 2 moved to the nearest scene change"},
        SnapCase{"FartherThanFiveSecondsStays", "1", {}, 3 * kMinute, {66'000'000, 118'000'000},
                 {0, 60'026'633, 118'017'900}, "3 chapters, every 1 minute; 1 moved to the nearest scene change"},
        SnapCase{"MarksStay", "5", {{0, "A"}, {kMinute, "B"}}, 5 * kMinute, {62'000'000}, {0, 60'026'633},
                 "2 chapters from the source's 2 marks"},
        SnapCase{"ByHandStays", "0:00,1:00", {}, 5 * kMinute, {62'000'000}, {0, 60'026'633}, "2 chapters, by hand"}),
    [](const testing::TestParamInfo<SnapCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace zorbex::planning
