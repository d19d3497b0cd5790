/*
 * Picks a title's frame size from a source file when none is asked for, and words a note about the
 * choice. FrameSizeForSource swaps width and height for a quarter turn, then compares them with
 * the disc standard's three frame sizes (small, half width, full). ShownAspect supplies the
 * displayed shape.
 */
#include "planning/source_frame_size.h"

#include <fmt/format.h>

#include "planning/video_standard.h"

namespace zorbex::planning {

namespace {

// Wider than the geometric mean of 4:3 and 16:9: nearer to 16:9.
constexpr double kWideFrom = 1.5396;

// Width over height as displayed: stretched by the sample aspect only when both of its parts are
// positive, and inverted for 90 or 270 degrees. A source of unknown size counts as 4:3.
double ShownAspect(const media::MediaInfo& source)
{
    if (source.width <= 0 || source.height <= 0)
        return 4.0 / 3.0;
    double aspect = static_cast<double>(source.width) / source.height;
    if (source.sampleAspect.numerator > 0 && source.sampleAspect.denominator > 0)
        aspect *= source.sampleAspect.AsDouble();
    return source.rotation == 90 || source.rotation == 270 ? 1.0 / aspect : aspect;
}

} // namespace

FrameSize FrameSizeForSource(const media::MediaInfo& source)
{
    const int shownWidth = source.rotation == 90 || source.rotation == 270 ? source.height : source.width;
    const int shownHeight = source.rotation == 90 || source.rotation == 270 ? source.width : source.height;
    const auto& sizes = kDiscStandard.frameSizes; // small, half width, full
    // Anything wider than the small size goes to full size. So does anything at or past kWideFrom,
    // however narrow it is stored. Otherwise height alone picks between half width and small.
    if (shownWidth > sizes[0].width || ShownAspect(source) >= kWideFrom)
        return sizes[2].size;
    return shownHeight > sizes[0].height ? sizes[1].size : sizes[0].size;
}

std::string SourceFrameSizeNote(const media::MediaInfo& source, FrameSize chosen)
{
    return fmt::format("{}, chosen for the {}x{} source (no --size given)", FrameSizeFactsOf(chosen).name,
                       source.width, source.height);
}

} // namespace zorbex::planning
