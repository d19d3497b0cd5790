/*
 * Gives an exact three-way comparison of integer and double Variants, and narrows 64-bit integer
 * steps to 32 bits, raising FloatOverflow for values that do not fit.
 */
#include "estimator/variant.h"

#include <limits>

namespace zorbex {

namespace {

// Uses only <, so a NaN compares Equal with anything.
template <class T>
Order ThreeWay(T a, T b)
{
    if (a < b)
        return Order::Less;
    if (b < a)
        return Order::Greater;
    return Order::Equal;
}

} // namespace

Order CompareVariants(const Variant& a, const Variant& b)
{
    if (a.IsInteger() && b.IsInteger())
        return ThreeWay(a.Integer(), b.Integer());
    // Every 32-bit integer is exact as a double, so comparing as doubles is exact.
    auto asDouble = [](const Variant& v) {
        return v.IsInteger() ? static_cast<double>(v.Integer()) : v.Double();
    };
    // A Fixed4 on either side reaches the logic_error.
    if (!a.IsFixed4() && !b.IsFixed4())
        return ThreeWay(asDouble(a), asDouble(b));
    throw std::logic_error("unsupported Variant comparison");
}

std::int32_t CheckedInt32(std::int64_t exact)
{
    // For example, 2147483648 throws, while -2147483648 passes unchanged.
    if (exact < std::numeric_limits<std::int32_t>::min() || exact > std::numeric_limits<std::int32_t>::max())
        throw FloatOverflow();
    return static_cast<std::int32_t>(exact);
}

} // namespace zorbex
