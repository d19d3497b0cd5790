#pragma once

// The 64-significant-bit steps in software, for platforms without an x87
// unit: Boost's binary float with the double-extended significand. Only the
// correctly rounded x and / come from Boost; the roundings to double and to
// integer are done here on the significand, so that ties go to even.

#include <cstdint>

#include <boost/multiprecision/cpp_bin_float.hpp>

namespace zorbex {

struct SoftExtended {
    using Value = boost::multiprecision::cpp_bin_float_double_extended;
    static constexpr const char* kName = "software";

    static Value FromInt(std::int64_t v) { return Value(v); }
    static Value FromDouble(double v) { return Value(v); }
    static Value Mul(const Value& a, const Value& b) { return a * b; }
    static Value Div(const Value& a, const Value& b);
    static Value RoundToInteger(const Value& v);
    static double ToDouble(const Value& v);
    static std::int64_t ToCount(const Value& v);
    static void Prepare() {}
};

} // namespace zorbex
