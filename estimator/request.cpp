/*
 * Forces the six whole numbers of an EstimateRequest into range in place, and records for each
 * replaced value its field and the text to write back into it. maxBitRateText follows E1's
 * write-back, so it matches what E1 shows.
 */
#include "estimator/request.h"

namespace zorbex {

std::vector<WriteBack> ClampInputs(EstimateRequest& request)
{
    std::vector<WriteBack> writeBacks;
    // Replaces the value and records a write-back only when its test holds. For example, seconds
    // 75 passes the first E5 test and fails the second, so it becomes 59 with the text "59".
    auto clamp = [&](std::int32_t& value, bool outside, std::int32_t replacement,
                     InputControl control, const char* text) {
        if (outside) {
            value = replacement;
            writeBacks.push_back({control, text});
        }
    };
    // Each test sees the value left by the one before it.
    clamp(request.maxBitRate, request.maxBitRate < 1, 1, InputControl::E1, "1");
    if (!writeBacks.empty())
        request.maxBitRateText = writeBacks.back().text; // what E1 shows from now on
    clamp(request.audioBitRate, request.audioBitRate < 1, 1, InputControl::ComB1, "1");
    clamp(request.minutes, request.minutes < 1, 1, InputControl::E4, "1");
    clamp(request.seconds, request.seconds < 0, 0, InputControl::E5, "00");
    clamp(request.seconds, request.seconds > 59, 59, InputControl::E5, "59");
    clamp(request.clipLines, request.clipLines < 0, 0, InputControl::E6, "0");
    clamp(request.errorPercent, request.errorPercent < 80, 80, InputControl::E9, "80");
    clamp(request.errorPercent, request.errorPercent > 120, 120, InputControl::E9, "120");
    return writeBacks;
}

} // namespace zorbex
