#include "encoding/encode_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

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

// The nearest multiple of `step` to `value`, between `step` and `limit`.
int MultipleNear(double value, int step, int limit)
{
    const int multiple = static_cast<int>(std::lround(value / step)) * step;
    return std::min(std::max(multiple, step), limit);
}

// Film is telecined up to the output rate, a source at the output rate kept,
// one at twice it woven into fields, a 25 fps one shown field by field, any
// other converted.
enum class RateKind { Film, Output, DoubleOutput, TwentyFive, Other };

double Fps(const FrameRateFacts& rate) { return static_cast<double>(rate.numerator) / rate.denominator; }

RateKind KindOf(const media::Rational& rate)
{
    const double fps = rate.AsDouble();
    if (std::abs(fps - Fps(kDiscStandard.filmRate)) < 0.01 || std::abs(fps - 24.0) < 0.01)
        return RateKind::Film;
    if (std::abs(fps - Fps(kDiscStandard.outputRate)) < 0.01)
        return RateKind::Output;
    if (std::abs(fps - 2 * Fps(kDiscStandard.outputRate)) < 0.02 || std::abs(fps - 60.0) < 0.01)
        return RateKind::DoubleOutput;
    if (std::abs(fps - 25.0) < 0.01)
        return RateKind::TwentyFive;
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

// Frame sizes of DVD and video CD sources: where they state no pixel shape,
// their picture is taken as filling a 4:3 frame.
bool IsBroadcastFrame(int width, int height)
{
    return (height == 480 || height == 576 || height == 240 || height == 288) &&
           (width == 720 || width == 704 || width == 352);
}

bool States(const media::Rational& shape) { return shape.numerator > 0 && shape.denominator > 0; }

bool Square(const media::Rational& shape) { return !States(shape) || shape.numerator == shape.denominator; }

// The shape of the upright picture, width over height.
double DisplayAspectOf(const SourcePicture& source)
{
    double stored = 4.0 / 3.0;
    if (States(source.sampleAspect))
        stored = source.width * source.sampleAspect.AsDouble() / source.height;
    else if (!IsBroadcastFrame(source.width, source.height))
        stored = static_cast<double>(source.width) / source.height;
    return source.rotation == 90 || source.rotation == 270 ? 1.0 / stored : stored;
}

// "16:9", "22:15", "2.39:1": the shape as a person reads it.
std::string AspectText(double aspect)
{
    for (int height = 1; height <= 20; ++height) {
        const double width = aspect * height;
        if (std::abs(width - std::round(width)) < 0.005 * height && std::round(width) <= 40) {
            const int w = static_cast<int>(std::round(width));
            const int g = std::gcd(w, height);
            return std::to_string(w / g) + ":" + std::to_string(height / g);
        }
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.2f:1", aspect);
    return text;
}

// The largest stretch that is left as it is, rather than padded away.
constexpr double kStretchTaken = 1.01;

// The filters that turn the stored picture upright.
void AppendTurn(std::vector<std::string>& filters, int rotation)
{
    if (rotation == 90)
        filters.push_back("transpose=clock");
    else if (rotation == 270)
        filters.push_back("transpose=cclock");
    else if (rotation == 180) {
        filters.push_back("hflip");
        filters.push_back("vflip");
    }
}

} // namespace

PictureHandling ChoosePictureHandling(const std::optional<SourcePicture>& source, FrameRate estimateRate,
                                      FrameSize frameSize, const PictureChoices& choices)
{
    PictureHandling handling;
    const Size frame = FrameSizeOf(frameSize);
    handling.frameSize = SizeText(frame.width, frame.height);
    const std::string outputFps(kDiscStandard.outputRate.name);

    const RateKind kind = source ? KindOf(source->frameRate)
                                 : (estimateRate == kDiscStandard.filmRate.rate ? RateKind::Film : RateKind::Output);
    const bool known = source && source->width > 0 && source->height > 0;
    const bool fields = source && (source->fieldOrder == media::FieldOrder::TopFirst ||
                                   source->fieldOrder == media::FieldOrder::BottomFirst);
    const bool bottomFirst = fields && source->fieldOrder == media::FieldOrder::BottomFirst;
    const int rotation = known ? source->rotation : 0;
    // Fields are kept as they are only where the picture is not turned and
    // the frames not converted: otherwise they are made into whole pictures
    // first.
    const bool keepFields = fields && kind == RateKind::Output && rotation == 0;
    const bool deinterlace = fields && !keepFields;
    std::string sourceRate = "the title";
    if (source)
        sourceRate = RateText(source->frameRate) + " fps " + (fields ? "interlaced " : "") + "source";
    if (fields && source->fieldOrderMeasured)
        sourceRate += std::string(" (") + (bottomFirst ? "bottom" : "top") +
                      " field first as measured: the file states no field order)";
    const std::string outputFieldRate = std::to_string(2 * kDiscStandard.outputRate.numerator) + "/" +
                                        std::to_string(kDiscStandard.outputRate.denominator);
    const bool halved = kind == RateKind::DoubleOutput && choices.progressive;

    const double sourceAspect = known ? DisplayAspectOf(*source) : 4.0 / 3.0;
    // The shape nearer the source's, by the ratio between them: the one that
    // leaves the larger picture after padding.
    const bool wide = sourceAspect >= std::sqrt(4.0 / 3.0 * 16.0 / 9.0);
    const bool sixteenNine = wide && frame.width == 720;
    const double displayAspect = sixteenNine ? 16.0 / 9.0 : 4.0 / 3.0;
    handling.aspect = sixteenNine ? "16:9" : "4:3";

    int pictureWidth = frame.width;
    int pictureHeight = frame.height;
    // Lines of kept fields move in fours, so that each field's lines, and
    // their colour lines, stay in their own field.
    const int lineStep = keepFields ? 4 : 2;
    if (sourceAspect > displayAspect * kStretchTaken)
        pictureHeight = MultipleNear(frame.height * displayAspect / sourceAspect, lineStep, frame.height);
    else if (sourceAspect * kStretchTaken < displayAspect)
        pictureWidth = MultipleNear(frame.width * sourceAspect / displayAspect, 2, frame.width);
    const int left = (frame.width - pictureWidth) / 2 / 2 * 2;
    const int top = (frame.height - pictureHeight) / 2 / lineStep * lineStep;

    if (deinterlace)
        handling.filters.push_back(kind == RateKind::TwentyFive ? "yadif=mode=send_field" : "yadif");
    if (kind == RateKind::Film && source && std::abs(source->frameRate.AsDouble() - 24.0) < 0.01)
        handling.filters.push_back("fps=" + std::string(kDiscStandard.filmRate.ratio));
    // Every other frame, exactly (a rate filter's rounding would take them
    // unevenly); 60 fps then goes to the output's rates, one frame in a
    // thousand less.
    if (halved)
        handling.filters.push_back("framestep=2");
    if (kind == RateKind::DoubleOutput && std::abs(source->frameRate.AsDouble() - 60.0) < 0.01)
        handling.filters.push_back("fps=" + (halved ? std::string(kDiscStandard.outputRate.ratio) : outputFieldRate));
    AppendTurn(handling.filters, rotation);
    handling.turnedByFilter = rotation != 0;
    // The display aspect comes from -aspect, whatever the scaler's pixels.
    if (source)
        handling.filters.push_back("scale=" + std::to_string(pictureWidth) + ":" + std::to_string(pictureHeight) +
                                   (keepFields ? ":interl=1" : ""));
    if (pictureWidth != frame.width || pictureHeight != frame.height)
        handling.filters.push_back("pad=" + std::to_string(frame.width) + ":" + std::to_string(frame.height) + ":" +
                                   std::to_string(left) + ":" + std::to_string(top));

    const std::string firstField = bottomFirst && keepFields ? "bottom" : "top";
    const std::string asFields = "interlaced, " + firstField + " field first";
    const std::string deinterlaced = deinterlace && kind != RateKind::TwentyFive ? "deinterlaced, " : "";
    switch (kind) {
    case RateKind::Film:
        handling.filters.push_back("telecine=first_field=top:pattern=23");
        handling.filters.push_back("setfield=tff");
        handling.interlaced = true;
        handling.frameRateNote = sourceRate + ", " + deinterlaced + "telecined to " + outputFps + " fps (3:2 pull-down)";
        break;
    case RateKind::Output:
        if (keepFields) {
            handling.filters.push_back(bottomFirst ? "setfield=bff" : "setfield=tff");
            handling.interlaced = true;
            handling.topFieldFirst = !bottomFirst;
            handling.frameRateNote = sourceRate + ", kept at " + outputFps + " fps, " + asFields;
        } else
            handling.frameRateNote = sourceRate + ", " + deinterlaced + "kept at " + outputFps + " fps";
        break;
    case RateKind::DoubleOutput:
        if (halved) {
            handling.frameRateNote = sourceRate + ", " + deinterlaced + "every other frame kept: " + outputFps +
                                     " fps progressive, as --progressive asks";
            break;
        }
        // Each frame becomes one field: the first of two the top field.
        handling.filters.push_back("tinterlace=mode=interleave_top");
        handling.filters.push_back("setfield=tff");
        handling.interlaced = true;
        handling.frameRateNote = sourceRate + ", " + deinterlaced + "every frame kept as a field: " + outputFps +
                                 " fps " + asFields + " (--progressive keeps every other frame instead)";
        break;
    case RateKind::TwentyFive: {
        // Pictures at the output's field rate, two at a time woven into one
        // frame: each source picture is shown for two or three fields.
        const std::string& fieldRate = outputFieldRate;
        handling.filters.push_back("fps=" + fieldRate);
        handling.filters.push_back("tinterlace=mode=interleave_top");
        handling.filters.push_back("setfield=tff");
        handling.interlaced = true;
        handling.frameRateNote =
            sourceRate + ", converted to " + outputFps + " fps " + asFields + ": " +
            (fields ? "its 50 fields a second shown as 59.94, one in six twice"
                    : "each frame shown for 2 or 3 fields in turn, a slight judder in movement");
        break;
    }
    case RateKind::Other:
        handling.frameRateNote = sourceRate + ", " + deinterlaced + "frames repeated or dropped to " + outputFps + " fps";
        break;
    }

    if (!known) {
        handling.pictureNote = std::string(source ? "a " + SizeText(source->width, source->height) + " picture"
                                                  : "the picture") +
                               " filling the 4:3 frame, " + handling.frameSize;
        return handling;
    }
    std::string described = SizeText(source->width, source->height) + " source";
    const bool stated = States(source->sampleAspect);
    if (!stated && IsBroadcastFrame(source->width, source->height))
        described += " (no pixel shape stated: taken as 4:3)";
    else if (!Square(source->sampleAspect))
        described += " with " + std::to_string(source->sampleAspect.numerator) + ":" +
                     std::to_string(source->sampleAspect.denominator) + " pixels";
    if (rotation != 0)
        described += " turned " + std::to_string(rotation) + "°";
    if (rotation != 0 || !Square(source->sampleAspect))
        described += " (" + AspectText(sourceAspect) + ")";
    handling.pictureNote = described + " shown at " + handling.aspect + " in " + handling.frameSize;
    if (pictureHeight != frame.height) {
        const int below = frame.height - pictureHeight - top;
        handling.pictureNote += ", letterboxed: " + SizeText(pictureWidth, pictureHeight) + " picture, " +
                                std::to_string(top) + " black lines above and " +
                                (below == top ? "below" : std::to_string(below) + " below");
    } else if (pictureWidth != frame.width)
        handling.pictureNote += ", pillarboxed: " + SizeText(pictureWidth, pictureHeight) + " picture";
    return handling;
}

} // namespace zorbex::encoding
