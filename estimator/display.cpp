#include "estimator/display.h"

#include "estimator/conversions.h"

namespace zorbex {

DisplayColor MaxBitRateColor(std::string_view maxBitRateText, std::string_view normalFromText,
                             std::string_view redBelowText)
{
    // Compared as texts, not numbers: "900" sorts above "2300".
    DisplayColor color = DisplayColor::WindowText;
    if (CompareFieldText(maxBitRateText, normalFromText) == Order::Less)
        color = DisplayColor::Green;
    if (CompareFieldText(maxBitRateText, redBelowText) == Order::Less)
        color = DisplayColor::Red;
    return color;
}

DisplayColor VobColor(double vobMegabytes)
{
    // Exact: every 32-bit limit is a double. "Not below" rather than ">=",
    // so that a size with no order (NaN) is red, as it always was.
    DisplayColor color = DisplayColor::WindowText;
    if (!(vobMegabytes < kVobGreenFrom))
        color = DisplayColor::Green;
    if (!(vobMegabytes < kVobRedFrom))
        color = DisplayColor::Red;
    return color;
}

EstimateResult DisplayCbr(const SizeEstimate& estimate, std::string_view decimalSeparator)
{
    EstimateResult result;
    result.vobColor = VobColor(estimate.vobMegabytes);
    // Both texts are made before the window writes either, so a failure on
    // the VOB size leaves E7 and E8 as they were.
    result.mpgText = FormatResultNumber(estimate.mpgMegabytes, decimalSeparator);
    result.vobText = FormatResultNumber(estimate.vobMegabytes, decimalSeparator);
    return result;
}

EstimateResult DisplayCq(const CqEstimate& estimate, const EstimateRequest& request,
                         std::string_view decimalSeparator)
{
    // The sizes show as in CBR mode; CQ adds the maximum's colour and the minimum.
    EstimateResult result = DisplayCbr(estimate, decimalSeparator);
    result.maxBitRateColor = MaxBitRateColor(request.maxBitRateText, estimate.normalFromText, estimate.redBelowText);
    result.minBitRateText = FormatInteger(estimate.minimumBitRate);
    return result;
}

} // namespace zorbex
