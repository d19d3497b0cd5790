#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "planning/fit_limit.h"
#include "planning/title.h"
#include "planning/video_standard.h"

namespace zorbex::planning {

// A DVD player reads the disc at the standard's mux rate: video, every audio
// track and the multiplex's own packs share it. The video also has a maximum
// of its own.
inline constexpr std::int32_t kDvdMuxRate = kDiscStandard.muxRateKbits;
inline constexpr std::int32_t kDvdMaxVideoRate = kDiscStandard.maxVideoKbits;

// The highest video rate, in kbit/s, that leaves room in the mux rate for
// audio tracks of `audioRateSum` kbit/s: the mux rate less the pack and packet
// headers (30 bytes of every pack, as the estimate's packBytes/payload counts
// them), less one navigation pack per group of pictures, less the audio.
std::int32_t VideoRateCeiling(std::int64_t audioRateSum, const VideoStandard& standard = kDiscStandard);

// The lowest ceiling of the titles: a common bit rate must leave room for the
// audio of each.
std::int32_t CommonVideoCeiling(const std::vector<OpenBitRateTitle>& titles);

// A fit that an encode can play: the highest common bit rate up to `ceiling`.
// `ceilingHeld` is set when the disc had room for more, so that the answer
// says the bit rate is the ceiling, not the disc's limit.
struct CeilingFit {
    std::optional<std::int32_t> bitRate;
    bool ceilingHeld = false;
};
CeilingFit FitBelowCeiling(const std::vector<OpenBitRateTitle>& titles, FitLimit limit, std::int32_t ceiling);

// The fit that --fit and --plan answer: what is encoded must play, so with
// encoder arguments the fit stops at the titles' common ceiling; without them
// it is the highest bit rate that fits.
CeilingFit FitForAnswer(const std::vector<OpenBitRateTitle>& titles, FitLimit limit, bool forEncoding);

} // namespace zorbex::planning
