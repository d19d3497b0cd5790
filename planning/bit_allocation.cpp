/*
 * Shares a disc's byte budget among titles by finding one common encoder quantiser that all of
 * them can take. Each title's measured points become a RateCurve that runs straight on log–log
 * scales, with every slope forced to at most -0.1, so a rate always falls as the quantiser rises.
 * Because of that fall, the byte total falls too, and AllocateRates can bisect the logarithm of
 * the quantiser against the budget. The rates found there are clamped to each title's finest
 * quantiser and average ceiling and floored to whole kbit/s. Then the largest rate is lowered one
 * kbit/s at a time until the rounded-up bytes fit.
 */
#include "planning/bit_allocation.h"

#include <algorithm>
#include <cmath>

#include "planning/video_standard.h"

namespace zorbex::planning {

namespace {

// The continuous rate of a title at a common quantiser, within its limits.
double RateOf(const AllocationTitle& title, double quantiser, double finest)
{
    const double cap = static_cast<double>(AverageCeiling(title.ceilingKbits));
    // A quantiser finer than `finest` is read at `finest`, so the rate stops rising there; the
    // rate is kept between 1 kbit/s and the title's average ceiling.
    return std::clamp(title.curve.RateAt(std::max(quantiser, finest)), 1.0, std::max(1.0, cap));
}

double TotalBytes(const std::vector<AllocationTitle>& titles, double quantiser, double finest)
{
    double total = 0;
    for (const AllocationTitle& title : titles)
        total += static_cast<double>(StreamBytes(RateOf(title, quantiser, finest), title.audioKbits, title.seconds));
    return total;
}

} // namespace

namespace {

constexpr double kLeastSlope = 0.1;

// The slope of log rate over log quantiser between two points, at most -0.1.
double Slope(const RatePoint& a, const RatePoint& b)
{
    // Flat or rising measurements are bent down: points (6, 1000) and (12, 1000) give slope 0,
    // which becomes -0.1, so doubling the quantiser multiplies the rate by about 0.933. The slope
    // is never 0, so QuantiserAt can divide by it.
    const double slope = (std::log(b.kbits) - std::log(a.kbits)) / (std::log(b.quantiser) - std::log(a.quantiser));
    return std::min(slope, -kLeastSlope);
}

} // namespace

RateCurve RateCurve::Power(double kbitsAtOne, double exponent)
{
    // Two points at quantisers 1 and 2 give the slope -exponent: kbitsAtOne 8000 and exponent 1
    // give (1, 8000) and (2, 4000), and RateAt(4) is 2000.
    return {{{1, kbitsAtOne}, {2, kbitsAtOne * std::pow(2.0, -exponent)}}};
}

double RateCurve::RateAt(double quantiser) const
{
    // The segment that holds the quantiser, or the one at the nearer end.
    std::size_t i = 0;
    // The walk stops at the last segment, so a quantiser past the last point follows the last two
    // points and one before the first point follows the first two; a curve needs at least two
    // points.
    while (i + 2 < points.size() && quantiser > points[i + 1].quantiser)
        ++i;
    const RatePoint& a = points[i];
    const RatePoint& b = points[i + 1];
    return std::exp(std::log(a.kbits) + Slope(a, b) * (std::log(quantiser) - std::log(a.quantiser)));
}

double RateCurve::QuantiserAt(double kbits) const
{
    std::size_t i = 0;
    // This is the inverse of RateAt, walking the segments by falling rate: log q = log qa + (log k
    // − log ka) / slope.
    while (i + 2 < points.size() && kbits < points[i + 1].kbits)
        ++i;
    const RatePoint& a = points[i];
    const RatePoint& b = points[i + 1];
    return std::exp(std::log(a.quantiser) + (std::log(kbits) - std::log(a.kbits)) / Slope(a, b));
}

std::optional<RateCurve> FitRateCurve(std::vector<RatePoint> points)
{
    // Logarithms are taken of both values, so zero or negative ones are refused.
    for (const RatePoint& point : points)
        if (point.quantiser <= 0 || point.kbits <= 0)
            return std::nullopt;
    std::sort(points.begin(), points.end(),
              [](const RatePoint& a, const RatePoint& b) { return a.quantiser < b.quantiser; });
    RateCurve curve;
    for (const RatePoint& point : points) {
        // After sorting, two quantisers within 1e-9 count as the same point, and the whole fit is
        // refused instead of one point being chosen.
        if (!curve.points.empty() && point.quantiser - curve.points.back().quantiser < 1e-9)
            return std::nullopt;
        RatePoint kept = point;
        if (!curve.points.empty()) {
            // At least a tenth of a power below the point before.
            const RatePoint& before = curve.points.back();
            // Before (4, 3000), a point (8, 3200) is kept as 3000 × 2^-0.1, about 2799.
            kept.kbits = std::min(kept.kbits, before.kbits * std::pow(kept.quantiser / before.quantiser, -kLeastSlope));
        }
        curve.points.push_back(kept);
    }
    if (curve.points.size() < 2)
        return std::nullopt;
    return curve;
}

std::int32_t AverageCeiling(std::int32_t ceilingKbits)
{
    // A ceiling of 8000 gives floor(8000 × 0.97) = 7760; the floor of 1 keeps tiny ceilings
    // positive.
    return std::max(1, static_cast<std::int32_t>(std::floor(ceilingKbits * (1.0 - kAverageBelowMaximum))));
}

std::int64_t StreamBytes(double videoKbits, std::int64_t audioKbits, double seconds)
{
    // The kbit/s are scaled up by pack size over payload, and navigation is added on top; kbit
    // times seconds times 125 gives bytes. With 2,048 of 2,018, 28 kbit/s, 5000 + 224 kbit/s and
    // 3600 s, that is about 2.40e9 bytes.
    const double packed = (videoKbits + static_cast<double>(audioKbits)) *
                              static_cast<double>(kDiscStandard.packBytes) /
                              static_cast<double>(kDiscStandard.packPayloadBytes) +
                          kDiscStandard.navigationPackKbits;
    const double bytes = packed * seconds * 125.0;
    return static_cast<std::int64_t>(std::ceil(bytes));
}

std::optional<Allocation> AllocateRates(const std::vector<AllocationTitle>& titles, std::int64_t budgetBytes,
                                        double finestQuantiser)
{
    if (titles.empty())
        return std::nullopt;
    const double budget = static_cast<double>(budgetBytes);
    Allocation allocation;
    double quantiser = finestQuantiser;
    // When even the finest quantiser fits, every title takes its rate there or its ceiling, and
    // the budget is left partly unused.
    if (TotalBytes(titles, finestQuantiser, finestQuantiser) <= budget) {
        allocation.allFinest = true;
    } else {
        // The total falls as the quantiser grows: the finest quantiser whose
        // total fits, found on its logarithm.
        double fine = std::log(finestQuantiser);
        // Quantiser 1e6 is the coarse end of the search; if the total there still exceeds the
        // budget, there is no allocation.
        double coarse = std::log(1e6);
        if (TotalBytes(titles, std::exp(coarse), finestQuantiser) > budget)
            return std::nullopt;
        // `coarse` always fits and `fine` starts at a value that does not; 200 halvings of the log
        // interval shrink it far below double precision.
        for (int step = 0; step < 200; ++step) {
            const double middle = (fine + coarse) / 2;
            if (TotalBytes(titles, std::exp(middle), finestQuantiser) <= budget)
                coarse = middle;
            else
                fine = middle;
        }
        // The fitting side is taken, so the continuous total is within budget before rounding.
        quantiser = std::exp(coarse);
    }
    allocation.quantiser = quantiser;
    for (const AllocationTitle& title : titles) {
        AllocatedTitle out;
        const double rate = RateOf(title, quantiser, finestQuantiser);
        // The 1e-6 keeps a rate such as 3999.9999995 at 4000, but it can also push a rate slightly
        // above its continuous value, which the loop below gives back.
        out.averageKbits = std::max(1, static_cast<std::int32_t>(std::floor(rate + 1e-6))); // 4,000 is not 3,999.999...
        out.maximumKbits = title.ceilingKbits;
        // This is read from the floored average, so it can be slightly coarser than the common
        // quantiser.
        out.quantiser = title.curve.QuantiserAt(out.averageKbits);
        // Ceiling takes precedence; Finest is set only in the all-finest case, so after a
        // bisection no title is marked Finest.
        if (out.averageKbits >= AverageCeiling(title.ceilingKbits))
            out.limit = RateLimit::Ceiling;
        else if (allocation.allFinest)
            out.limit = RateLimit::Finest;
        out.bytes = StreamBytes(out.averageKbits, title.audioKbits, title.seconds);
        allocation.bytes += out.bytes;
        allocation.titles.push_back(out);
    }
    // Whole kbit/s rounded to the nearest millionth may overstep by bytes:
    // the largest rate gives them back.
    while (allocation.bytes > budgetBytes) {
        const auto largest = std::max_element(allocation.titles.begin(), allocation.titles.end(),
                                              [](const AllocatedTitle& a, const AllocatedTitle& b) {
                                                  return a.averageKbits < b.averageKbits;
                                              });
        if (largest->averageKbits <= 1)
            return std::nullopt;
        // The titles were pushed in input order, so the same index finds the input title.
        const AllocationTitle& title = titles[static_cast<std::size_t>(largest - allocation.titles.begin())];
        allocation.bytes -= largest->bytes;
        // The average is lowered before its bytes are recomputed.
        largest->bytes = StreamBytes(--largest->averageKbits, title.audioKbits, title.seconds);
        allocation.bytes += largest->bytes;
    }
    return allocation;
}

} // namespace zorbex::planning
