/*
 * Checks ClampInputs, which changes out-of-range numbers of an EstimateRequest in place and
 * returns a write-back text for each changed field, ordered E1, ComB1, E4, E5, E6, E9. The cases
 * fix these ranges: maximum and audio rate at least 1, minutes at least 1, seconds 0..59, clip
 * lines at least 0, and error percent 80..120. None of the maximum, audio rate, minutes or clip
 * lines has an upper limit. Seconds are written back with two digits.
 */
#include <climits>
#include <vector>

#include <gtest/gtest.h>

#include "estimator/request.h"

namespace zorbex {
namespace {

TEST(ClampInputs, ReplacesOutOfRangeValuesAndReportsTheirTexts)
{
    struct Case {
        const char* name;
        EstimateRequest in;
        EstimateRequest out;
        std::vector<WriteBack> writeBacks;
    };
    // Builds a default request and applies one change. The first case shows that the defaults
    // themselves need no clamping.
    auto with = [](auto change) {
        EstimateRequest r;
        change(r);
        return r;
    };
    using enum InputControl;
    const Case cases[] = {
        {"in range: nothing written", with([](auto&) {}), with([](auto&) {}), {}},
        {"seconds 75", with([](auto& r) { r.seconds = 75; }), with([](auto& r) { r.seconds = 59; }), {{E5, "59"}}},
        {"seconds -5", with([](auto& r) { r.seconds = -5; }), with([](auto& r) { r.seconds = 0; }), {{E5, "00"}}},
        {"error 150", with([](auto& r) { r.errorPercent = 150; }), with([](auto& r) { r.errorPercent = 120; }),
         {{E9, "120"}}},
        {"error 0", with([](auto& r) { r.errorPercent = 0; }), with([](auto& r) { r.errorPercent = 80; }),
         {{E9, "80"}}},
        {"max 0", with([](auto& r) { r.maxBitRate = 0; r.maxBitRateText = "0"; }),
         with([](auto& r) { r.maxBitRate = 1; r.maxBitRateText = "1"; }), {{E1, "1"}}},
        {"max negative", with([](auto& r) { r.maxBitRate = INT_MIN; r.maxBitRateText = "-2147483648"; }),
         with([](auto& r) { r.maxBitRate = 1; r.maxBitRateText = "1"; }), {{E1, "1"}}},
        {"clip 0 stays", with([](auto& r) { r.clipLines = 0; }), with([](auto& r) { r.clipLines = 0; }), {}},
        {"clip -1", with([](auto& r) { r.clipLines = -1; }), with([](auto& r) { r.clipLines = 0; }), {{E6, "0"}}},
        {"minutes 0 with seconds", with([](auto& r) { r.minutes = 0; r.seconds = 30; }),
         with([](auto& r) { r.minutes = 1; r.seconds = 30; }), {{E4, "1"}}},
        {"no upper limits", with([](auto& r) { r.maxBitRate = INT_MAX; r.audioBitRate = INT_MAX; r.minutes = INT_MAX; r.clipLines = INT_MAX; }),
         with([](auto& r) { r.maxBitRate = INT_MAX; r.audioBitRate = INT_MAX; r.minutes = INT_MAX; r.clipLines = INT_MAX; }), {}},
        {"all at once, in table order",
         with([](auto& r) { r.maxBitRate = -1; r.audioBitRate = 0; r.minutes = -7; r.seconds = 60; r.clipLines = -3; r.errorPercent = 79; }),
         with([](auto& r) { r.maxBitRate = 1; r.maxBitRateText = "1"; r.audioBitRate = 1; r.minutes = 1; r.seconds = 59; r.clipLines = 0; r.errorPercent = 80; }),
         {{E1, "1"}, {ComB1, "1"}, {E4, "1"}, {E5, "59"}, {E6, "0"}, {E9, "80"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // ClampInputs changes its argument, so each case works on a copy.
        EstimateRequest request = c.in;
        // Write-backs are compared as an ordered vector, so their order matters as well as their
        // contents.
        EXPECT_EQ(ClampInputs(request), c.writeBacks);
        EXPECT_EQ(request.maxBitRate, c.out.maxBitRate);
        EXPECT_EQ(request.audioBitRate, c.out.audioBitRate);
        EXPECT_EQ(request.minutes, c.out.minutes);
        EXPECT_EQ(request.seconds, c.out.seconds);
        EXPECT_EQ(request.clipLines, c.out.clipLines);
        EXPECT_EQ(request.errorPercent, c.out.errorPercent);
        // The text of E1 follows its write-back and is otherwise kept as typed.
        EXPECT_EQ(request.maxBitRateText, c.out.maxBitRateText);
    }
}

} // namespace
} // namespace zorbex
