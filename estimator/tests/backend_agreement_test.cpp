// The native x87 and the software back-ends must give identical bits for
// every operation of the estimate, including the errors they raise.

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "estimator/extended.h"
#include "estimator/tests/variant_math.h"

#ifdef ZORBEX_HAVE_NATIVE_EXTENDED

namespace zorbex {
namespace {

// Samples per operation; the sanitizer run lowers it through the environment.
long SampleCount()
{
    // Parses the variable in base 10. When it is unset the count is one million, and text strtol
    // cannot read gives zero, which runs no samples.
    const char* text = std::getenv("ZORBEX_AGREEMENT_SAMPLES");
    return text != nullptr ? std::strtol(text, nullptr, 10) : 1'000'000;
}

// The outcome of one operation: the bits of its value, or the error it raised.
struct Outcome {
    std::uint64_t bits = 0;
    std::string error;
    friend bool operator==(const Outcome&, const Outcome&) = default;
};

Outcome Bits(double d) { return {std::bit_cast<std::uint64_t>(d), {}}; }
Outcome Bits(std::int64_t c) { return {static_cast<std::uint64_t>(c), {}}; }
// Reduces a result to 64 bits. A count is kept as it is, a double is taken by its bit pattern so
// 0.0 and -0.0 differ, and an integer is widened to 64 bits.
Outcome Bits(const Variant& v)
{
    return v.IsFixed4() ? Bits(v.Count()) : v.IsDouble() ? Bits(v.Double()) : Bits(std::int64_t{v.Integer()});
}

template <class F>
Outcome Run(F&& operation)
{
    try {
        return Bits(operation());
    } catch (const EstimatorError& error) {
        // An error is recorded as zero bits plus the type name typeid reports, so both back-ends
        // must raise the same error class to agree.
        return {0, typeid(error).name()};
    }
}

// Operands spread over the magnitudes and near-tie shapes the estimate meets.
class OperandSource {
public:
    explicit OperandSource(std::uint64_t seed) : engine_(seed) {}

    std::int32_t Integer()
    {
        // Draws one of four equally likely shapes: small values, the low 32 bits of a raw draw,
        // minute-and-second shaped values (n x 60 plus 0 to 59), or listed edges including
        // INT32_MAX and INT32_MIN.
        switch (Pick(4)) {
        case 0: return static_cast<std::int32_t>(Uniform(-10000, 10000));
        case 1: return static_cast<std::int32_t>(engine_());
        case 2: return static_cast<std::int32_t>(Uniform(1, 9999) * 60 + Uniform(0, 59));
        default: return Edge<std::int32_t>({1, 8, 100, 500, 1000, 1024, 1500, 10000, -1, 0x7fffffff,
                                            -0x7fffffff - 1});
        }
    }

    std::int64_t Count()
    {
        switch (Pick(4)) {
        case 0: return Uniform(-10'000'000, 10'000'000);
        // Takes a value in [0.5, 1), scales it by 2^0 to 2^50, truncates it and gives it a random
        // sign.
        case 1: return static_cast<std::int64_t>(std::ldexp(Real(), static_cast<int>(Uniform(0, 50)))) *
                       (Pick(2) ? 1 : -1);
        case 2: return static_cast<std::int64_t>(engine_());
        default: return Edge<std::int64_t>({0, 1, 512, 1536, 2560, -1536, 10240, 10300, 739895, 43126678,
                                            41137718400, 49651314172});
        }
    }

    double Double()
    {
        switch (Pick(5)) {
        case 0: // two-decimal values and the half-hundredths between them
            // Multiples of 0.005 between -100000 and 100000.
            return static_cast<double>(Uniform(-20'000'000, 20'000'000)) / 200.0;
        case 1: // four-decimal values and their halves
            // Multiples of 0.00005 in the same range.
            return static_cast<double>(Uniform(-2'000'000'000, 2'000'000'000)) / 20000.0;
        // Magnitudes from 2^-21 up to just under 2^40.
        case 2: return std::ldexp(Real(), static_cast<int>(Uniform(-20, 40))) * (Pick(2) ? 1 : -1);
        case 3: return std::bit_cast<double>(engine_() & 0x7fefffffffffffffULL) * (Pick(2) ? 1 : -1);
        default:
            return Edge<double>({0.0, 0.8, 1.01, 1.2, 0.57, 2.675, 0.015, 0.025, 3495.045, 3495.295, 2618.065,
                                 -3495.045, 48918.13, 4312.6678, 4442.0501, 4965131.417244797, 302400.0,
                                 3677.8751238850346});
        }
    }

private:
    std::int64_t Uniform(std::int64_t low, std::int64_t high)
    {
        return std::uniform_int_distribution<std::int64_t>(low, high)(engine_);
    }
    int Pick(int n) { return static_cast<int>(Uniform(0, n - 1)); }
    double Real() { return std::uniform_real_distribution<double>(0.5, 1.0)(engine_); }
    template <class T>
    T Edge(std::initializer_list<T> values)
    {
        // Picks each listed value with equal chance.
        return values.begin()[Uniform(0, static_cast<std::int64_t>(values.size()) - 1)];
    }

