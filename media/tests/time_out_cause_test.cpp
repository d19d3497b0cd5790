#include <gtest/gtest.h>

#include "media/time_out_cause.h"

namespace zorbex::media {
namespace {

using std::chrono::duration;
using namespace std::chrono_literals;

// A slow disc and a damaged file both run out of time; only how the time was
// spent tells them apart, and the user's remedy differs.
struct TimeOutCase {
    const char* name;
    ReadingSoFar reading;
    const char* message;
};

class TimeOutCauseTest : public testing::TestWithParam<TimeOutCase> {};

TEST_P(TimeOutCauseTest, SaysWhatTheTimeWentOn)
{
    const TimeOutCase& row = GetParam();
    EXPECT_EQ(TimeOutCause(row.reading, 10s, "reading the time stamps"), row.message);
}

INSTANTIATE_TEST_SUITE_P(
    Readings, TimeOutCauseTest,
    testing::Values(
        // A network share delivering 3 MB a second.
        TimeOutCase{"SlowDisc",
                    {30'000'000, 4'300'000'000, duration<double>(10.0), duration<double>(9.6)},
                    "gave up after 10 s reading the time stamps: the disc gave only 30 MB of its 4300 MB in that "
                    "time (3.0 MB/s); a slow or failing disc, or a slow network share"},
        // The bytes came from the page cache; the library searched them for video.
        TimeOutCase{"DamagedFile",
                    {2'100'000'000, 4'300'000'000, duration<double>(10.0), duration<double>(0.4)},
                    "gave up after 10 s reading the time stamps: read 2100 MB of its 4300 MB (210.0 MB/s) without "
                    "getting any further; the file is damaged or padded with data that is no video"},
        // Half the time in reads is already a disc that holds things up.
        TimeOutCase{"HalfTheTimeWaiting",
                    {500'000'000, 1'000'000'000, duration<double>(10.0), duration<double>(5.0)},
                    "gave up after 10 s reading the time stamps: the disc gave only 500 MB of its 1000 MB in that "
                    "time (50.0 MB/s); a slow or failing disc, or a slow network share"},
        TimeOutCase{"NothingRead",
                    {0, 300'000'000, duration<double>(0.0), duration<double>(0.0)},
                    "gave up after 10 s reading the time stamps: the disc gave only 0 MB of its 300 MB in that time "
                    "(0.0 MB/s); a slow or failing disc, or a slow network share"}),
    [](const testing::TestParamInfo<TimeOutCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace zorbex::media
