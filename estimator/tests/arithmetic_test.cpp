/*
 * Checks VariantMath on each back-end in AllBackends. Fixed4 values are counts of ten-thousandths,
 * so count 43126678 reads back as 4312.6678. The tests pin how mixed Fixed4, integer and double
 * operands combine and round, how rounding to hundredths settles near ties, and which error each
 * overflow or division by zero raises. Typed tests run once per back-end after B::Prepare.
 * Compile-time checks confirm that Fixed and Real accept no plain numbers and no other back-end's
 * values, and a plain test covers CheckedInt32's range.
 */
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

#include <gtest/gtest.h>

#include "estimator/arithmetic.h"
#include "estimator/tests/backends.h"
#include "estimator/tests/variant_math.h"

namespace zorbex {
namespace {

template <class B>
class ArithmeticTest : public ::testing::Test {
protected:
    using M = VariantMath<B>;
    // Runs the back-end's own setup before every test, so each test starts from it.
    void SetUp() override { B::Prepare(); }
};
TYPED_TEST_SUITE(ArithmeticTest, testing_support::AllBackends, testing_support::BackendName);

TYPED_TEST(ArithmeticTest, RoundToHundredthsDecidesNearTiesWithSixtyFourBitQuotient)
{
    using M = typename TestFixture::M;
    struct Case {
        double input;
        double expected;
    };
    // The expected values are the doubles written, except the two that the
    // final product rounds onto the double after the nearest one.
    const Case cases[] = {
        {4312.6678, 4312.67}, {4442.0501, 4442.05}, {2.675, 2.67},     {0.155, 0.15},
        {0.015, 0.01},        {0.025, 0.03},        {3495.045, 3495.04}, {3495.295, 3495.3},
        {2618.065, 2618.06},  {-3495.045, -3495.04}, {0.57, 0.5700000000000001},
        {48918.13, 48918.130000000005},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(M::RoundToHundredths(c.input), c.expected);
    }
    // 0.57 lands on the double after the nearest one: the rule is n x f, not n / 100.
    EXPECT_NE(M::RoundToHundredths(0.57), 0.57);
    EXPECT_EQ(M::RoundToHundredths(48918.13), std::nextafter(48918.13, 1e9));
}

TYPED_TEST(ArithmeticTest, Fixed4DividedByIntegerRoundsCountToEven)
{
    using M = typename TestFixture::M;
    struct Case {
        std::int64_t count;
        std::int32_t divisor;
        std::int64_t expected;
    };
    // Ties go to the even count. 512/1024 is 0.5 ten-thousandths and gives 0, 1536/1024 is 1.5 and
    // gives 2, and 2560/1024 is 2.5 and also gives 2. 43126678/10000 is 4312.6678 and gives 4313.
    const Case cases[] = {
        {512, 1024, 0}, {1536, 1024, 2}, {2560, 1024, 2}, {-1536, 1024, -2},
        {739895, 500, 1480}, // 73.9895 / 500 = 0.147979 -> 0.148
        {43126678, 10000, 4313},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(M::Div(Variant::FromCount(c.count), Variant::FromInteger(c.divisor)).Count(), c.expected);
    }
}

TYPED_TEST(ArithmeticTest, MixedOperationsGiveTheKindAndRoundingOfTheirOperands)
{
    using M = typename TestFixture::M;
    // Fixed4 x integer multiplies the count.
    const Variant product = M::Mul(Variant::FromCount(1480), Variant::FromInteger(900));
    ASSERT_TRUE(product.IsFixed4());
    // 1480 ten-thousandths times 900 is 1332000 ten-thousandths, kept as Fixed4.
    EXPECT_EQ(product.Count(), 1332000);
    // Fixed4 x double rounds the count: 457059.2 -> 457059.
    EXPECT_EQ(M::Mul(Variant::FromCount(571324), Variant::FromDouble(0.8)).Count(), 457059);
    // Swapping the operands gives the same count.
    EXPECT_EQ(M::Mul(Variant::FromDouble(0.8), Variant::FromCount(571324)).Count(), 457059);
    // Fixed4 + double brings the double to ten-thousandths first.
    const Variant sum = M::Add(Variant::FromCount(41137718400), Variant::FromDouble(302400));
    ASSERT_TRUE(sum.IsFixed4());
    // 302400 becomes count 3024000000, and 41137718400 plus that is 44161718400.
    EXPECT_EQ(sum.Count(), 44161718400);
    // double / Fixed4 divides count by count and gives a double.
    const Variant quotient = M::Div(Variant::FromDouble(4965131.417244797), Variant::FromCount(10240));
    ASSERT_TRUE(quotient.IsDouble());
    // Count 10240 is 1.024, so the result is 4965131.417244797 / 1.024, about 4848761.1496,
    // returned as a double.
    EXPECT_EQ(quotient.Double(), 4848761.149609375);
    // double x integer and double / integer stay doubles.
    EXPECT_EQ(M::Mul(Variant::FromDouble(3677.8751238850346), Variant::FromInteger(10800)).Double(),
              39721051.33795837);
    // 39721051.33795837 / 8 is the dividend used above, so these steps chain: 3677.875... x 10800,
    // then / 8, then / Fixed4 1.024.
    EXPECT_EQ(M::Div(Variant::FromDouble(39721051.33795837), Variant::FromInteger(8)).Double(), 4965131.417244797);
}

TYPED_TEST(ArithmeticTest, ConversionsBetweenDoublesAndCounts)
{
    using M = typename TestFixture::M;
    EXPECT_EQ(M::AsFixed4Count(302400.0), 3024000000);
    // 4965131.417244797 x 10000 is 49651314172.44797, which rounds to 49651314172.
    EXPECT_EQ(M::AsFixed4Count(4965131.417244797), 49651314172);
    // Near halves the exact double decides: 0.00005 lies above 0.5 ten-thousandths,
    // 0.00015 below 1.5 and -1.00005 beyond -10000.5.
    EXPECT_EQ(M::AsFixed4Count(0.00005), 1);
    EXPECT_EQ(M::AsFixed4Count(0.00015), 1);
    EXPECT_EQ(M::AsFixed4Count(-1.00005), -10001);
    EXPECT_EQ(M::AsDouble(Variant::FromCount(43126678)), 4312.6678);
    EXPECT_EQ(M::AsDouble(Variant::FromInteger(-7)), -7.0);
    EXPECT_EQ(M::AsDouble(Variant::FromDouble(0.1)), 0.1);
}

TYPED_TEST(ArithmeticTest, PercentagesBecomeTheNearestDouble)
{
    using M = typename TestFixture::M;
    EXPECT_EQ(M::QuotientAsDouble(80, 100), 0.8);
    EXPECT_EQ(M::QuotientAsDouble(80, 100), 0.8000000000000000444089209850062616169452667236328125);
    // 80 to 120 is the range ClampInputs leaves errorPercent in. Each quotient must equal the
    // double that dividing by 100.0 gives.
    for (int percent = 80; percent <= 120; ++percent) {
        SCOPED_TRACE(percent);
        EXPECT_EQ(M::QuotientAsDouble(percent, 100), percent / 100.0);
    }
    EXPECT_EQ(M::QuotientAsDouble(224, 8), 28.0);
}

TYPED_TEST(ArithmeticTest, CountsOutsideSixtyFourBitsFailWithInvalidOperation)
{
    using M = typename TestFixture::M;
    // big is 2^62. big + big and big x 2 reach 2^63, one past INT64_MAX, and -big - (big + 1) is
    // one below INT64_MIN. 1 x 1e300 and 1e15 x 10000 = 1e19 also exceed the count range.
    const std::int64_t big = std::numeric_limits<std::int64_t>::max() / 2 + 1;
    // Fails the test when no error is raised, and otherwise checks the message. An error of
    // another type escapes the catch and fails the test as an uncaught exception.
    const auto expectInvalid = [](auto operation) {
        try {
            operation();
            ADD_FAILURE() << "no error";
        } catch (const InvalidFloatOperation& error) {
            EXPECT_STREQ(error.what(), "不正な浮動小数点数演算命令");
        }
    };
    expectInvalid([&] { M::Add(Variant::FromCount(big), Variant::FromCount(big)); });
    expectInvalid([&] { M::Sub(Variant::FromCount(-big), Variant::FromCount(big + 1)); });
    expectInvalid([&] { M::Mul(Variant::FromCount(big), Variant::FromInteger(2)); });
    expectInvalid([&] { M::Mul(Variant::FromCount(1), Variant::FromDouble(1e300)); });
    expectInvalid([&] { M::AsFixed4Count(1e15); });
    // The most negative count itself is still in range.
    EXPECT_EQ(M::Mul(Variant::FromCount(-big), Variant::FromInteger(2)).Count(),
              std::numeric_limits<std::int64_t>::min());
}

TYPED_TEST(ArithmeticTest, DoubleOverflowAndDivisionByZeroHaveTheirOwnErrors)
{
    using M = typename TestFixture::M;
    try {
        // 1e308 x 10 exceeds the largest finite double.
        M::Mul(Variant::FromDouble(1e308), Variant::FromInteger(10));
        ADD_FAILURE() << "no overflow";
    } catch (const FloatOverflow& error) {
        EXPECT_STREQ(error.what(), "浮動小数点数のオーバーフロー");
    }
    try {
        M::Div(Variant::FromDouble(1), Variant::FromInteger(0));
        ADD_FAILURE() << "no division error";
    } catch (const FloatDivideByZero& error) {
        EXPECT_STREQ(error.what(), "0 による浮動小数点数除算");
    }
    // Division by integer zero raises the same error for a Fixed4 dividend.
    EXPECT_THROW(M::Div(Variant::FromCount(1), Variant::FromInteger(0)), FloatDivideByZero);
}

// Plain numbers and other back-ends pass for no kind of the estimate: a
// double literal would otherwise be cut to an integer operand, a 64-bit
// integer to 32 bits, or two back-ends' bits would meet in one step.
template <class B>
struct NoImplicitKinds {
    using F = Fixed<B>;
    using R = Real<B>;

