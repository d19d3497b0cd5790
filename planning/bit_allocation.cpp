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

double RateCurve::RateAt(double quantiser) const { return kbitsAtOne * std::pow(quantiser, -exponent); }

double RateCurve::QuantiserAt(double kbits) const { return std::pow(kbitsAtOne / kbits, 1.0 / exponent); }

std::optional<RateCurve> FitRateCurve(const std::vector<RatePoint>& points)
{
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const RatePoint& point : points) {
        if (point.quantiser <= 0 || point.kbits <= 0)
            return std::nullopt;
        const double x = std::log(point.quantiser);
        const double y = std::log(point.kbits);
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double n = static_cast<double>(points.size());
    const double spread = n * sxx - sx * sx;
    if (points.size() < 2 || spread < 1e-9)
        return std::nullopt;
    const double slope = (n * sxy - sx * sy) / spread;
    RateCurve curve;
    curve.exponent = std::max(0.1, -slope);
    // Through the points' centre with the exponent kept.
    curve.kbitsAtOne = std::exp((sy + curve.exponent * sx) / n);
    return curve;
}

std::int32_t AverageCeiling(std::int32_t ceilingKbits)
{
    return std::max(1, static_cast<std::int32_t>(std::floor(ceilingKbits * (1.0 - kAverageBelowMaximum))));
}

std::int64_t StreamBytes(double videoKbits, std::int64_t audioKbits, double seconds)
{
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
    if (TotalBytes(titles, finestQuantiser, finestQuantiser) <= budget) {
        allocation.allFinest = true;
    } else {
        // The total falls as the quantiser grows: the finest quantiser whose
        // total fits, found on its logarithm.
        double fine = std::log(finestQuantiser);
        double coarse = std::log(1e6);
        if (TotalBytes(titles, std::exp(coarse), finestQuantiser) > budget)
            return std::nullopt;
        for (int step = 0; step < 200; ++step) {
            const double middle = (fine + coarse) / 2;
            if (TotalBytes(titles, std::exp(middle), finestQuantiser) <= budget)
                coarse = middle;
            else
                fine = middle;
        }
        quantiser = std::exp(coarse);
    }
    allocation.quantiser = quantiser;
    for (const AllocationTitle& title : titles) {
        AllocatedTitle out;
        const double rate = RateOf(title, quantiser, finestQuantiser);
        out.averageKbits = std::max(1, static_cast<std::int32_t>(std::floor(rate)));
        out.maximumKbits = title.ceilingKbits;
        out.quantiser = title.curve.QuantiserAt(out.averageKbits);
        if (out.averageKbits >= AverageCeiling(title.ceilingKbits))
            out.limit = RateLimit::Ceiling;
        else if (allocation.allFinest)
            out.limit = RateLimit::Finest;
        out.bytes = StreamBytes(out.averageKbits, title.audioKbits, title.seconds);
        allocation.bytes += out.bytes;
        allocation.titles.push_back(out);
    }
    if (allocation.bytes > budgetBytes)
        return std::nullopt; // only rates of 1 kbit/s can be over the budget here
    return allocation;
}

} // namespace zorbex::planning
