#include "estimator/display.h"

#include "estimator/conversions.h"
#include "estimator/variant.h"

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
    const Variant vob = Variant::FromDouble(vobMegabytes);
    DisplayColor color = DisplayColor::WindowText;
    if (CompareVariants(vob, Variant::FromInteger(kVobGreenFrom)) != Order::Less)
        color = DisplayColor::Green;
    if (CompareVariants(vob, Variant::FromInteger(kVobRedFrom)) != Order::Less)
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
