#pragma once

// The 64-significant-bit steps done by the x87 unit, whose long double is the
// 80-bit double-extended format. Only built where the compiler provides it.

#if (defined(__x86_64__) || defined(__i386__)) && !defined(ZORBEX_NO_NATIVE_EXTENDED)
#define ZORBEX_HAVE_NATIVE_EXTENDED 1

#include <cmath>
#include <cstdint>
#include <limits>

#include "estimator/errors.h"

static_assert(std::numeric_limits<long double>::digits == 64,
              "the native back-end needs a long double with 64 significant bits");

namespace zorbex {

// Puts the x87 unit into extended precision with rounding to nearest (and the
// SSE unit into rounding to nearest). Cheap when already so; every estimate
// calls it first, because a library loaded into the process may change it.
void EnsureNativeExtendedMode();

struct NativeExtended {
    using Value = long double;
    static constexpr const char* kName = "native x87";

    static Value FromInt(std::int64_t v) { return static_cast<long double>(v); }
    static Value FromDouble(double v) { return v; }
    static Value Mul(Value a, Value b) { return a * b; }
    static Value Div(Value a, Value b)
    {
        if (b == 0)
            throw FloatDivideByZero();
        return a / b;
    }

    // Nearest integer, ties to even (the unit rounds to nearest).
    static Value RoundToInteger(Value v) { return std::rint(v); }

    static double ToDouble(Value v)
    {
        const double d = static_cast<double>(v);
        if (std::isinf(d) || std::isnan(d))
            throw FloatOverflow();
        return d;
    }

    static std::int64_t ToCount(Value v)
    {
        const Value n = std::rint(v);
        if (!(n >= -0x1p63L && n < 0x1p63L))
            throw InvalidFloatOperation();
        return static_cast<std::int64_t>(n);
    }

    static void Prepare() { EnsureNativeExtendedMode(); }
};

} // namespace zorbex

#endif
