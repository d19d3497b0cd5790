#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "estimator/initial_texts.h"

namespace zorbex {

enum class EncodingMode { ModeCQ, ModeCBR };
enum class FrameRate { Fps29_97, Fps23_976 };
enum class FrameSize { Size352x240, Size352x480, Size720x480 };

// The six input controls whose texts are converted, in the order they are read.
enum class InputControl { E1, ComB1, E4, E5, E6, E9 };
inline constexpr InputControl kInputControls[] = {InputControl::E1, InputControl::ComB1, InputControl::E4,
                                                  InputControl::E5, InputControl::E6, InputControl::E9};

// The settings of one recalculation: six whole numbers, the text of the
// maximum-bit-rate field after clamping, and the four selections.
struct EstimateRequest {
    std::int32_t maxBitRate = 3400;
    std::int32_t audioBitRate = 224;
    std::int32_t minutes = 180;
    std::int32_t seconds = 0;
    std::int32_t clipLines = 0;
    std::int32_t errorPercent = 100;
    std::string maxBitRateText = initial_texts::kMaxBitRate;
    FrameRate frameRate = FrameRate::Fps29_97;
    EncodingMode mode = EncodingMode::ModeCQ;
    FrameSize frameSize = FrameSize::Size352x480;
    bool padding = false;
};

// A replaced value that goes back into the field it came from.
struct WriteBack {
    InputControl control;
    std::string text;
    friend bool operator==(const WriteBack&, const WriteBack&) = default;
};

// Forces the six numbers into their ranges, in place, and returns the texts to
// write back, in the order of the tests. maxBitRateText becomes the text that
// E1 shows after the write-backs.
std::vector<WriteBack> ClampInputs(EstimateRequest& request);

} // namespace zorbex
