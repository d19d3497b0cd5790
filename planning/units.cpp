/*
 * Converts between bytes and hundredths of a megabyte by integer division, rounding as asked, and
 * gives the estimator's VOB factor as a double.
 */
#include "planning/units.h"

#include "estimator/estimate.h"

namespace zorbex::planning {

namespace {

// Non-negative quotients only: sizes are never negative.
std::int64_t Divided(std::int64_t numerator, std::int64_t denominator, Rounding rounding)
{
    // Up adds denominator - 1 first, so one byte gives (100 + 1,048,575) / 1,048,576 = 1.
    return rounding == Rounding::Up ? (numerator + denominator - 1) / denominator : numerator / denominator;
}

} // namespace

std::int64_t BytesOfHundredths(std::int64_t hundredths, Rounding rounding)
{
    return Divided(hundredths * kBytesPerMegabyte, 100, rounding);
}

std::int64_t HundredthsOfBytes(std::int64_t bytes, Rounding rounding)
{
    return Divided(bytes * 100, kBytesPerMegabyte, rounding);
}

double VobPerMpg() { return static_cast<double>(kVobFactor.count) / static_cast<double>(Fixed4::kScale); }

} // namespace zorbex::planning
