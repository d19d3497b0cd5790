#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "estimator/display.h"
#include "estimator/initial_texts.h"
#include "estimator/request.h"

namespace zorbex {

// The texts of the six input fields, exactly as the window holds them.
struct FieldTexts {
    std::string maxBitRate = initial_texts::kMaxBitRate; // E1
    std::string audioBitRate = initial_texts::kAudioBitRate; // ComB1
    std::string minutes = initial_texts::kMinutes; // E4
    std::string seconds = initial_texts::kSeconds; // E5
    std::string clipLines = initial_texts::kClipLines; // E6
    std::string errorPercent = initial_texts::kErrorPercent; // E9
};

// The text of one input control.
std::string& TextOf(FieldTexts& texts, InputControl control);

// The four selections of the window.
struct Selections {
    EncodingMode mode = EncodingMode::ModeCQ;
    FrameRate frameRate = FrameRate::Fps29_97;
    FrameSize frameSize = FrameSize::Size352x480;
    bool padding = false;
};

// Converts the six texts in the order E1, ComB1, E4, E5, E6, E9; the first
// that is not a whole number raises ConversionError and the rest are not read.
EstimateRequest ParseRequest(const FieldTexts& texts, const Selections& selections);

// One whole recalculation of the window. The caller applies it in this order:
// the write-backs, made before any failure; then the result, when the
// estimate completed; then the error, when it did not (its message, without
// the error box's full stop). Exactly one of result and error is set.
struct Recalculation {
    std::vector<WriteBack> writeBacks;
    std::optional<EstimateResult> result;
    std::optional<std::string> error;
};

// The sizes are written with the caller's decimal separator.
Recalculation Recalculate(const FieldTexts& texts, const Selections& selections, std::string_view decimalSeparator);

} // namespace zorbex
