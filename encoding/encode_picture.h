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
    bool interlaced = false;     // encoded as fields (-flags +ilme+ildct), in the order below
    bool topFieldFirst = true;
    bool turnedByFilter = false; // the filters turn the picture: ffmpeg must not turn it again (-noautorotate)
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
    media::Rational sampleAspect{0, 1}; // 0/1: not stated
    int rotation = 0;                   // clockwise, to be shown upright
    media::FieldOrder fieldOrder = media::FieldOrder::Unknown;
    bool fieldOrderMeasured = false; // the file states none: the order above was measured
};

// What the user asks of the frames beyond what the source decides.
struct PictureChoices {
    // A source at twice the output rate (59.94p) keeps every other frame,
    // progressive, rather than every frame as a field.
    bool progressive = false;
};

// A film (23.976 or 24 fps) is telecined to the output rate (3:2 pull-down:
// every other frame shown for three fields), as DVD players take no film-rate
// stream without pull-down flags, which ffmpeg does not write. A source at
// the output rate is kept, an interlaced one as fields in its own order. A
// 25 fps source is shown field by field at the output's field rate (each of
// its frames, or each of its fields, shown for two or three fields in turn),
// which judders less than repeating whole frames; any other rate is converted
// by repeating or dropping frames. A source at twice the output rate
// (59.94p, 60p) keeps every frame as a field of an interlaced output, top
// field first, unless `choices` asks for progressive pictures at half the
// rate. The notes say which.
//
// The picture is shown at its own shape: the frame size and the pixels' shape
// (the sample aspect ratio; a DVD or video CD frame that states none is taken
// as filling 4:3), turned upright first when the file's display matrix asks.
// 16:9 is chosen where that shape is nearer to 16:9 than to 4:3 (the one that
// leaves the larger picture) and the frame is 720 wide, the one width a DVD
// shows at 16:9 here; the picture is then scaled to fit the display and
// padded with black above and below (letterboxed) or left and right
// (pillarboxed), so that no picture is stretched by more than 1 %.
PictureHandling ChoosePictureHandling(const std::optional<SourcePicture>& source, FrameRate estimateRate,
                                      FrameSize frameSize, const PictureChoices& choices = {});

} // namespace zorbex::encoding
