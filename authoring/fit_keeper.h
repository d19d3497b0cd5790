#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "planning/title.h"

namespace zorbex::authoring {
using namespace zorbex::planning;

// The estimate's MPG size of a title at a bit rate, in bytes. ffmpeg's DVD
// muxer writes the program stream that dvdauthor copies byte for byte into
// the VOBs, so this, not the estimate's VOB size (3 % more), is what an encode
// is measured against.
std::int64_t PlannedBytes(const OpenBitRateTitle& title, std::int32_t bitRate);

// The highest bit rate common to `titles` at which the sum of their planned
// bytes, each multiplied by its `scale` (1 when not given), stays within
// `bytes`; empty when not even 1 kbit/s does. Found with the plan's own fit
// search, then checked on the bytes themselves.
std::optional<std::int32_t> HighestRateWithin(const std::vector<OpenBitRateTitle>& titles, std::int64_t bytes,
                                              const std::vector<double>& scale = {});

// Below this the rest of a plan is taken as no longer fitting: an MPEG-2
// encoder cannot hold DVD frames at lower rates on ordinary content, so a
// title that leaves less is encoded again rather than starving the others.
inline constexpr std::int32_t kLowestUsableRate = 1000;

// How many times one title is encoded again to bring it within its space.
inline constexpr int kMaxReencodes = 3;

// Keeps the titles of a plan within the budget while they are encoded one
// after another, from the sizes measured so far.
class FitKeeper {
public:
    FitKeeper(std::vector<OpenBitRateTitle> titles, std::int64_t budgetBytes);

    // The rate for title `index`, the titles before it measured: the highest
    // rate at which it and the titles after it fit the space really left.
    std::optional<std::int32_t> RateFor(std::size_t index) const;

    // After title `index` came out at `realBytes` when encoded at `bitRate`:
    // empty when it leaves the titles after it enough room, else the rate to
    // encode it again at (0: no rate is low enough).
    struct Correction {
        std::int32_t bitRate = 0;
        std::int64_t spaceBytes = 0; // what the title should have taken
    };
    std::optional<Correction> Judge(std::size_t index, std::int32_t bitRate, std::int64_t realBytes) const;

    // Title `index` is final at `realBytes`.
    void Accept(std::size_t index, std::int64_t realBytes);
    // Title `index`, accepted at `realBytes`, is to be encoded again.
    void Reopen(std::size_t, std::int64_t realBytes) { used_ -= realBytes; }
    // The budget is `bytes` smaller than it was planned.
    void Shrink(std::int64_t bytes) { budget_ -= bytes; }

    std::int64_t SpaceLeft() const { return budget_ - used_; }

private:
    std::vector<OpenBitRateTitle> Rest(std::size_t from) const;

    std::vector<OpenBitRateTitle> titles_;
    std::int64_t budget_ = 0;
    std::int64_t used_ = 0;
};

} // namespace zorbex::authoring
