#include "estimator/extended_soft.h"

#include <cmath>
#include <limits>

#include "estimator/errors.h"

namespace zorbex {

namespace {

using Value = SoftExtended::Value;

// |v| = significand x 2^(exponent - 64), with the significand's top bit set.
struct Unpacked {
    std::uint64_t significand;
    int exponent;
};

Unpacked Unpack(const Value& magnitude)
{
    int exponent = 0;
    const Value fraction = boost::multiprecision::frexp(magnitude, &exponent); // in [0.5, 1)
    const Value scaled = boost::multiprecision::ldexp(fraction, 64); // an integer below 2^64
    return {scaled.convert_to<unsigned long long>(), exponent};
}

// Drops the low `shift` bits of a significand, rounding to nearest, ties to even.
std::uint64_t RoundShift(std::uint64_t significand, int shift)
{
    if (shift <= 0)
        return significand;
    if (shift >= 64) {
        // Everything is below the last kept bit: at most half of it at shift 64.
        const bool aboveHalf = shift == 64 && significand > (std::uint64_t{1} << 63);
        return aboveHalf ? 1 : 0;
    }
    const std::uint64_t kept = significand >> shift;
    const std::uint64_t rest = significand & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    if (rest > half || (rest == half && (kept & 1)))
        return kept + 1;
    return kept;
}

} // namespace

Value SoftExtended::Div(const Value& a, const Value& b)
{
    if (b == 0)
        throw FloatDivideByZero();
    return a / b;
}

Value SoftExtended::RoundToInteger(const Value& v)
{
    // From 2^63 on every double-extended number is an integer already.
    if (abs(v) >= Value(std::ldexp(1.0, 63)))
        return v;
    const Value lower = floor(v);
    const Value rest = v - lower; // exact: the fraction bits of v
    const Value half(0.5);
    Value rounded = lower;
    if (rest > half || (rest == half && (lower.convert_to<long long>() & 1) != 0))
        rounded = lower + 1;
    // Like the hardware, a negative value that rounds to zero gives -0.
    if (rounded == 0 && v < 0)
        return -Value(0);
    return rounded;
}

double SoftExtended::ToDouble(const Value& v)
{
    if (v == 0)
        return signbit(v) ? -0.0 : 0.0;
    const bool negative = v < 0;
    const Unpacked u = Unpack(abs(v));
    // The value lies in [2^(e-1), 2^e); a double has 53 bits there, fewer when subnormal.
    constexpr int kMinNormalExponent = std::numeric_limits<double>::min_exponent; // -1021
    const int keptBits = u.exponent >= kMinNormalExponent ? 53 : 53 - (kMinNormalExponent - u.exponent);
    const std::uint64_t rounded = RoundShift(u.significand, 64 - keptBits);
    const double magnitude = std::ldexp(static_cast<double>(rounded), u.exponent - keptBits);
    if (std::isinf(magnitude))
        throw FloatOverflow();
    return negative ? -magnitude : magnitude;
}

std::int64_t SoftExtended::ToCount(const Value& v)
{
    const Value n = RoundToInteger(v);
    const Value limit(std::ldexp(1.0, 63));
    if (!(n >= -limit && n < limit))
        throw InvalidFloatOperation();
    if (n == -limit)
        return std::numeric_limits<std::int64_t>::min();
    return n.convert_to<long long>();
}

} // namespace zorbex
