#pragma once

// A tagged number and its arithmetic, for the tests: one operation per pair
// of kinds, chosen at run time, so that a table of cases or random operands
// can reach every operator of estimator/arithmetic.h and compare back-ends.

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <type_traits>

#include "estimator/arithmetic.h"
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

// The arithmetic of Variants over a back-end B that rounds every step to 64
// significant bits (NativeExtended or SoftExtended): each operation is the one
// of the typed values (estimator/arithmetic.h) for the kinds the operands
// hold. A combination of kinds that has no operator there is refused with
// std::logic_error.
template <class B>
struct VariantMath {
    static std::int64_t AsFixed4Count(double d) { return zorbex::AsFixed4Count(Real<B>(d)); }

    static double AsDouble(const Variant& v)
    {
        switch (v.Kind()) {
        case VariantKind::Integer: return static_cast<double>(v.Integer());
        case VariantKind::Double: return v.Double();
        case VariantKind::Fixed4: return zorbex::AsDouble(Fixed<B>::FromCount(v.Count())).Value();
        }
        throw std::logic_error("unknown Variant kind");
    }

    static double QuotientAsDouble(std::int64_t numerator, std::int64_t denominator)
    {
        return Real<B>::Quotient(numerator, denominator).Value();
    }

    static double ProductAsDouble(std::int64_t integer, const typename B::Value& factor)
    {
        return Real<B>::Product(integer, factor).Value();
    }

    static double RoundToHundredths(double x) { return zorbex::RoundToHundredths(Real<B>(x)).Value(); }

    static Variant Add(const Variant& a, const Variant& b) { return Apply(a, b, std::plus<>()); }
    static Variant Sub(const Variant& a, const Variant& b) { return Apply(a, b, std::minus<>()); }
    static Variant Mul(const Variant& a, const Variant& b) { return Apply(a, b, std::multiplies<>()); }
    static Variant Div(const Variant& a, const Variant& b) { return Apply(a, b, std::divides<>()); }

private:
    // Calls f with the number that v holds, as a value of its kind's type.
    template <class F>
    static Variant Visit(const Variant& v, F f)
    {
        switch (v.Kind()) {
        case VariantKind::Integer: return f(v.Integer());
        case VariantKind::Double: return f(Real<B>(v.Double()));
        case VariantKind::Fixed4: return f(Fixed<B>::FromCount(v.Count()));
        }
        throw std::logic_error("unknown Variant kind");
    }

    template <class Op>
    static Variant Apply(const Variant& a, const Variant& b, Op op)
    {
        return Visit(a, [&](auto x) {
            return Visit(b, [&](auto y) -> Variant {
                // Two integers would combine by C++'s own rules; the estimate never does that.
                constexpr bool twoIntegers = Integer<decltype(x)> && Integer<decltype(y)>;
                if constexpr (!twoIntegers && std::is_invocable_v<Op, decltype(x), decltype(y)>)
                    return ToVariant(op(x, y));
                else
                    throw std::logic_error("Variants of kinds that the estimate never combines");
            });
        });
    }

    static Variant ToVariant(Real<B> d) { return Variant::FromDouble(d.Value()); }
    static Variant ToVariant(Fixed<B> f) { return Variant::FromCount(f.Count()); }
};

} // namespace zorbex
