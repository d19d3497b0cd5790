#include "planning/measured_time.h"

#include <algorithm>

#include "estimator/errors.h"
#include "estimator/estimate.h"

namespace zorbex::planning {

std::vector<WriteBack> ClampTitleInputs(EstimateRequest& request, bool runningTimeMeasured)
{
    const std::int32_t measuredMinutes = request.minutes;
    std::vector<WriteBack> writeBacks = ClampInputs(request);
    // A file's seconds are always 0 to 59; only the minutes' lower limit can
    // have moved a measured time.
    if (runningTimeMeasured && measuredMinutes == 0) {
        request.minutes = 0;
        std::erase_if(writeBacks, [](const WriteBack& back) { return back.control == InputControl::E4; });
    }
    return writeBacks;
}

Recalculation RecalculateTitle(const WindowInputs& inputs, std::string_view decimalSeparator)
{
    if (!inputs.runningTimeMeasured)
        return Recalculate(inputs.texts, inputs.selections, decimalSeparator);
    // The steps of the window's recalculation, in its order.
    Recalculation outcome;
    try {
        EstimateRequest request = ParseRequest(inputs.texts, inputs.selections);
        outcome.writeBacks = ClampTitleInputs(request, true);
        outcome.result = request.mode == EncodingMode::ModeCQ
                             ? DisplayCq(EstimateCq(request), request, decimalSeparator)
                             : DisplayCbr(EstimateCbr(request), decimalSeparator);
    } catch (const EstimatorError& error) {
        outcome.error = error.Message();
    }
    return outcome;
}

} // namespace zorbex::planning
