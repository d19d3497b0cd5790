#pragma once

#include <string>

#include "estimator/request.h"
#include "media/media_info.h"

namespace zorbex::planning {

// The frame size of a title made from a file when none is asked for: the full
// width for any source wider than 352 pixels or shown wider than 4:3 (the
// only frame a DVD shows at 16:9), 352 wide only for sources that small, at
// 480 lines, or 240 for sources of 240 lines or fewer. The estimator's own
// default (352x480) would halve an HD film's width and letterbox it at 4:3.
FrameSize FrameSizeForSource(const media::MediaInfo& source);

// What the answer says of it: "720x480, chosen for the 1920x1080 source
// (no --size given)".
std::string SourceFrameSizeNote(const media::MediaInfo& source, FrameSize chosen);

} // namespace zorbex::planning
