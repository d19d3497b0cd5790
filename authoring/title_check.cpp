/*
 * Decides whether an encoded title is kept. CheckTitle first captures ffprobe's JSON, with an
 * output limit and a timeout, and hands it to ProbedTitleProblem. That check counts video and
 * audio streams and then compares the running time with the allowed drift. Only if this passes
 * does one ffmpeg run decode up to five one-second pieces to the null muxer. Its log is then read
 * by DecodeDamage, with CauseLine and the exit description as fallbacks. Every path returns either
 * a reason or empty, and "stopped" when the child was stopped.
 */
#include "authoring/title_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include <nlohmann/json.hpp>

#include "authoring/child_log.h"
#include "authoring/output_files.h"

namespace zorbex::authoring {

namespace {

// The most bytes of ffprobe output captured (1 MiB).
constexpr std::size_t kAnswerLimit = 1024 * 1024;
// Seconds allowed for each child of the check.
constexpr int kCheckTimeout = 300;

// Two decimals and a unit, e.g. 596 becomes "596.00 s".
std::string SecondsText(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", seconds);
    return text;
}

// A path word that ffmpeg takes as a file, whatever its characters.
std::string FileWord(const std::filesystem::path& path) { return "file:" + std::filesystem::absolute(path).string(); }

} // namespace

// 0.5 % of the source, but never under 0.5 s. The two meet at 100 s: 100'000'000 / 200 is 500'000.
// A 2.02 s source gets 500'000, and 600 s gets 3'000'000.
std::int64_t AllowedDriftMicroseconds(std::int64_t sourceMicroseconds)
{
    return std::max<std::int64_t>(500'000, sourceMicroseconds / 200);
}

// Empty or malformed text throws on parsing, and JSON that is not an object is rejected the same
// way.
std::optional<std::string> ProbedTitleProblem(std::string_view ffprobeJson, const TitleExpectation& expected)
{
    nlohmann::json answer;
    try {
        answer = nlohmann::json::parse(ffprobeJson);
    } catch (const nlohmann::json::exception&) {
        return std::string("ffprobe cannot read it");
    }
    if (!answer.is_object())
        return std::string("ffprobe cannot read it");
    std::size_t videos = 0;
    std::size_t audios = 0;
    // A missing "streams" counts as none, and entries that are not objects count as neither video
    // nor audio.
    for (const nlohmann::json& stream : answer.value("streams", nlohmann::json::array())) {
        const std::string type = stream.is_object() ? stream.value("codec_type", "") : "";
        videos += type == "video";
        audios += type == "audio";
    }
    // Exactly one video stream is needed. Data streams are ignored.
    if (videos != 1)
        return std::to_string(videos) + " video streams, not 1";
    // The audio count must equal the plan exactly, so an extra stream fails too.
    if (audios != expected.audioStreams)
        return std::to_string(audios) + " audio streams of the " + std::to_string(expected.audioStreams) + " planned";
    const nlohmann::json format = answer.value("format", nlohmann::json::object());
    // -1 stays when the duration is absent, not a string, or not a number, because stod's
    // exception is swallowed.
    double seconds = -1;
    try {
        if (format.is_object() && format.contains("duration") && format["duration"].is_string())
            seconds = std::stod(format["duration"].get<std::string>());
    } catch (const std::exception&) {
    }
    // Written as a negation so that a NaN from stod also fails.
    if (!(seconds >= 0))
        return std::string("ffprobe finds no running time in it");
    const double source = static_cast<double>(expected.sourceMicroseconds) / 1e6;
    const double allowed = static_cast<double>(AllowedDriftMicroseconds(expected.sourceMicroseconds)) / 1e6;
    // Only a strict excess fails, so a difference equal to the allowance is kept.
    if (std::fabs(seconds - source) > allowed)
        return "it runs " + SecondsText(seconds) + " of its source's " + SecondsText(source) + " (at most " +
               SecondsText(allowed) + " apart)";
    return std::nullopt;
}

std::optional<std::string> DecodeDamage(std::string_view log)
{
    // Splits on '\n'. A last line without a newline is still examined.
    while (!log.empty()) {
        const std::size_t end = log.find('\n');
        const std::string_view line = log.substr(0, end);
        log = end == std::string_view::npos ? std::string_view() : log.substr(end + 1);
        // Lines of only spaces, tabs or carriage returns are skipped.
        if (line.find_first_not_of(" \t\r") == std::string_view::npos)
            continue;
        if (line.find("] ignoring pic cod ext after ") != std::string_view::npos)
            continue;
        return std::string(line);
    }
    return std::nullopt;
}

// The steps run in order. A probe problem returns before any decode runs.
std::optional<std::string> CheckTitle(const std::filesystem::path& encode, const TitleExpectation& expected,
                                      const std::filesystem::path& log, const ChildContext& context)
{
    const CapturedOutput probe =
        CaptureChild({"ffprobe", "-v", "error", "-show_entries", "format=duration:stream=codec_type", "-of", "json",
                      FileWord(encode)},
                     kAnswerLimit, kCheckTimeout, context);
    // Tested before Succeeded, since a stopped child also fails, and "stopped" must be told apart
    // from a bad encode.
    if (probe.outcome.stopped)
        return std::string("stopped");
    if (!probe.outcome.Succeeded())
        return "ffprobe cannot read it (ffprobe " + probe.outcome.Describe() + ")";
    if (std::optional<std::string> problem = ProbedTitleProblem(probe.output, expected))
        return problem;

    // A second at each of five places, each an input of its own, decoded at once.
    const double seconds = static_cast<double>(expected.sourceMicroseconds) / 1e6;
    std::vector<std::string> command = {"ffmpeg", "-nostdin", "-v", "error"};
    std::size_t inputs = 0;
    double last = -1;
    // Trace for 2.02 s: the latest start is 1.02 s, so the starts are 0, 0.505, 1.01 and 1.02
    // (0.75 is clamped), and 1.0 is skipped. That gives four inputs. A 0.6 s title clamps every
    // start to 0 and so has one input.
    for (double share : {0.0, 0.25, 0.5, 0.75, 1.0}) {
        // The start is clamped so the piece can run a whole second before the end, and never
        // before 0.
        const double at = std::max(0.0, std::min(share * seconds, seconds - 1.0));
        // Skips a start not later than the one before, so a short title is never decoded twice at
        // one place.
        if (at <= last)
            continue;
        last = at;
        char start[32];
        std::snprintf(start, sizeof start, "%.3f", at);
        command.insert(command.end(), {"-ss", start, "-t", "1", "-i", FileWord(encode)});
        ++inputs;
    }
    // The video and audio from the start; after a seek only the video, since
    // the audio decoder takes the frame cut by the seek for damage. Not the
    // navigation data stream: with it mapped, "-t 1" no longer ends the
    // input, and the check decoded the whole title (17 s of a 20-minute
    // one, where its five seconds take 0.35 s).
    command.insert(command.end(), {"-map", "0:v", "-map", "0:a?"});
    // Inputs after the first add only their video.
    for (std::size_t i = 1; i < inputs; ++i)
        command.insert(command.end(), {"-map", std::to_string(i) + ":v"});
    // The null muxer decodes without writing any output.
    command.insert(command.end(), {"-f", "null", "-"});
    // Removed first so an earlier log at this path is never read as this decode's.
    RemoveQuietly(log);
    ChildOptions options;
    options.logPath = log.string();
    options.timeoutSeconds = kCheckTimeout;
    options.context = context;
    const ChildOutcome decode = RunChild(command, options);
    if (decode.stopped)
        return std::string("stopped");
    // A log that cannot be read within 1 MiB fails the title.
    const std::optional<std::string> text = ReadSmallRegularFile(log, 1024 * 1024);
    const std::optional<std::string> damage = text ? DecodeDamage(*text) : std::nullopt;
    // The reason uses the damage line first, then the log's cause line, then ffmpeg's exit
    // description.
    if (!decode.Succeeded() || !text || damage) {
        const std::optional<std::string> cause = CauseLine(log);
        return "it does not decode cleanly: " +
               (damage ? OneLine(*damage) : cause ? *cause : "ffmpeg " + decode.Describe());
    }
    return std::nullopt;
}

} // namespace zorbex::authoring
