#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace zorbex::planning {

// A measured point of a title: its video took `kbits` kbit/s at `quantiser`.
struct RatePoint {
    double quantiser = 0;
    double kbits = 0;
};

// How a title's video rate answers to the encoder's quantiser, as an analysis
// of the title measured it: straight between its points on logarithmic
// scales, and beyond them along the nearest two. A single power of the
// quantiser does not hold over the range a DVD uses: grain takes ten times
// fewer bits at quantiser 12 than at 6 where a flat picture hardly changes.
struct RateCurve {
    std::vector<RatePoint> points; // quantisers rising, rates falling

    // The curve kbitsAtOne x q^-exponent.
    static RateCurve Power(double kbitsAtOne, double exponent);

    double RateAt(double quantiser) const;
    double QuantiserAt(double kbits) const;
};

// The curve through the points; empty with fewer than two distinct
// quantisers or a rate that is not positive. A rate that does not fall as the
// quantiser grows is measurement noise: it falls by at least a tenth of a
// power (a rate that never fell would take any budget given).
std::optional<RateCurve> FitRateCurve(std::vector<RatePoint> points);

// The encoder's finest quantiser (ffmpeg's qmin for MPEG-2): an easy title
// whose whole picture reaches it takes no more bits at any rate.
inline constexpr double kFinestQuantiser = 2;

// The encoder's coarsest quantiser (the encode's -qmax, the non-linear
// quantiser's limit in ffmpeg): below the rate a title takes there, it takes
// no fewer bits whatever rate it is asked for.
inline constexpr double kCoarsestQuantiser = 28;

// A title's average may not reach its maximum: ffmpeg's MPEG-2 rate control
// refuses an average equal to the maximum with a minimum below it ("impossible
// bitrate constraints"), and leaves no room in the buffer for a peak. The
// average stays this share of the maximum below it.
inline constexpr double kAverageBelowMaximum = 0.03;

// The highest average for a title whose video may peak at `ceilingKbits`.
std::int32_t AverageCeiling(std::int32_t ceilingKbits);

// The bytes of a title's program stream whose video and audio take `videoKbits`
// and `audioKbits` for `seconds`: a pack of 2,048 bytes carries 2,018 of
// them, and a navigation pack starts each group of pictures (28 kbit/s); in
// bytes, rounded up.
std::int64_t StreamBytes(double videoKbits, std::int64_t audioKbits, double seconds);

struct AllocationTitle {
    RateCurve curve;
    double seconds = 0;
    std::int64_t audioKbits = 0;   // the sum of its audio tracks
    std::int32_t ceilingKbits = 0; // the DVD's video ceiling less its audio (VideoRateCeiling)
};

// Why a title's rate is not the one of the common quantiser.
enum class RateLimit {
    None,    // at the common quantiser
    Finest,  // the title reaches the finest quantiser at a lower rate
    Ceiling, // the title would need more than its average may be
};

struct AllocatedTitle {
    std::int32_t averageKbits = 0; // the video's average, whole kbit/s
    std::int32_t maximumKbits = 0; // its peaks: the ceiling
    double quantiser = 0;          // where its curve puts that average
    RateLimit limit = RateLimit::None;
    std::int64_t bytes = 0;        // StreamBytes of the average and the audio
};

struct Allocation {
    std::vector<AllocatedTitle> titles;
    double quantiser = 0;   // the common quantiser of the titles not limited
    bool allFinest = false; // every title reaches the finest quantiser: the disc is not filled
    std::int64_t bytes = 0; // the titles' bytes together, at most the budget
};

// The average rate of each title such that the titles together take at most
// `budgetBytes` and the coarsest quantiser of any title is as fine as it can
// be: one quantiser common to all titles, except that a title never goes finer
// than `finestQuantiser` nor above its average's ceiling; what such a title
// does not take goes to the others. Empty when the titles' audio with 1 kbit/s
// of video each is already more than the budget.
std::optional<Allocation> AllocateRates(const std::vector<AllocationTitle>& titles, std::int64_t budgetBytes,
                                        double finestQuantiser = kFinestQuantiser);

} // namespace zorbex::planning
