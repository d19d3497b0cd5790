#include "encoding/quality_measure.h"

#include <charconv>

#include "encoding/encode_picture.h"

namespace zorbex::encoding {

std::vector<std::string> QualityCommand(const EncodeSettings& settings, const std::string& encoded)
{
    const PictureHandling picture = PictureHandlingOf(settings);
    std::string reference = "[1:v:0]";
    for (const std::string& filter : picture.filters)
        reference += filter + ",";
    std::string scale = picture.frameSize;
    if (const std::size_t x = scale.find('x'); x != std::string::npos)
        scale[x] = ':';
    reference += "fps=" + std::string(kDiscStandard.outputRate.ratio) + ":start_time=0,scale=" + scale +
                 ",setsar=1,setpts=PTS-STARTPTS[reference]";
    // The encode's frames in the reference's time base, one tick a frame, so
    // that the comparison pairs them by equal times and not by the nearest
    // in two time bases.
    const std::string ratio(kDiscStandard.outputRate.ratio);
    const std::size_t slash = ratio.find('/');
    const std::string frameTime =
        slash == std::string::npos ? "1/" + ratio : ratio.substr(slash + 1) + "/" + ratio.substr(0, slash);
    const std::string graph = reference + ";[0:v:0]setsar=1,setpts=PTS-STARTPTS,settb=" + frameTime +
                              "[encoded];[encoded][reference]ssim";
    // -nostats: the log holds the summary, not a line of progress a second.
    std::vector<std::string> words = {"ffmpeg", "-nostdin", "-hide_banner", "-nostats", "-i", FfmpegPathWord(encoded)};
    // The filters turn the source as the encode did; ffmpeg's own turn
    // would come on top of theirs.
    if (picture.turnedByFilter)
        words.push_back("-noautorotate");
    // The pictures alone: decoding the sound as well cost time and filled
    // the log with the null muxer's complaints about its time stamps.
    words.insert(words.end(), {"-i", settings.input ? FfmpegPathWord(*settings.input) : "INPUT", "-filter_complex",
                               graph, "-an", "-sn", "-dn", "-f", "null", "-"});
    return words;
}

std::optional<double> SsimOfLog(std::string_view log)
{
    std::optional<double> found;
    for (std::size_t at = log.find("SSIM "); at != std::string_view::npos; at = log.find("SSIM ", at + 1)) {
        const std::size_t end = log.find('\n', at);
        const std::string_view line = log.substr(at, end == std::string_view::npos ? log.npos : end - at);
        const std::size_t all = line.find("All:");
        if (all == std::string_view::npos)
            continue;
        double value = 0;
        const char* first = line.data() + all + 4;
        const auto [stop, error] = std::from_chars(first, line.data() + line.size(), value);
        if (error == std::errc() && stop != first && value >= 0 && value <= 1)
            found = value;
    }
    return found;
}

} // namespace zorbex::encoding