    // Every draw advances this engine. Two sources with one seed stay in step only while they are
    // asked for the same kinds in the same order.
    std::mt19937_64 engine_;
};

// Listed in the order of RunOperation's cases. Their count sets the test range, and each name
// becomes a test name.
constexpr const char* kOperationNames[] = {
    "Fixed4 x integer", "Fixed4 x double",    "Fixed4 / integer",      "Fixed4 + double",
    "double x integer", "double / integer",   "double / Fixed4",       "AsDouble of Fixed4",
    "AsFixed4Count",    "quotient of integers as double", "integer x 2048/2018 as double", "RoundToHundredths",
};
constexpr std::size_t kOperationCount = std::size(kOperationNames);

// Operation `index` on operands drawn from `s`, with back-end B.
template <class B>
Outcome RunOperation(std::size_t index, OperandSource& s)
{
    using M = VariantMath<B>;
    switch (index) {
    case 0: {
        // The declarators initialise in order, so a is drawn before b and both back-ends see the
        // same operand pairs.
        const Variant a = Variant::FromCount(s.Count()), b = Variant::FromInteger(s.Integer());
        return Run([&] { return M::Mul(a, b); });
    }
    case 1: {
        const Variant a = Variant::FromCount(s.Count()), b = Variant::FromDouble(s.Double());
        return Run([&] { return M::Mul(a, b); });
    }
    case 2: {
        const Variant a = Variant::FromCount(s.Count()), b = Variant::FromInteger(s.Integer());
        return Run([&] { return M::Div(a, b); });
    }
    case 3: {
        const Variant a = Variant::FromCount(s.Count()), b = Variant::FromDouble(s.Double());
        return Run([&] { return M::Add(a, b); });
    }
    case 4: {
        const Variant a = Variant::FromDouble(s.Double()), b = Variant::FromInteger(s.Integer());
        return Run([&] { return M::Mul(a, b); });
    }
    case 5: {
        const Variant a = Variant::FromDouble(s.Double()), b = Variant::FromInteger(s.Integer());
        return Run([&] { return M::Div(a, b); });
    }
    case 6: {
        const Variant a = Variant::FromDouble(s.Double()), b = Variant::FromCount(s.Count());
        return Run([&] { return M::Div(a, b); });
    }
    case 7: {
        const Variant a = Variant::FromCount(s.Count());
        return Run([&] { return M::AsDouble(a); });
    }
    case 8: {
        const double d = s.Double();
        return Run([&] { return M::AsFixed4Count(d); });
    }
    case 9: {
        const std::int32_t a = s.Integer(), b = s.Integer();
        return Run([&] { return M::QuotientAsDouble(a, b); });
    }
    case 10: {
        const std::int32_t a = s.Integer();
        // The factor is computed by B's own division, so each back-end uses its own value of
        // 2048/2018.
        return Run([&] { return M::ProductAsDouble(a, B::Div(B::FromInt(2048), B::FromInt(2018))); });
    }
    // The last index, 11, lands here.
    default: {
        const double d = s.Double();
        return Run([&] { return M::RoundToHundredths(d); });
    }
    }
}

class BackendAgreement : public ::testing::TestWithParam<std::size_t> {};

// Runs one operation on both back-ends with identical operands for each sample. Every sample must
// give identical bits or identical error types.
TEST_P(BackendAgreement, IdenticalBitsOnRandomOperands)
{
    const char* const name = kOperationNames[GetParam()];
    // Prepares the native back-end once, before any sample.
    NativeExtended::Prepare();
    const long samples = SampleCount();
    // Two sources with the same seed hand both back-ends the same operands.
    OperandSource nativeOperands(0x5eed0000 + GetParam());
    OperandSource softOperands(0x5eed0000 + GetParam());
    long disagreements = 0;
    for (long i = 0; i < samples; ++i) {
        const Outcome native = RunOperation<NativeExtended>(GetParam(), nativeOperands);
        const Outcome soft = RunOperation<SoftExtended>(GetParam(), softOperands);
        // Every disagreement is counted, but only the first five are reported, with both bit
        // patterns in hex and any error names.
        if (!(native == soft) && ++disagreements <= 5)
            ADD_FAILURE() << name << ": sample " << i << " native " << std::hex << native.bits << " "
                          << native.error << " software " << soft.bits << " " << soft.error;
    }
    EXPECT_EQ(disagreements, 0) << "of " << samples << " samples";
}

// Creates one instance for each operation index, from 0 to kOperationCount - 1.
INSTANTIATE_TEST_SUITE_P(EveryOperation, BackendAgreement, ::testing::Range<std::size_t>(0, kOperationCount),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             std::string name = kOperationNames[info.param];
                             // Test names allow only letters, digits and underscores, so spaces,
                             // slashes and other characters become underscores. isalnum gets an
                             // unsigned char so that bytes above 127 stay defined.
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

} // namespace
} // namespace zorbex

#endif
