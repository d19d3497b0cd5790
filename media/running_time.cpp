/*
 * Turns microseconds of running time into whole minutes and seconds, rounding any part of a second
 * up. The list form first adds up the files' durations and fails on overflow.
 */
#include "media/media_info.h"

namespace zorbex::media {

WholeRunningTime RoundUpToWholeSeconds(std::int64_t durationMicroseconds)
{
    // Divided before it is rounded, so that no duration overflows.
    constexpr std::int64_t kMicroseconds = 1'000'000;
    // Zero or negative gives 0:00. 61,000,001 µs gives 61 + 1 = 62 s, so 1 minute 2 seconds.
    const std::int64_t total = durationMicroseconds <= 0 ? 0
                                                         : durationMicroseconds / kMicroseconds +
                                                               (durationMicroseconds % kMicroseconds != 0 ? 1 : 0);
    return {total / 60, static_cast<int>(total % 60)};
}

WholeRunningTime RoundUpToWholeSeconds(const std::vector<MediaInfo>& files)
{
    std::int64_t sum = 0;
    // Files with no positive duration are skipped, so they neither add to nor subtract from the
    // sum.
    for (const MediaInfo& file : files)
        if (file.durationMicroseconds > 0 && __builtin_add_overflow(sum, file.durationMicroseconds, &sum))
            throw MediaError(file.path.string() + ": the running times of the files add up to more than can be "
                                                  "counted");
    return RoundUpToWholeSeconds(sum);
}

} // namespace zorbex::media
