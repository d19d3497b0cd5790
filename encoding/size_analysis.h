#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "encoding/encoder_args.h"
#include "planning/bit_allocation.h"

namespace zorbex::encoding {

// Before a plan's titles are encoded, a few short pieces of each are encoded
// at fixed quantisers, with the picture the real encode makes of them, so
// that the rates can be shared out by what each title needs
// (planning::AllocateRates). The pieces are a small share of the title: the
// analysis costs a few percent of the encodes.

// The quantisers the pieces are encoded at: the finest, where easy titles
// stop, one in the middle and a coarse one where hard titles go on a DVD; the
// curve runs straight between them on logarithmic scales (a single power of
// the quantiser does not hold for grain across them).
inline constexpr std::array<int, 3> kAnalysisQuantisers = {2, 5, 12};

// The share of a title's running time that is sampled, within 0.6 seconds
// (a group of pictures) and 60, in pieces of about 2 seconds, at most 30,
// spread evenly over the title. Three quantisers of 1.5 % cost about a tenth
// of the encode (the finest takes longest); 3 % cost a quarter on clips of
// 16 to 30 s.
inline constexpr double kSampledShare = 0.015;

struct SampleSegment {
    double start = 0;   // seconds from the title's start
    double seconds = 0;
};
std::vector<SampleSegment> SampleSegments(double titleSeconds);

double SampledSeconds(const std::vector<SampleSegment>& segments);

// One ffmpeg command that reads the pieces (each a seek of its own), joins
// them, gives them the real encode's filters, frame rate, size, aspect and
// fields, and writes the MPEG-2 video alone at each of kAnalysisQuantisers,
// one elementary stream per quantiser in `outputs` (as many as quantisers).
std::vector<std::string> AnalysisCommand(const EncodeSettings& settings, const std::vector<SampleSegment>& segments,
                                         const std::vector<std::string>& outputs);

// The title's curve from the bytes of each quantiser's stream of pieces that
// together run `sampledSeconds`: kbit/s = bytes x 8 / 1000 / seconds.
std::optional<planning::RateCurve> CurveOfSamples(double sampledSeconds, const std::vector<std::int64_t>& bytes);

} // namespace zorbex::encoding
