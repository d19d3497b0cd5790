#pragma once

#include <cstdint>

extern "C" {
#include <libavformat/avformat.h>
}

#include "media/bounded_input.h"
#include "media/timestamp_scan.h"

namespace zorbex::media {

// Times an MPEG program or transport stream, which may be several files
// joined as they are (VOB files), without reading every packet: the video
// stream's time stamps are sampled across the file, every stretch between
// two samples whose stamps do not go on as a steady clock would is halved
// until the step is found, and only the packets around each step and at the
// file's two ends are read. The segments then add up as a whole read would
// add them. Small files are read whole.
TimestampScan ScanJoinedStream(AVFormatContext& context, BoundedInput& input, int videoIndex);

} // namespace zorbex::media
