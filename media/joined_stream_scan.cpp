#include "media/joined_stream_scan.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "media/stamp_windows.h"

namespace zorbex::media {

namespace {

// Files up to this size are read whole: it takes a moment.
constexpr std::int64_t kBytesReadWhole = 64LL << 20;
// At most this many samples across the file, at least this far apart.
constexpr std::int64_t kSamples = 1024;
constexpr std::int64_t kLeastSampleStep = 1LL << 20;
// A stretch is halved down to this size, then read packet by packet.
constexpr std::int64_t kSmallestStretch = 256LL << 10;
// How far one sample may read to find a picture's time stamp.
constexpr std::int64_t kSampleAllowance = 4LL << 20;
// A stretch whose stamps advance more than this many times faster or slower
// than the file's usual rate is not taken for a steady clock. Bit rates of a
// film vary well within this; a step hidden between two samples does not.
constexpr double kRateSpread = 4.0;
constexpr std::int64_t kLeap = 10'000'000;
// Around a step, the packets of the segment that ends are read back this far
// in time: a multiplexer sends audio and video up to about a second apart.
constexpr double kSecondsAroundAStep = 1.5;

struct Sample {
    std::int64_t position = 0;
    std::optional<std::int64_t> microseconds;
};

struct Window {
    std::int64_t from = 0;
    std::int64_t to = 0;
};

class Sampler {
public:
    Sampler(AVFormatContext& context, BoundedInput& input, int videoIndex)
        : context_(context), input_(input), videoIndex_(videoIndex)
    {
    }

    Sample At(std::int64_t position)
    {
        const std::optional<StampAt> stamp = VideoStampAt(context_, input_, videoIndex_, position, kSampleAllowance);
        if (!stamp)
            return {position, std::nullopt};
        return {position, stamp->microseconds};
    }

    // Bytes per second over the stretches whose stamps advance: the median,
    // which a few steps do not move.
    void LearnRate(const std::vector<Sample>& samples)
    {
        std::vector<double> rates;
        for (std::size_t i = 1; i < samples.size(); ++i) {
            const Sample& a = samples[i - 1];
            const Sample& b = samples[i];
            if (a.microseconds && b.microseconds && *b.microseconds > *a.microseconds)
                rates.push_back(static_cast<double>(b.position - a.position) * 1e6 /
                                static_cast<double>(*b.microseconds - *a.microseconds));
        }
        if (rates.empty())
            return;
        std::nth_element(rates.begin(), rates.begin() + static_cast<std::ptrdiff_t>(rates.size() / 2), rates.end());
        rate_ = rates[rates.size() / 2];
    }

    double Rate() const { return rate_; }

    bool Steady(const Sample& a, const Sample& b) const
    {
        if (!a.microseconds || !b.microseconds || rate_ <= 0)
            return false;
        const double seconds = static_cast<double>(*b.microseconds - *a.microseconds) / 1e6;
        const double bytes = static_cast<double>(b.position - a.position);
        if (seconds <= 0)
            return false;
        const double rate = bytes / seconds;
        if (rate > rate_ * kRateSpread)
            return false; // too little time for the bytes: a step back hidden between
        if (*b.microseconds - *a.microseconds > kLeap && rate < rate_ / kRateSpread)
            return false; // too much time for the bytes: a leap
        return true;
    }

    // Halves the stretch from a to b until each unsteady part is small.
    void Narrow(const Sample& a, const Sample& b, std::vector<Window>& windows)
    {
        if (input_.TimeIsUp())
            return;
        if (b.position - a.position <= kSmallestStretch) {
            windows.push_back({a.position, b.position});
            return;
        }
        const Sample middle = At(a.position + (b.position - a.position) / 2);
        const bool firstSteady = Steady(a, middle);
        const bool secondSteady = Steady(middle, b);
        // A stretch that looked unsteady as a whole but is steady in both
        // halves is read where they meet: the step may lie just there.
        if (firstSteady && secondSteady) {
            windows.push_back({middle.position - kSmallestStretch / 2, middle.position + kSmallestStretch / 2});
            return;
        }
        if (!firstSteady)
            Narrow(a, middle, windows);
        if (!secondSteady)
            Narrow(middle, b, windows);
    }

private:
    AVFormatContext& context_;
    BoundedInput& input_;
    int videoIndex_;
    double rate_ = 0;
};

// Widens each window by what a second of the file takes, joins those that
// overlap, and keeps them in file order.
std::vector<Window> Merged(std::vector<Window> windows, std::int64_t margin, std::int64_t size)
{
    for (Window& window : windows) {
        window.from = std::max<std::int64_t>(0, window.from - margin);
        window.to = std::min(size, window.to + margin);
    }
    std::sort(windows.begin(), windows.end(), [](const Window& a, const Window& b) { return a.from < b.from; });
    std::vector<Window> merged;
    for (const Window& window : windows) {
        if (!merged.empty() && window.from <= merged.back().to)
            merged.back().to = std::max(merged.back().to, window.to);
        else
            merged.push_back(window);
    }
    return merged;
}

} // namespace

TimestampScan ScanJoinedStream(AVFormatContext& context, BoundedInput& input, int videoIndex)
{
    const std::int64_t size = input.Size();
    if (size <= kBytesReadWhole)
        return ScanTimestamps(context, input, videoIndex, true);

    Sampler sampler(context, input, videoIndex);
    const std::int64_t step = std::max(kLeastSampleStep, size / kSamples);
    std::vector<Sample> samples;
    for (std::int64_t position = 0; position < size - step / 2 && !input.TimeIsUp(); position += step)
        samples.push_back(sampler.At(position));
    samples.push_back(sampler.At(std::max<std::int64_t>(0, size - kSmallestStretch)));
    sampler.LearnRate(samples);

    std::vector<Window> windows = {{0, kSmallestStretch}, {size - kSmallestStretch, size}};
    for (std::size_t i = 1; i < samples.size(); ++i)
        if (!sampler.Steady(samples[i - 1], samples[i]))
            sampler.Narrow(samples[i - 1], samples[i], windows);

    const std::int64_t margin =
        std::clamp<std::int64_t>(static_cast<std::int64_t>(sampler.Rate() * kSecondsAroundAStep), kSmallestStretch, 8LL << 20);
    StampCollector collector(context, videoIndex, true);
    TimestampScan scan;
    for (const Window& window : Merged(std::move(windows), margin, size)) {
        if (input.TimeIsUp())
            break;
        collector.SkipContinuousStretch();
        if (!SeekToByte(context, window.from))
            break;
        // The allowance covers the window and a picture running past its end.
        scan.complete = ReadPacketsUntil(context, input, collector, window.to, window.to - window.from + (4LL << 20));
    }
    scan.microseconds = collector.Microseconds();
    scan.videoEnd = collector.VideoEndMicroseconds();
    scan.videoPackets = collector.VideoPackets();
    scan.segments = collector.VideoSegments();
    return scan;
}

} // namespace zorbex::media
