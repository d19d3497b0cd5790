#pragma once

// The estimate on a chosen arithmetic back-end, for the tests that hold the
// back-ends to the same bits and for the benchmark that times each. Everything
// else calls the plain functions, which use the default back-end.

#include <string_view>

#include "estimator/estimate_on_backend.h"
#include "estimator/recalculation.h"

namespace zorbex {

template <class B>
Recalculation Recalculate(const FieldTexts& texts, const Selections& selections, std::string_view decimalSeparator);

extern template Recalculation Recalculate<SoftExtended>(const FieldTexts&, const Selections&, std::string_view);
#ifdef ZORBEX_HAVE_NATIVE_EXTENDED
extern template Recalculation Recalculate<NativeExtended>(const FieldTexts&, const Selections&, std::string_view);
#endif

} // namespace zorbex
