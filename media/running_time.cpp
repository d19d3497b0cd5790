#include "media/media_info.h"

namespace zorbex::media {

WholeRunningTime RoundUpToWholeSeconds(std::int64_t durationMicroseconds)
{
    constexpr std::int64_t kMicroseconds = 1'000'000;
    const std::int64_t total = durationMicroseconds <= 0 ? 0 : (durationMicroseconds + kMicroseconds - 1) / kMicroseconds;
    return {total / 60, static_cast<int>(total % 60)};
}

WholeRunningTime RoundUpToWholeSeconds(const std::vector<MediaInfo>& files)
{
    std::int64_t sum = 0;
    for (const MediaInfo& file : files)
        sum += file.durationMicroseconds;
    return RoundUpToWholeSeconds(sum);
}

} // namespace zorbex::media
