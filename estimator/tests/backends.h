#pragma once

// The arithmetic back-ends that every arithmetic and estimate test runs on.

#include <gtest/gtest.h>

#include "estimator/extended.h"

namespace zorbex::testing_support {

#ifdef ZORBEX_HAVE_NATIVE_EXTENDED
using AllBackends = ::testing::Types<NativeExtended, SoftExtended>;
#else
using AllBackends = ::testing::Types<SoftExtended>;
#endif

struct BackendName {
    template <class B>
    static std::string GetName(int) { return B::kName[0] == 'n' ? "Native" : "Software"; }
};

} // namespace zorbex::testing_support
