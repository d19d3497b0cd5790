#pragma once

// Chooses the arithmetic back-end of the estimate: the x87 unit where it
// exists, the software double-extended float elsewhere. Both give the same
// bits; the tests hold them to that.

#include "estimator/extended_native.h"
#include "estimator/extended_soft.h"

namespace zorbex {

#ifdef ZORBEX_HAVE_NATIVE_EXTENDED
using DefaultExtended = NativeExtended;
#else
using DefaultExtended = SoftExtended;
#endif

} // namespace zorbex
