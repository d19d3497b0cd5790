#pragma once

#include <cstdint>
#include <limits>
#include <stdexcept>

#include "estimator/errors.h"
#include "estimator/fixed4.h"

namespace zorbex {

enum class VariantKind { Integer, Double, Fixed4 };

// A tagged number: a 32-bit integer, a double or a Fixed4. The kinds of two
// operands decide the kind of the result and where it is rounded
// (see VariantMath).
class Variant {
public:
    static constexpr Variant FromInteger(std::int32_t v)
    {
        Variant r(VariantKind::Integer);
        r.integer_ = v;
        return r;
    }
    static constexpr Variant FromDouble(double v)
    {
        Variant r(VariantKind::Double);
        r.double_ = v;
        return r;
    }
    static constexpr Variant FromFixed4(Fixed4 v)
    {
        Variant r(VariantKind::Fixed4);
        r.count_ = v.count;
        return r;
    }
    static constexpr Variant FromCount(std::int64_t count) { return FromFixed4(Fixed4{count}); }

    constexpr VariantKind Kind() const { return kind_; }
    constexpr bool IsInteger() const { return kind_ == VariantKind::Integer; }
    constexpr bool IsDouble() const { return kind_ == VariantKind::Double; }
    constexpr bool IsFixed4() const { return kind_ == VariantKind::Fixed4; }

    // The member of the kind held; asking for another kind is a programming error.
    std::int32_t Integer() const { return Expect(VariantKind::Integer), integer_; }
    double Double() const { return Expect(VariantKind::Double), double_; }
    std::int64_t Count() const { return Expect(VariantKind::Fixed4), count_; }

private:
    constexpr explicit Variant(VariantKind kind) : kind_(kind) {}
    void Expect(VariantKind kind) const
    {
        if (kind_ != kind)
            throw std::logic_error("Variant holds another kind");
    }

    VariantKind kind_;
    union {
        std::int32_t integer_;
        double double_;
        std::int64_t count_ = 0;
    };
};

enum class Order { Less, Equal, Greater };

// Three-way comparison of integer with integer, or double with integer in
// either order (and double with double): exact, with no tolerance.
Order CompareVariants(const Variant& a, const Variant& b);

// A 32-bit integer step of the estimate; a result outside the 32-bit range
// raises FloatOverflow instead of wrapping.
std::int32_t CheckedInt32(std::int64_t exact);

// The arithmetic of Variants over a back-end B that rounds every step to 64
// significant bits (NativeExtended or SoftExtended). The combinations of
// kinds that the estimate never forms are refused with std::logic_error.
template <class B>
struct VariantMath {
    using X = typename B::Value;

    // AsFixed4Count: a double brought to whole ten-thousandths, ties to even.
    static std::int64_t AsFixed4Count(double d)
    {
        return B::ToCount(B::Mul(B::FromDouble(d), B::FromInt(Fixed4::kScale)));
    }

    static double AsDouble(const Variant& v)
    {
        switch (v.Kind()) {
        case VariantKind::Integer: return static_cast<double>(v.Integer());
        case VariantKind::Double: return v.Double();
        case VariantKind::Fixed4:
            return B::ToDouble(B::Div(B::FromInt(v.Count()), B::FromInt(Fixed4::kScale)));
        }
        throw std::logic_error("unknown Variant kind");
    }

    // A double made from plain numbers: numerator / denominator with 64
    // significant bits, then stored as a double.
    static double QuotientAsDouble(std::int64_t numerator, std::int64_t denominator)
    {
        return B::ToDouble(B::Div(B::FromInt(numerator), B::FromInt(denominator)));
    }

    // A double made from plain numbers: an integer times a 64-bit-significand
    // factor, then stored as a double.
    static double ProductAsDouble(std::int64_t integer, const X& factor)
    {
        return B::ToDouble(B::Mul(B::FromInt(integer), factor));
    }

    static Variant Add(const Variant& a, const Variant& b)
    {
        if (a.IsFixed4() && b.IsFixed4())
            return Variant::FromCount(CheckedCountSum(a.Count(), b.Count()));
        if (a.IsFixed4() && b.IsDouble())
            return Variant::FromCount(CheckedCountSum(a.Count(), AsFixed4Count(b.Double())));
        if (a.IsDouble() && b.IsFixed4())
            return Variant::FromCount(CheckedCountSum(AsFixed4Count(a.Double()), b.Count()));
        throw std::logic_error("unsupported Variant addition");
    }

    static Variant Sub(const Variant& a, const Variant& b)
    {
        if (a.IsFixed4() && b.IsFixed4()) {
            if (b.Count() == std::numeric_limits<std::int64_t>::min())
                throw InvalidFloatOperation();
            return Variant::FromCount(CheckedCountSum(a.Count(), -b.Count()));
        }
        throw std::logic_error("unsupported Variant subtraction");
    }

    static Variant Mul(const Variant& a, const Variant& b)
    {
        if (a.IsFixed4() && b.IsFixed4())
            throw std::logic_error("unsupported Variant multiplication");
        if (a.IsFixed4() || b.IsFixed4()) {
            const Variant& f = a.IsFixed4() ? a : b;
            const Variant& o = a.IsFixed4() ? b : a;
            return Variant::FromCount(B::ToCount(B::Mul(B::FromInt(f.Count()), Exact(o))));
        }
        if (a.IsDouble() || b.IsDouble())
            return Variant::FromDouble(B::ToDouble(B::Mul(Exact(a), Exact(b))));
        throw std::logic_error("unsupported Variant multiplication");
    }

    static Variant Div(const Variant& a, const Variant& b)
    {
        if (a.IsFixed4() && b.IsInteger())
            return Variant::FromCount(B::ToCount(B::Div(B::FromInt(a.Count()), B::FromInt(b.Integer()))));
        if (a.IsDouble() && b.IsInteger())
            return Variant::FromDouble(B::ToDouble(B::Div(B::FromDouble(a.Double()), B::FromInt(b.Integer()))));
        if (a.IsDouble() && b.IsFixed4())
            return Variant::FromDouble(
                B::ToDouble(B::Div(B::FromInt(AsFixed4Count(a.Double())), B::FromInt(b.Count()))));
        throw std::logic_error("unsupported Variant division");
    }

    // RoundToHundredths: the quotient by the double nearest to 0.01 keeps 64
    // significant bits, so a value within half a unit of its last bit of a
    // half-hundredth becomes that tie and goes to the even hundredth.
    static double RoundToHundredths(double x)
    {
        const double f = B::ToDouble(B::Div(B::FromInt(1), B::FromInt(100)));
        const X q = B::Div(B::FromDouble(x), B::FromDouble(f));
        const X n = B::RoundToInteger(q);
        return B::ToDouble(B::Mul(n, B::FromDouble(f)));
    }

private:
    static X Exact(const Variant& v)
    {
        if (v.IsInteger())
            return B::FromInt(v.Integer());
        if (v.IsDouble())
            return B::FromDouble(v.Double());
        return B::FromInt(v.Count());
    }

    static std::int64_t CheckedCountSum(std::int64_t a, std::int64_t b)
    {
        std::int64_t sum = 0;
        if (__builtin_add_overflow(a, b, &sum))
            throw InvalidFloatOperation();
        return sum;
    }
};

} // namespace zorbex
