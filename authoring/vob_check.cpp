/*
 * Checks the title VOBs an authoring run wrote. CheckVobs lists the VTS title files in a VIDEO_TS
 * folder and tests their combined mean rate against the mux rate. It then runs ffprobe on each
 * file and passes the JSON answer to VobProblems, which reports a container, video codec, stream
 * count, frame rate or video rate that breaks the disc's limits. Each problem comes back as one
 * sentence, prefixed with the VOB's file name in CheckVobs; an empty list means every check
 * passed.
 */
#include "authoring/vob_check.h"

#include <algorithm>
#include <regex>

#include <nlohmann/json.hpp>

#include "authoring/child_process.h"

namespace zorbex::authoring {

namespace {

constexpr std::size_t kAnswerLimit = 1024 * 1024;
constexpr int kProbeTimeout = 60;

// ffprobe writes numbers as strings; absent or "N/A" gives -1.
long long Number(const nlohmann::json& object, const char* key)
{
    // A missing key, null, or a value written as a JSON number gives -1 without any parsing.
    if (!object.contains(key) || !object[key].is_string())
        return -1;
    // std::stoll throws on text with no leading digits, such as "N/A", and on values beyond long
    // long's range; both land in the catch. Text "5200000" gives 5200000.
    try {
        return std::stoll(object[key].get<std::string>());
    } catch (const std::exception&) {
        return -1;
    }
}

} // namespace

std::vector<std::string> VobProblems(std::string_view ffprobeJson)
{
    std::vector<std::string> problems;
    nlohmann::json answer;
    try {
        // Unparsable input ends the check at once with this one problem; none of the other checks
        // run.
        answer = nlohmann::json::parse(ffprobeJson);
    } catch (const nlohmann::json::exception&) {
        return {"ffprobe gave no readable answer"};
    }
    // A missing "format" object falls back to an empty one, so the name test below fails and
    // reports "none".
    const nlohmann::json format = answer.value("format", nlohmann::json::object());
    if (format.value("format_name", "") != "mpeg")
        problems.push_back("not an MPEG program stream (" + format.value("format_name", std::string("none")) + ")");
    int videos = 0;
    for (const nlohmann::json& stream : answer.value("streams", nlohmann::json::array())) {
        if (stream.value("codec_type", "") != "video")
            continue;
        ++videos;
        if (stream.value("codec_name", "") != "mpeg2video")
            problems.push_back("video is " + stream.value("codec_name", std::string("unknown")) + ", not MPEG-2");
        // r_frame_rate is compared as text against the standard's ratio string, so only that exact
        // spelling passes.
        const std::string rate = stream.value("r_frame_rate", "");
        // 25/1 is the other DVD standard's rate, which a disc may hold too.
        const std::string discRate(planning::kDiscStandard.outputRate.ratio);
        if (rate != discRate && rate != "25/1")
            problems.push_back("frame rate " + rate + " is not a DVD frame rate (" + discRate + " or 25/1)");
        // Either field may be absent (-1) and the larger is tested; when both are absent nothing
        // is reported.
        const long long maximum = std::max(Number(stream, "max_bit_rate"), Number(stream, "bit_rate"));
        if (maximum > kDvdMaxVideoBitsPerSecond)
            problems.push_back("video rate " + std::to_string(maximum) + " bit/s is above the DVD's " + std::to_string(kDvdMaxVideoBitsPerSecond));
    }
    // Zero streams or more than one is a problem of its own, reported after any per-stream
    // problems.
    if (videos != 1)
        problems.push_back(std::to_string(videos) + " video streams, not 1");
    return problems;
}

std::vector<std::string> CheckVobs(const std::filesystem::path& videoTs, double seconds, int& checked,
                                   const ChildContext& context)
{
    // Reset first so the caller sees 0 when no VOB is found.
    checked = 0;
    std::vector<std::filesystem::path> vobs;
    std::error_code error;
    // Matches only parts 1 to 9 of a title set, so a VTS_xx_0.VOB is neither probed nor counted in
    // the bytes.
    static const std::regex titleVob("VTS_[0-9][0-9]_[1-9]\\.VOB");
    // With an error code, a folder that cannot be read yields no entries, and so the "no title
    // VOB" answer below.
    for (const auto& entry : std::filesystem::directory_iterator(videoTs, error))
        if (std::regex_match(entry.path().filename().string(), titleVob))
            vobs.push_back(entry.path());
    if (vobs.empty())
        return {"dvdauthor wrote no title VOB in " + videoTs.string()};
    // Sorted by name so the problems come out in title-set and part order.
    std::sort(vobs.begin(), vobs.end());
    std::vector<std::string> problems;
    double bytes = 0;
    for (const std::filesystem::path& vob : vobs)
        bytes += static_cast<double>(std::filesystem::file_size(vob, error));
    // A non-positive running time skips the test instead of dividing by zero. Example: 4.4e9 bytes
    // over 7200 s gives 4.4e9 × 8 / 7200 ≈ 4.89 Mbit/s.
    if (seconds > 0 && bytes * 8 / seconds > static_cast<double>(kDvdMuxBitsPerSecond))
        problems.push_back("the titles' mean rate of " + std::to_string(static_cast<long long>(bytes * 8 / seconds)) +
                           " bit/s is above the DVD's mux rate of " + std::to_string(kDvdMuxBitsPerSecond));
    for (const std::filesystem::path& vob : vobs) {
        // The "file:" prefix and the absolute path keep ffprobe from reading a colon in the name
        // as a protocol.
        const CapturedOutput probe = CaptureChild(
            {"ffprobe", "-v", "error", "-show_entries",
             "format=format_name,bit_rate:stream=codec_type,codec_name,r_frame_rate,bit_rate,max_bit_rate", "-of",
             "json", "file:" + std::filesystem::absolute(vob).string()},
            kAnswerLimit, kProbeTimeout, context);
        // Counted before the outcome is looked at, so a VOB whose probe failed still counts as
        // checked.
        ++checked;
        const std::string name = vob.filename().string();
        if (!probe.outcome.Succeeded()) {
            problems.push_back(name + ": ffprobe " + probe.outcome.Describe());
            continue;
        }
        for (const std::string& problem : VobProblems(probe.output))
            problems.push_back(name + ": " + problem);
    }
    return problems;
}

} // namespace zorbex::authoring
