#include "estimator/recalculation.h"

#include "estimator/conversions.h"
#include "estimator/estimate.h"

namespace zorbex {

EstimateRequest ParseRequest(const FieldTexts& texts, const Selections& selections)
{
    EstimateRequest request;
    request.maxBitRate = ParseFieldInteger(texts.maxBitRate);
    request.audioBitRate = ParseFieldInteger(texts.audioBitRate);
    request.minutes = ParseFieldInteger(texts.minutes);
    request.seconds = ParseFieldInteger(texts.seconds);
    request.clipLines = ParseFieldInteger(texts.clipLines);
    request.errorPercent = ParseFieldInteger(texts.errorPercent);
    request.maxBitRateText = texts.maxBitRate;
    request.mode = selections.mode;
    request.frameRate = selections.frameRate;
    request.frameSize = selections.frameSize;
    request.padding = selections.padding;
    return request;
}

template <class B>
EstimateResult EstimateAndDisplay(const EstimateRequest& request, std::vector<WriteBack> writeBacks)
{
    EstimateResult result = request.mode == EncodingMode::ModeCQ ? DisplayCq(EstimateCq<B>(request), request)
                                                                 : DisplayCbr(EstimateCbr<B>(request));
    result.writeBacks = std::move(writeBacks);
    return result;
}

template <class B>
Recalculation Recalculate(const FieldTexts& texts, const Selections& selections)
{
    Recalculation outcome;
    try {
        EstimateRequest request = ParseRequest(texts, selections);
        outcome.writeBacks = ClampInputs(request);
        for (const WriteBack& writeBack : outcome.writeBacks)
            if (writeBack.control == InputControl::E1)
                request.maxBitRateText = writeBack.text;
        outcome.result = EstimateAndDisplay<B>(request, outcome.writeBacks);
    } catch (const EstimatorError& error) {
        outcome.error = error.Message();
    }
    return outcome;
}

template EstimateResult EstimateAndDisplay<SoftExtended>(const EstimateRequest&, std::vector<WriteBack>);
template Recalculation Recalculate<SoftExtended>(const FieldTexts&, const Selections&);
#ifdef ZORBEX_HAVE_NATIVE_EXTENDED
template EstimateResult EstimateAndDisplay<NativeExtended>(const EstimateRequest&, std::vector<WriteBack>);
template Recalculation Recalculate<NativeExtended>(const FieldTexts&, const Selections&);
#endif

} // namespace zorbex
