/*
 * Checks ParsePlan on two kinds of line: those that name a video file, bare or quoted, in place of
 * a running time, with an audio rate or comma list and an optional cq or cbr, and malformed lines
 * whose problem text starts with the line and title.
 */
#include <gtest/gtest.h>

#include "planning/plan_file.h"

namespace zorbex::planning {
namespace {

// Lines that name a video file in place of the running time.
TEST(PlanFileNames, ALineMayNameAFile)
{
    // Each row is a plan line and what its single title must hold.
    struct Case {
        const char* line;
        const char* file;
        const char* audio;
        std::vector<std::int32_t> rates;
        std::optional<EncodingMode> mode;
    };
    const Case cases[] = {
        {"film.mkv 224", "film.mkv", "224", {}, std::nullopt},
        {"film.MP4", "film.MP4", "256", {192, 64}, std::nullopt}, // --audio's default
        {"film.mkv cbr", "film.mkv", "256", {192, 64}, EncodingMode::ModeCBR},
        {"\"my film.avi\" 224,192 cq", "my film.avi", "416", {224, 192}, EncodingMode::ModeCQ},
        {"\"映画 #1\" 384  # a name without an extension, quoted", "映画 #1", "384", {}, std::nullopt},
        {"disc/titles/extra.vob\t$80", "disc/titles/extra.vob", "$80", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The second argument is the default audio list: a line with none gets both its sum, 256,
        // and its tracks.
        const PlanParse plan = ParsePlan(c.line, "192,64");
        ASSERT_FALSE(plan.problem) << *plan.problem;
        ASSERT_EQ(plan.titles.size(), 1u);
        const PlanTitle& title = plan.titles[0];
        EXPECT_EQ(title.file, c.file);
        EXPECT_EQ(title.audioBitRate, c.audio);
        // A single audio figure leaves the rate list empty, while a comma list fills it and sums
        // into audioBitRate, as 224 + 192 = 416.
        EXPECT_EQ(title.audioRates, c.rates);
        EXPECT_EQ(title.mode, c.mode);
    }
}

TEST(PlanFileNames, RunningTimeLinesTakeAudioListsToo)
{
    const PlanParse plan = ParsePlan("118:30 224,192\n1:00 64\n");
    ASSERT_FALSE(plan.problem);
    EXPECT_EQ(plan.titles[0].audioBitRate, "416");
    EXPECT_EQ(plan.titles[0].audioRates, (std::vector<std::int32_t>{224, 192}));
    EXPECT_FALSE(plan.titles[0].file);
    EXPECT_TRUE(plan.titles[1].audioRates.empty());
}

TEST(PlanFileNames, MalformedLinesSayWhy)
{
    struct Case {
        const char* content;
        const char* problem;
    };
    const Case cases[] = {
        {"\"film.mkv 224\n", "line 1, title 1: a double quote is not closed"},
        {"\"\" 224\n", "line 1, title 1: the file name in quotes is empty"},
        {"film.mkv 224,,192\n", "line 1, title 1: audio bit rates '224,,192': track 2 is empty"},
        {"1:00 0,224\n", "line 1, title 1: audio bit rates '0,224': track 1 must be above 0 kbit/s"},
        {"film.mkv 224 dvd\n", "line 1, title 1: unknown setting 'dvd'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        const PlanParse plan = ParsePlan(c.content);
        ASSERT_TRUE(plan.problem);
        // rfind at position 0 only checks that the problem begins with the expected text, so
        // anything the parser appends after it still passes.
        EXPECT_EQ(plan.problem->rfind(c.problem, 0), 0u) << *plan.problem;
    }
}

} // namespace
} // namespace zorbex::planning
