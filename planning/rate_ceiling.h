#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "planning/fit_limit.h"
#include "planning/title.h"

namespace zorbex::planning {

// A DVD player reads the disc at 10,080 kbit/s: video, every audio track and
// the multiplex's own packs share it. The video may also never exceed 9800.
inline constexpr std::int32_t kDvdMuxRate = 10'080;
inline constexpr std::int32_t kDvdMaxVideoRate = 9800;

// The highest video rate, in kbit/s, that leaves room in the mux rate for
// audio tracks of `audioRateSum` kbit/s: the mux rate less the pack and packet
// headers (18 + 12 bytes of every 2,048-byte pack, as the estimate's
// 2048/2018 counts them), less one navigation pack per group of pictures
// (18 frames at 29.97 fps: 28 kbit/s), less the audio.
std::int32_t VideoRateCeiling(std::int64_t audioRateSum);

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
