#pragma once

#include <cstdint>
#include <optional>

extern "C" {
#include <libavformat/avformat.h>
}

#include "media/bounded_input.h"
#include "media/media_info.h"

namespace zorbex::media {

// How much evidence each frame gives, from the combing of its lines: the
// frame's own two fields woven together, and each woven with the fields of
// the frames before and after it.
struct FieldEvidence {
    double ownFields = 0;   // the frame as it is stored
    double topFirst = 0;    // its fields next to the ones shown beside them if the top field is shown first
    double bottomFirst = 0; // the same if the bottom field is shown first
};

// What the frames' evidence says, once every frame has voted: a frame whose
// woven fields comb less one way than the other by a clear margin votes for
// that order; one whose own fields comb clearly least votes progressive;
// still pictures vote for nothing. Unknown when too few frames voted or no
// kind has a clear majority.
FieldOrder JudgeFieldEvidence(const std::vector<FieldEvidence>& frames);

// The evidence of the middle one of three consecutive frames' luma planes,
// `width` by `height`, each `stride` bytes a line.
FieldEvidence EvidenceOf(const std::uint8_t* previous, const std::uint8_t* current, const std::uint8_t* next,
                         int width, int height, int stride);

// Measures how the pictures of a stream that states no field order are made:
// a few dozen frames are decoded at three places spread over the title, and
// their lines compared (a camcorder's DV file states no order, yet is
// interlaced, bottom field first). Unknown when the stream's codec never
// carries fields, when nothing could be decoded, or when the pictures do not
// tell (a still picture). Reading is bounded by `input`'s limits; nothing here
// fails the probe.
FieldOrder MeasureFieldOrder(AVFormatContext& context, BoundedInput& input, int videoIndex,
                             std::int64_t durationMicroseconds);

} // namespace zorbex::media
