#include "authoring/fit_keeper.h"

#include <algorithm>
#include <cmath>

#include "planning/disc_preset.h"
#include "planning/fit_search.h"
#include "planning/units.h"
#include "estimator/errors.h"

namespace zorbex::authoring {
using namespace zorbex::planning;

namespace {

std::optional<std::int64_t> ScaledTotal(const std::vector<OpenBitRateTitle>& titles, std::int32_t bitRate,
                                        const std::vector<double>& scale)
{
    try {
        double total = 0;
        for (std::size_t i = 0; i < titles.size(); ++i)
            total += static_cast<double>(PlannedBytes(titles[i], bitRate)) * (i < scale.size() ? scale[i] : 1.0);
        return static_cast<std::int64_t>(std::ceil(total));
    } catch (const EstimatorError&) {
        return std::nullopt;
    }
}

} // namespace

std::int64_t PlannedBytes(const OpenBitRateTitle& title, std::int32_t bitRate)
{
    // Up: a plan that counts a title short could overfill the disc.
    return BytesOfHundredths(title.SizesAt(bitRate).mpgHundredths, Rounding::Up);
}

std::optional<std::int32_t> HighestRateWithin(const std::vector<OpenBitRateTitle>& titles, std::int64_t bytes,
                                              const std::vector<double>& scale)
{
    if (titles.empty() || bytes <= 0)
        return std::nullopt;
    auto fits = [&](std::int32_t rate) {
        const std::optional<std::int64_t> total = ScaledTotal(titles, rate, scale);
        return total && *total <= bytes;
    };
    // The fit search works on VOB sizes: the same bytes as a VOB limit, with
    // the largest scale, start it near the answer; the bytes decide.
    double largest = 1.0;
    for (double factor : scale)
        largest = std::max(largest, factor);
    // Only where the search starts, not a size: unrounded, so that it starts
    // where it always did.
    const double megabytes = static_cast<double>(bytes) / static_cast<double>(kBytesPerMegabyte);
    const FitLimit limit{static_cast<std::int64_t>(std::floor(megabytes * 100.0 * VobPerMpg() / largest)) + 1};
    std::optional<std::int32_t> rate;
    try {
        rate = FindHighestFittingBitRate(titles, limit);
    } catch (const EstimatorError&) {
    }
    std::int32_t candidate = rate.value_or(kLowestBitRate);
    while (candidate < kHighestBitRate && fits(candidate + 1))
        ++candidate;
    while (candidate >= kLowestBitRate && !fits(candidate))
        --candidate;
    if (candidate < kLowestBitRate)
        return std::nullopt;
    return candidate;
}

FitKeeper::FitKeeper(std::vector<OpenBitRateTitle> titles, std::int64_t budgetBytes)
    : titles_(std::move(titles))
    , budget_(budgetBytes)
{
}

std::vector<OpenBitRateTitle> FitKeeper::Rest(std::size_t from) const
{
    return {titles_.begin() + static_cast<std::ptrdiff_t>(from), titles_.end()};
}

std::optional<std::int32_t> FitKeeper::RateFor(std::size_t index) const
{
    return HighestRateWithin(Rest(index), SpaceLeft());
}

std::optional<FitKeeper::Correction> FitKeeper::Judge(std::size_t index, std::int32_t bitRate,
                                                      std::int64_t realBytes) const
{
    const std::int64_t space = SpaceLeft();
    const bool last = index + 1 == titles_.size();
    if (last) {
        if (realBytes <= space)
            return std::nullopt;
    } else {
        const std::optional<std::int32_t> restRate = HighestRateWithin(Rest(index + 1), space - realBytes);
        if (restRate && *restRate >= std::min(kLowestUsableRate, bitRate))
            return std::nullopt;
    }
    // The title's space is the share of what is left that the plan meant for
    // it; its new rate is the one whose estimate, grown by the overshoot just
    // measured, lands half a percent inside that share.
    std::int64_t share = space;
    if (!last) {
        const std::optional<std::int64_t> rest = ScaledTotal(Rest(index), bitRate, {});
        const std::int64_t own = PlannedBytes(titles_[index], bitRate);
        // In whole numbers: the product of two disc sizes is past a double's
        // 53 bits, which lost a byte of an even share.
        if (rest && *rest > 0)
            share = static_cast<std::int64_t>(static_cast<__int128>(space) * own / *rest);
    }
    const double overshoot = static_cast<double>(realBytes) /
                             static_cast<double>(std::max<std::int64_t>(1, PlannedBytes(titles_[index], bitRate)));
    const std::int64_t aim = share - share / 200;
    std::optional<std::int32_t> corrected = HighestRateWithin({titles_[index]}, aim, {overshoot});
    if (corrected && *corrected >= bitRate)
        corrected = bitRate - std::max(1, bitRate / 100); // never the same encode again
    return Correction{corrected && *corrected >= kLowestBitRate ? *corrected : 0, share};
}

void FitKeeper::Accept(std::size_t, std::int64_t realBytes) { used_ += realBytes; }

} // namespace zorbex::authoring
