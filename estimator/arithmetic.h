#pragma once

// The kinds of the estimate's numbers as types over an arithmetic back-end B
// that rounds every step to 64 significant bits (NativeExtended or
// SoftExtended): an integer is a std::int32_t, a double a Real<B>, a Fixed4 a
// Fixed<B>. Only the combinations of kinds that the estimate uses have
// operators, each giving the kind and the rounding the model prescribes, so
// any other combination does not compile.

#include <concepts>
#include <cstdint>
#include <limits>

#include "estimator/errors.h"
#include "estimator/fixed4.h"

namespace zorbex {

// A double of the estimate.
template <class B>
class Real {
public:
    constexpr explicit Real(double value) : value_(value) {}
    constexpr double Value() const { return value_; }

    // A double made from plain numbers: numerator / denominator with 64
    // significant bits, then stored as a double.
    static Real Quotient(std::int64_t numerator, std::int64_t denominator)
    {
        return Real(B::ToDouble(B::Div(B::FromInt(numerator), B::FromInt(denominator))));
    }

    // A double made from plain numbers: an integer times a 64-bit-significand
    // factor, then stored as a double.
    static Real Product(std::int64_t integer, const typename B::Value& factor)
    {
        return Real(B::ToDouble(B::Mul(B::FromInt(integer), factor)));
    }

private:
    double value_;
};

// A Fixed4 of the estimate: a count of ten-thousandths.
template <class B>
class Fixed {
public:
    constexpr explicit Fixed(Fixed4 value) : count_(value.count) {}
    static constexpr Fixed FromCount(std::int64_t count) { return Fixed(Fixed4{count}); }
    constexpr std::int64_t Count() const { return count_; }

private:
    std::int64_t count_;
};

// An integer operand is exactly a 32-bit int: neither a double nor a wider
// integer may slip in by conversion.
template <class T>
concept Integer = std::same_as<T, std::int32_t>;

// A 32-bit integer step of the estimate; a result outside the 32-bit range
// raises FloatOverflow instead of wrapping.
inline std::int32_t CheckedInt32(std::int64_t exact)
{
    if (exact < std::numeric_limits<std::int32_t>::min() || exact > std::numeric_limits<std::int32_t>::max())
        throw FloatOverflow();
    return static_cast<std::int32_t>(exact);
}

// A sum of counts; one outside 64 bits is an invalid operation.
inline std::int64_t CheckedCountSum(std::int64_t a, std::int64_t b)
{
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        throw InvalidFloatOperation();
    return sum;
}

// A 64-significant-bit result stored as a Fixed4 (rounded to a whole count,
// ties to even) or as a double.
template <class B>
Fixed<B> StoreFixed(const typename B::Value& x) { return Fixed<B>::FromCount(B::ToCount(x)); }

template <class B>
Real<B> StoreReal(const typename B::Value& x) { return Real<B>(B::ToDouble(x)); }

// An operand as it enters a 64-significant-bit step: exactly, a Fixed4 as its count.
template <class B>
typename B::Value Exact(Fixed<B> f) { return B::FromInt(f.Count()); }

template <class B>
typename B::Value Exact(Real<B> d) { return B::FromDouble(d.Value()); }

// AsFixed4Count: a double brought to whole ten-thousandths, ties to even.
template <class B>
std::int64_t AsFixed4Count(Real<B> d) { return B::ToCount(B::Mul(Exact(d), B::FromInt(Fixed4::kScale))); }

template <class B>
Real<B> AsDouble(Fixed<B> f) { return StoreReal<B>(B::Div(Exact(f), B::FromInt(Fixed4::kScale))); }

// Fixed4 + Fixed4 and Fixed4 - Fixed4: exact.
template <class B>
Fixed<B> operator+(Fixed<B> a, Fixed<B> b) { return Fixed<B>::FromCount(CheckedCountSum(a.Count(), b.Count())); }

template <class B>
Fixed<B> operator-(Fixed<B> a, Fixed<B> b)
{
    if (b.Count() == std::numeric_limits<std::int64_t>::min())
        throw InvalidFloatOperation();
    return Fixed<B>::FromCount(CheckedCountSum(a.Count(), -b.Count()));
}

// Fixed4 + double: the double is brought to whole ten-thousandths first.
template <class B>
Fixed<B> operator+(Fixed<B> a, Real<B> d) { return Fixed<B>::FromCount(CheckedCountSum(a.Count(), AsFixed4Count(d))); }

// Fixed4 x integer or double, either way round, and Fixed4 / integer: the
// count times (or by) the other operand, rounded to a whole count.
template <class B>
Fixed<B> operator*(Fixed<B> a, Integer auto i) { return StoreFixed<B>(B::Mul(Exact(a), B::FromInt(i))); }

template <class B>
Fixed<B> operator*(Fixed<B> a, Real<B> d) { return StoreFixed<B>(B::Mul(Exact(a), Exact(d))); }

template <class B>
Fixed<B> operator*(Integer auto i, Fixed<B> a) { return a * i; }

template <class B>
Fixed<B> operator*(Real<B> d, Fixed<B> a) { return a * d; }

template <class B>
Fixed<B> operator/(Fixed<B> a, Integer auto i) { return StoreFixed<B>(B::Div(Exact(a), B::FromInt(i))); }

// double x integer and double / integer: stored as a double.
template <class B>
Real<B> operator*(Real<B> d, Integer auto i) { return StoreReal<B>(B::Mul(Exact(d), B::FromInt(i))); }

template <class B>
Real<B> operator/(Real<B> d, Integer auto i) { return StoreReal<B>(B::Div(Exact(d), B::FromInt(i))); }

// double / Fixed4: the dividend is brought to whole ten-thousandths, then
// count is divided by count.
template <class B>
Real<B> operator/(Real<B> d, Fixed<B> f) { return StoreReal<B>(B::Div(B::FromInt(AsFixed4Count(d)), Exact(f))); }

// RoundToHundredths: the quotient by the double nearest to 0.01 keeps 64
// significant bits, so a value within half a unit of its last bit of a
// half-hundredth becomes that tie and goes to the even hundredth.
template <class B>
Real<B> RoundToHundredths(Real<B> x)
{
    const double f = Real<B>::Quotient(1, 100).Value();
    const typename B::Value q = B::Div(Exact(x), B::FromDouble(f));
    const typename B::Value n = B::RoundToInteger(q);
    return StoreReal<B>(B::Mul(n, B::FromDouble(f)));
}

} // namespace zorbex
