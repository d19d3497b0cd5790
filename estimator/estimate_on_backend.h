#pragma once

// The CQ and CBR estimates on a chosen arithmetic back-end: what the
// recalculation calls for each back-end, and what the tests hold to the same
// bits. Everything else calls the plain functions of estimator/estimate.h.

#include "estimator/estimate.h"
#include "estimator/extended.h"

namespace zorbex {

template <class B>
CqEstimate EstimateCq(const EstimateRequest& request);

template <class B>
SizeEstimate EstimateCbr(const EstimateRequest& request);

extern template CqEstimate EstimateCq<SoftExtended>(const EstimateRequest&);
extern template SizeEstimate EstimateCbr<SoftExtended>(const EstimateRequest&);
#ifdef ZORBEX_HAVE_NATIVE_EXTENDED
extern template CqEstimate EstimateCq<NativeExtended>(const EstimateRequest&);
extern template SizeEstimate EstimateCbr<NativeExtended>(const EstimateRequest&);
#endif

} // namespace zorbex
