#include "encoding/encode_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "planning/video_standard.h"

namespace zorbex::encoding {
using namespace zorbex::planning;

namespace {

struct Size {
    int width;
    int height;
};

Size FrameSizeOf(FrameSize size)
{
    const FrameSizeFacts& facts = FrameSizeFactsOf(size);
    return {facts.width, facts.height};
}

std::string SizeText(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

int EvenAtMost(double value, int limit)
{
    const int even = static_cast<int>(std::lround(value / 2.0)) * 2;
    return std::min(std::max(even, 2), limit);
}

// Film is telecined up to the output rate, a source at the output rate kept,
// any other converted.
enum class RateKind { Film, Output, Other };

double Fps(const FrameRateFacts& rate) { return static_cast<double>(rate.numerator) / rate.denominator; }

RateKind KindOf(const media::Rational& rate)
{
    const double fps = rate.AsDouble();
    if (std::abs(fps - Fps(kDiscStandard.filmRate)) < 0.01 || std::abs(fps - 24.0) < 0.01)
        return RateKind::Film;
    if (std::abs(fps - Fps(kDiscStandard.outputRate)) < 0.01)
        return RateKind::Output;
    return RateKind::Other;
}

std::string RateText(const media::Rational& rate)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", rate.AsDouble());
    std::string result = text;
    while (result.back() == '0')
        result.pop_back();
    if (result.back() == '.')
        result.pop_back();
    return result;
}

// Frame sizes of DVD and video CD sources: their pixels are not square, and
// their picture is taken as filling a 4:3 frame.
bool IsBroadcastFrame(int width, int height)
{
    return (height == 480 || height == 576 || height == 240 || height == 288) &&
           (width == 720 || width == 704 || width == 352);
}

} // namespace

PictureHandling ChoosePictureHandling(const std::optional<SourcePicture>& source, FrameRate estimateRate,
                                      FrameSize frameSize)
{
    PictureHandling handling;
    const Size frame = FrameSizeOf(frameSize);
    handling.frameSize = SizeText(frame.width, frame.height);

    const RateKind kind = source ? KindOf(source->frameRate)
                                 : (estimateRate == kDiscStandard.filmRate.rate ? RateKind::Film : RateKind::Output);
    const std::string sourceRate = source ? RateText(source->frameRate) + " fps source" : "the title";

    // Square pixels are assumed for other sources: the display aspect is the
    // frame's width over its height.
    const bool known = source && source->width > 0 && source->height > 0 &&
                       !IsBroadcastFrame(source->width, source->height);
    const double sourceAspect = known ? static_cast<double>(source->width) / source->height : 4.0 / 3.0;
    // Halfway between 4:3 and 16:9 decides which the source is nearer to.
    const bool wide = sourceAspect >= (4.0 / 3.0 + 16.0 / 9.0) / 2.0;
    const bool sixteenNine = wide && frame.width == 720;
    const double displayAspect = sixteenNine ? 16.0 / 9.0 : 4.0 / 3.0;
    handling.aspect = sixteenNine ? "16:9" : "4:3";

    int pictureWidth = frame.width;
    int pictureHeight = frame.height;
    // A picture more than 2 % off the display's shape keeps its shape: black
    // bars above and below, or left and right.
    if (sourceAspect > displayAspect * 1.02)
        pictureHeight = EvenAtMost(frame.height * displayAspect / sourceAspect, frame.height);
    else if (sourceAspect < displayAspect / 1.02)
        pictureWidth = EvenAtMost(frame.width * sourceAspect / displayAspect, frame.width);

    if (kind == RateKind::Film && source && std::abs(source->frameRate.AsDouble() - 24.0) < 0.01)
        handling.filters.push_back("fps=" + std::string(kDiscStandard.filmRate.ratio));
    // The display aspect comes from -aspect, whatever the scaler's pixels.
    if (source)
        handling.filters.push_back("scale=" + std::to_string(pictureWidth) + ":" + std::to_string(pictureHeight));
    if (pictureWidth != frame.width || pictureHeight != frame.height)
        handling.filters.push_back("pad=" + std::to_string(frame.width) + ":" + std::to_string(frame.height) + ":" +
                                   std::to_string((frame.width - pictureWidth) / 2) + ":" +
                                   std::to_string((frame.height - pictureHeight) / 2));
    const std::string outputFps(kDiscStandard.outputRate.name);
    if (kind == RateKind::Film) {
        handling.filters.push_back("telecine=first_field=top:pattern=23");
        handling.filters.push_back("setfield=tff");
        handling.interlaced = true;
        handling.frameRateNote = sourceRate + ", telecined to " + outputFps + " fps (3:2 pull-down)";
    } else if (kind == RateKind::Output)
        handling.frameRateNote = sourceRate + ", kept at " + outputFps + " fps";
    else
        handling.frameRateNote = sourceRate + ", frames repeated or dropped to " + outputFps + " fps";

    if (!known)
        handling.pictureNote = std::string(source ? "a " + SizeText(source->width, source->height) + " picture"
                                                  : "the picture") +
                               " filling the 4:3 frame, " + handling.frameSize;
    else {
        handling.pictureNote = SizeText(source->width, source->height) + " source shown at " + handling.aspect +
                               " in " + handling.frameSize;
        if (pictureHeight != frame.height)
            handling.pictureNote += ", letterboxed: " + SizeText(pictureWidth, pictureHeight) + " picture, " +
                                    std::to_string((frame.height - pictureHeight) / 2) + " black lines above and below";
        else if (pictureWidth != frame.width)
            handling.pictureNote += ", pillarboxed: " + SizeText(pictureWidth, pictureHeight) + " picture";
    }
    return handling;
}

} // namespace zorbex::encoding
