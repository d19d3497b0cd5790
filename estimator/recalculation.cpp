/*
 * Turns the window's six field texts and four selections into one recalculation by parsing the
 * texts, clamping the request, running the CQ or CBR estimate on an arithmetic back-end, and
 * formatting the result. Each EstimatorError raised along the way is caught and kept as the
 * outcome's message, so none leaves Recalculate. The untemplated overload uses the default
 * back-end.
 */
#include "estimator/recalculation.h"

#include "estimator/conversions.h"
#include "estimator/errors.h"
#include "estimator/estimate_on_backend.h"

namespace zorbex {

std::string& TextOf(FieldTexts& texts, InputControl control)
{
    switch (control) {
    case InputControl::E1: return texts.maxBitRate;
    case InputControl::ComB1: return texts.audioBitRate;
    case InputControl::E4: return texts.minutes;
    case InputControl::E5: return texts.seconds;
    case InputControl::E6: return texts.clipLines;
    case InputControl::E9: return texts.errorPercent;
    }
    // Reached only by a control outside the six enumerators.
    return texts.maxBitRate;
}

EstimateRequest ParseRequest(const FieldTexts& texts, const Selections& selections)
{
    EstimateRequest request;
    request.maxBitRate = ParseFieldInteger(texts.maxBitRate);
    request.audioBitRate = ParseFieldInteger(texts.audioBitRate);
    request.minutes = ParseFieldInteger(texts.minutes);
    request.seconds = ParseFieldInteger(texts.seconds);
    request.clipLines = ParseFieldInteger(texts.clipLines);
    request.errorPercent = ParseFieldInteger(texts.errorPercent);
    // The raw text is kept because the maximum's colour compares texts, not the parsed number.
    request.maxBitRateText = texts.maxBitRate;
    request.mode = selections.mode;
    request.frameRate = selections.frameRate;
    request.frameSize = selections.frameSize;
    request.padding = selections.padding;
    return request;
}

template <class B>
Recalculation Recalculate(const FieldTexts& texts, const Selections& selections, std::string_view decimalSeparator)
{
    Recalculation outcome;
    try {
        EstimateRequest request = ParseRequest(texts, selections);
        // The estimates expect a clamped request, so clamping must come first. The write-backs are
        // stored before the estimate runs, so they survive its failure.
        outcome.writeBacks = ClampInputs(request);
        outcome.result = request.mode == EncodingMode::ModeCQ
                             ? DisplayCq(EstimateCq<B>(request), request, decimalSeparator)
                             : DisplayCbr(EstimateCbr<B>(request), decimalSeparator);
    } catch (const EstimatorError& error) {
        // Message(), not what(), so a NUL byte from a field text stays in the message.
        outcome.error = error.Message();
    }
    return outcome;
}

template Recalculation Recalculate<SoftExtended>(const FieldTexts&, const Selections&, std::string_view);
#ifdef ZORBEX_HAVE_NATIVE_EXTENDED
template Recalculation Recalculate<NativeExtended>(const FieldTexts&, const Selections&, std::string_view);
#endif

Recalculation Recalculate(const FieldTexts& texts, const Selections& selections, std::string_view decimalSeparator)
{
    return Recalculate<DefaultExtended>(texts, selections, decimalSeparator);
}

} // namespace zorbex