    static_assert(!requires(F f) { f * 0.8; });
    static_assert(!requires(F f, std::int64_t n) { f * n; });
    static_assert(!requires(R d, std::int64_t n) { d / n; });
    static_assert(!requires(F f) { f + Fixed4{1}; });
    static_assert(!std::is_convertible_v<double, R>);
    static_assert(!std::is_convertible_v<R, double>);
    static_assert(!std::is_convertible_v<F, double>);
};
// Explicit instantiation evaluates the static_asserts for this back-end. The native one is checked
// only when it is built.
template struct NoImplicitKinds<SoftExtended>;
#ifdef ZORBEX_HAVE_NATIVE_EXTENDED
template struct NoImplicitKinds<NativeExtended>;

template <class N, class S>
constexpr bool kBackendsMix = requires(Fixed<N> f, Real<S> d) { f * d; } || requires(Fixed<N> a, Fixed<S> b) { a + b; };
static_assert(!kBackendsMix<NativeExtended, SoftExtended>);
#endif

TYPED_TEST(ArithmeticTest, RepeatingAnOperationGivesTheSameResult)
{
    using M = typename TestFixture::M;
    // 3495.045 is a near tie that must round to 3495.04. The divisions and multiplications run in
    // between must not change that result on later calls.
    const double first = M::RoundToHundredths(3495.045);
    for (int i = 0; i < 100; ++i) {
        M::Div(Variant::FromDouble(i + 0.3), Variant::FromInteger(7));
        M::Mul(Variant::FromCount(i * 12345), Variant::FromDouble(1.0 / (i + 1)));
        ASSERT_EQ(M::RoundToHundredths(3495.045), first);
    }
}

TEST(CheckedInt32, RaisesOverflowOutsideThirtyTwoBits)
{
    // Accepts exactly the int32 range and raises FloatOverflow one step past either end.
    EXPECT_EQ(CheckedInt32(2147483647), 2147483647);
    EXPECT_EQ(CheckedInt32(-2147483648LL), std::numeric_limits<std::int32_t>::min());
    EXPECT_THROW(CheckedInt32(2147483648LL), FloatOverflow);
    EXPECT_THROW(CheckedInt32(-2147483649LL), FloatOverflow);
}

} // namespace
} // namespace zorbex
