#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "estimator/estimate.h"
#include "estimator/request.h"

namespace zorbex {

enum class DisplayColor { WindowText, Green, Red };

// The VOB size crosses two fixed limits of a single-layer DVD.
inline constexpr std::int32_t kVobGreenFrom = 4300;
inline constexpr std::int32_t kVobRedFrom = 4482;

// What one estimate changes in the window, in the order it is applied (after
// the write-backs): E1's colour and E2's text (CQ only), E8's colour, E7, E8.
struct EstimateResult {
    std::optional<DisplayColor> maxBitRateColor;
    std::optional<std::string> minBitRateText;
    DisplayColor vobColor = DisplayColor::WindowText;
    std::string mpgText;
    std::string vobText;
};

// Colour of E1 against the profile's limits, compared as texts.
DisplayColor MaxBitRateColor(std::string_view maxBitRateText, std::string_view normalFromText,
                             std::string_view redBelowText);

// Colour of E8: below 4300 window text, from 4300 green, from 4482 red.
DisplayColor VobColor(double vobMegabytes);

// The texts and colours of an estimate; the sizes are written with the given
// decimal separator. Raises VariantConversionFailed when a size has no text.
EstimateResult DisplayCq(const CqEstimate& estimate, const EstimateRequest& request,
                         std::string_view decimalSeparator);
EstimateResult DisplayCbr(const SizeEstimate& estimate, std::string_view decimalSeparator);

} // namespace zorbex
