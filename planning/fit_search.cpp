#include "planning/fit_search.h"

#include <exception>

#include "estimator/errors.h"

namespace zorbex::planning {

namespace {

// How one title's VOB size moves as the bit rate goes from 1 to 9999.
//
// Every step of both estimates is monotone in the bit rate: the bit rate enters
// once, multiplied by a coefficient that does not depend on it (the profile's
// clip-corrected slope in CQ, the overhead factor in CBR), and every later step
// adds, multiplies by a positive number or rounds, none of which can reverse an
// order. The CQ model's substitution of reference + 1 for the reference bit
// rate keeps the order too. So each title's size only rises, only falls (a
// large clip makes the CQ slope negative) or stays flat. Failures (overflows
// from absurd running times or clips) can only cut off the ends of the range.
enum class Trend { Flat, Rising, Falling, Unknown };

Trend TrendOf(const OpenBitRateTitle& title)
{
    try {
        const std::int64_t low = title.VobHundredths(kLowestBitRate);
        const std::int64_t high = title.VobHundredths(kHighestBitRate);
        if (low == high)
            return Trend::Flat;
        return low < high ? Trend::Rising : Trend::Falling;
    } catch (const EstimatorError&) {
        return Trend::Unknown;
    }
}

std::int64_t TotalHundredths(const std::vector<OpenBitRateTitle>& titles, std::int32_t bitRate)
{
    std::int64_t total = 0;
    for (const OpenBitRateTitle& title : titles)
        total += title.VobHundredths(bitRate);
    return total;
}

bool FitsAt(const std::vector<OpenBitRateTitle>& titles, std::int32_t bitRate, FitLimit limit)
{
    return TotalHundredths(titles, bitRate) < limit.hundredths;
}

// Sizes that never fall: the bit rates that fit form a prefix of the range.
std::optional<std::int32_t> SearchRising(const std::vector<OpenBitRateTitle>& titles, FitLimit limit)
{
    if (!FitsAt(titles, kLowestBitRate, limit))
        return std::nullopt;
    if (FitsAt(titles, kHighestBitRate, limit))
        return kHighestBitRate;
    std::int32_t fits = kLowestBitRate;
    std::int32_t tooLarge = kHighestBitRate;
    while (tooLarge - fits > 1) {
        const std::int32_t middle = fits + (tooLarge - fits) / 2;
        (FitsAt(titles, middle, limit) ? fits : tooLarge) = middle;
    }
    return fits;
}

// Sizes that never rise: if anything fits, the highest bit rate does.
std::optional<std::int32_t> SearchFalling(const std::vector<OpenBitRateTitle>& titles, FitLimit limit)
{
    if (FitsAt(titles, kHighestBitRate, limit))
        return kHighestBitRate;
    return std::nullopt;
}

// Titles that move in opposite directions, or fail somewhere: their sum can
// have any shape, so every bit rate is tried, from the top.
std::optional<std::int32_t> SearchEveryBitRate(const std::vector<OpenBitRateTitle>& titles, FitLimit limit)
{
    std::exception_ptr lastFailure;
    bool anyComputed = false;
    for (std::int32_t bitRate = kHighestBitRate; bitRate >= kLowestBitRate; --bitRate) {
        try {
            const std::int64_t total = TotalHundredths(titles, bitRate);
            anyComputed = true;
            if (total < limit.hundredths)
                return bitRate;
        } catch (const EstimatorError&) {
            lastFailure = std::current_exception();
        }
    }
    if (!anyComputed && lastFailure)
        std::rethrow_exception(lastFailure);
    return std::nullopt;
}

} // namespace

std::optional<std::int32_t> FindHighestFittingBitRate(const std::vector<OpenBitRateTitle>& titles, FitLimit limit)
{
    bool rising = false;
    bool falling = false;
    for (const OpenBitRateTitle& title : titles) {
        switch (TrendOf(title)) {
        case Trend::Flat: break;
        case Trend::Rising: rising = true; break;
        case Trend::Falling: falling = true; break;
        case Trend::Unknown: return SearchEveryBitRate(titles, limit);
        }
    }
    if (rising && falling)
        return SearchEveryBitRate(titles, limit);
    return falling ? SearchFalling(titles, limit) : SearchRising(titles, limit);
}

} // namespace zorbex::planning
