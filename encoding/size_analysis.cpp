#include "encoding/size_analysis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "encoding/encode_picture.h"

namespace zorbex::encoding {

namespace {

std::string Seconds(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", seconds);
    return text;
}

std::string Joined(const std::vector<std::string>& parts, const char* separator)
{
    std::string joined;
    for (const std::string& part : parts)
        joined += (joined.empty() ? "" : separator) + part;
    return joined;
}

} // namespace

std::vector<SampleSegment> SampleSegments(double titleSeconds)
{
    if (titleSeconds <= 0)
        return {};
    const double sampled = std::min(titleSeconds, std::clamp(titleSeconds * kSampledShare, 0.6, 60.0));
    const int pieces = std::clamp(static_cast<int>(std::floor(sampled / 2.0)), 1, 30);
    const double length = sampled / pieces;
    std::vector<SampleSegment> segments;
    for (int i = 0; i < pieces; ++i) {
        // Centred in equal parts of the title, so that its start and end
        // (titles, black) weigh no more than the rest.
        const double centre = titleSeconds * (i + 0.5) / pieces;
        const double start = std::clamp(centre - length / 2, 0.0, std::max(0.0, titleSeconds - length));
        segments.push_back({start, length});
    }
    return segments;
}

double SampledSeconds(const std::vector<SampleSegment>& segments)
{
    double total = 0;
    for (const SampleSegment& segment : segments)
        total += segment.seconds;
    return total;
}

std::vector<std::string> AnalysisCommand(const EncodeSettings& settings, const std::vector<SampleSegment>& segments,
                                         const std::vector<std::string>& outputs)
{
    const PictureHandling picture = PictureHandlingOf(settings);
    std::vector<std::string> words = {"ffmpeg", "-nostdin", "-y", "-v", "error"};
    const std::string input = settings.input ? FfmpegPathWord(*settings.input) : "INPUT";
    for (const SampleSegment& segment : segments) {
        if (picture.turnedByFilter)
            words.push_back("-noautorotate");
        // A piece starts at the key frame at or before its place: decoding
        // on from the key frame to the exact place cost more than the piece's
        // three encodes in a source of long groups of pictures, and the
        // analysis wants only a representative piece, not that one instant.
        words.insert(words.end(), {"-noaccurate_seek", "-ss", Seconds(segment.start), "-t", Seconds(segment.seconds),
                                   "-i", input});
    }
    // The pieces are joined before the filters, as the title's frames reach
    // them in the real encode; the joined picture goes to each quantiser.
    // A piece from a key frame before its place starts at a negative time,
    // which the frame rate's conversion would drop: each starts at 0.
    std::string graph;
    for (std::size_t i = 0; i < segments.size(); ++i)
        graph += "[" + std::to_string(i) + ":v:0]setpts=PTS-STARTPTS[p" + std::to_string(i) + "];";
    for (std::size_t i = 0; i < segments.size(); ++i)
        graph += "[p" + std::to_string(i) + "]";
    graph += "concat=n=" + std::to_string(segments.size()) + ":v=1:a=0";
    if (!picture.filters.empty())
        graph += "," + Joined(picture.filters, ",");
    graph += ",split=" + std::to_string(outputs.size());
    for (std::size_t i = 0; i < outputs.size(); ++i)
        graph += "[q" + std::to_string(i) + "]";
    words.insert(words.end(), {"-filter_complex", graph});
    for (std::size_t i = 0; i < outputs.size() && i < kAnalysisQuantisers.size(); ++i) {
        // The real encode's video: MPEG-2 in groups of 18 pictures with the
        // non-linear quantiser, at a fixed quantiser instead of a rate.
        words.insert(words.end(), {"-map", "[q" + std::to_string(i) + "]", "-c:v", "mpeg2video", "-g",
                                   std::to_string(kDiscStandard.gopFrames), "-r",
                                   std::string(kDiscStandard.outputRate.ratio), "-s", picture.frameSize, "-aspect",
                                   picture.aspect});
        if (picture.interlaced)
            words.insert(words.end(), {"-flags:v", "+ilme+ildct"});
        words.insert(words.end(), {"-non_linear_quant:v", "1", "-qmax:v", "28", "-qscale:v",
                                   std::to_string(kAnalysisQuantisers[i]), "-an", "-f", "mpeg2video",
                                   FfmpegPathWord(outputs[i])});
    }
    return words;
}

std::optional<planning::RateCurve> CurveOfSamples(double sampledSeconds, const std::vector<std::int64_t>& bytes)
{
    if (sampledSeconds <= 0)
        return std::nullopt;
    std::vector<planning::RatePoint> points;
    for (std::size_t i = 0; i < bytes.size() && i < kAnalysisQuantisers.size(); ++i)
        points.push_back({static_cast<double>(kAnalysisQuantisers[i]),
                          static_cast<double>(bytes[i]) * 8.0 / 1000.0 / sampledSeconds});
    return planning::FitRateCurve(points);
}

} // namespace zorbex::encoding
