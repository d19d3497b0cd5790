#pragma once

extern "C" {
#include <libavformat/avformat.h>
}

#include "media/media_info.h"

namespace zorbex::media {

// What the video stream says about how its pictures are shown: the shape of
// its pixels, the turn of its display matrix and its field order, put into
// `info`.
void ReadPictureFacts(const AVStream& video, MediaInfo& info);

// The channel count and default mark of an audio or subtitle stream, put into
// `track`.
void ReadTrackFacts(const AVStream& stream, TrackInfo& track);

// The clockwise turn, in whole quarter turns as degrees (0, 90, 180, 270),
// that a display matrix asks for; 0 for a matrix that turns by no quarter.
int RotationOfDisplayMatrix(const std::int32_t matrix[9]);

} // namespace zorbex::media
