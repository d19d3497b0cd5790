#pragma once

#include <optional>
#include <string>
#include <vector>

#include "estimator/display.h"
#include "estimator/extended.h"
#include "estimator/request.h"

namespace zorbex {

// The texts of the six input fields, exactly as the window holds them.
struct FieldTexts {
    std::string maxBitRate = "3400"; // E1
    std::string audioBitRate = "224"; // ComB1
    std::string minutes = "180"; // E4
    std::string seconds = "00"; // E5
    std::string clipLines = "0"; // E6
    std::string errorPercent = "100"; // E9
};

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

// The estimate of a clamped request and its display values. maxBitRateText
// must already be the text that E1 shows after the write-backs. The returned
// result carries the given write-backs. Raises EstimatorError on failure.
template <class B = DefaultExtended>
EstimateResult EstimateAndDisplay(const EstimateRequest& request, std::vector<WriteBack> writeBacks);

// One whole recalculation as the window does it, for callers without a window.
// writeBacks holds what was written back before any failure; error holds the
// message of the failure (without the error box's full stop) or is empty.
struct Recalculation {
    std::vector<WriteBack> writeBacks;
    std::optional<EstimateResult> result;
    std::optional<std::string> error;
};

template <class B = DefaultExtended>
Recalculation Recalculate(const FieldTexts& texts, const Selections& selections);

extern template EstimateResult EstimateAndDisplay<SoftExtended>(const EstimateRequest&, std::vector<WriteBack>);
extern template Recalculation Recalculate<SoftExtended>(const FieldTexts&, const Selections&);
#ifdef ZORBEX_HAVE_NATIVE_EXTENDED
extern template EstimateResult EstimateAndDisplay<NativeExtended>(const EstimateRequest&, std::vector<WriteBack>);
extern template Recalculation Recalculate<NativeExtended>(const FieldTexts&, const Selections&);
#endif

} // namespace zorbex
