#pragma once

#include <optional>
#include <string>
#include <vector>

#include "estimator/request.h"
#include "media/media_info.h"

namespace zorbex::encoding {

// What the encode does to the source's frames and picture so that the stream
// is one a DVD player of the disc's standard plays: every title comes out at
// the standard's output rate, in a DVD frame size, shown at 4:3 or 16:9.
struct PictureHandling {
    // The video filters, in order, joined with commas for -vf; empty: none.
    std::vector<std::string> filters;
    bool interlaced = false;     // telecined: encoded as fields, top first
    std::string aspect = "4:3";  // -aspect
    std::string frameSize;       // -s, "352x240"
    std::string frameRateNote;   // what happens to the frames, for the answer
    std::string pictureNote;     // what happens to the picture, for the answer
};

// The source as read from the file; empty for a title without one, which is
// then taken at the estimate's frame rate and as a 4:3 picture.
struct SourcePicture {
    int width = 0;
    int height = 0;
    media::Rational frameRate;
};

// A film (23.976 or 24 fps) is telecined to the output rate (3:2 pull-down:
// every other frame shown for three fields), as DVD players take no film-rate
// stream without pull-down flags, which ffmpeg does not write. A source at
// the output rate is kept; any other rate is converted by repeating or dropping frames, and the
// note says so. The picture is scaled to the frame size of the estimate; a
// wide source is shown at 16:9 where the frame size allows it on a DVD (720
// wide), and letterboxed in 4:3 where it does not.
PictureHandling ChoosePictureHandling(const std::optional<SourcePicture>& source, FrameRate estimateRate,
                                      FrameSize frameSize);

} // namespace zorbex::encoding
