/*
 * Finds shot changes near given times by running one short ffmpeg decode per time, whose showinfo
 * filter logs each picture that scores above kSceneScore. FindSceneCuts builds each window's
 * command with SceneCommand and runs it through RunChild into the one log file. It then reads that
 * log and turns each pts_time into a source time with CutsOfSceneLog. Cuts from all windows are
 * appended in the order of `around`. A cancel returns at once, and a failed decode clears every
 * cut and reports the problem.
 */
#include "authoring/scene_cuts.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <fmt/format.h>

#include "authoring/child_log.h"
#include "authoring/output_files.h"
#include "encoding/encoder_args.h"

namespace zorbex::authoring {

namespace {

// A window of ten seconds decodes in well under a second; a minute is a
// source that does not decode at all.
constexpr int kSceneTimeout = 60;

// Writes microseconds as seconds with six decimals, e.g. 2'500'000 becomes "2.500000".
std::string Seconds(std::int64_t microseconds)
{
    return fmt::format("{}.{:06}", microseconds / 1'000'000, microseconds % 1'000'000);
}

} // namespace

std::vector<std::string> SceneCommand(const std::filesystem::path& source, std::int64_t from, std::int64_t length)
{
    // -ss before -i: the decode starts at the key frame before `from`, and
    // the pictures before it are dropped; the times start at 0 there.
    return {"ffmpeg",
            "-nostdin",
            "-hide_banner",
            "-v",
            "info",
            "-ss",
            Seconds(from),
            "-t",
            Seconds(length),
            "-i",
            encoding::FfmpegPathWord(source.string()),
            "-map",
            "0:v:0",
            "-an",
            "-sn",
            "-dn",
            "-vf",
            fmt::format("scale=64:-2,select='gt(scene,{})',showinfo", kSceneScore),
            "-f",
            "null",
            "-"};
}

std::vector<std::int64_t> CutsOfSceneLog(std::string_view log, std::int64_t from)
{
    std::vector<std::int64_t> cuts;
    constexpr std::string_view kShowinfo = "Parsed_showinfo_";
    constexpr std::string_view kTime = "pts_time:";
    for (std::size_t start = 0; start < log.size();) {
        // A last line without a newline gets npos here, which min turns into the log's size; start
        // then passes the size and the loop ends.
        const std::size_t end = std::min(log.find('\n', start), log.size());
        const std::string_view line = log.substr(start, end - start);
        start = end + 1;
        const std::size_t time = line.find(kTime);
        // Both markers are needed: ffmpeg's progress line also carries pts_time but is not a
        // showinfo line.
        if (line.find(kShowinfo) == std::string_view::npos || time == std::string_view::npos)
            continue;
        // A NUL-terminated copy of at most 32 characters for strtod, which stops at the first
        // space after the number.
        const std::string number(line.substr(time + kTime.size(), 32));
        char* stop = nullptr;
        const double seconds = std::strtod(number.c_str(), &stop);
        // Skips text with no number, "nan" (every comparison with it is false), negative times and
        // times above a million seconds.
        if (stop == number.c_str() || !(seconds >= 0) || seconds > 1e6)
            continue;
        // Rounds to the nearest microsecond and adds the window's start: 5.02 s in a window from
        // 15'000'000 gives 20'020'000.
        cuts.push_back(from + static_cast<std::int64_t>(seconds * 1e6 + 0.5));
    }
    return cuts;
}

SceneCuts FindSceneCuts(const std::filesystem::path& source, const std::vector<std::int64_t>& around, std::int64_t reach,
                        const std::filesystem::path& log, const ChildContext& context)
{
    SceneCuts found;
    for (std::int64_t at : around) {
        // The start is clamped at 0 while the length still ends the window at at + reach: at
        // 500'000 with reach 1'000'000 gives from 0, length 1'500'000.
        const std::int64_t from = std::max<std::int64_t>(0, at - reach);
        // Without this, lines of the previous window's log could be read again.
        RemoveQuietly(log);
        ChildOptions options;
        options.logPath = log.string();
        options.timeoutSeconds = kSceneTimeout;
        options.context = context;
        const ChildOutcome outcome = RunChild(SceneCommand(source, from, at + reach - from), options);
        // The cuts found in earlier windows are kept.
        if (outcome.stopped) {
            found.stopped = true;
            return found;
        }
        // The log is read up to 16 MiB; a log that cannot be read counts as a failed decode.
        const std::optional<std::string> text = ReadSmallRegularFile(log, 16 << 20);
        if (!outcome.Succeeded() || !text) {
            found.problem = "ffmpeg " + outcome.Describe();
            found.cuts.clear();
            return found;
        }
        const std::vector<std::int64_t> cuts = CutsOfSceneLog(*text, from);
        found.cuts.insert(found.cuts.end(), cuts.begin(), cuts.end());
    }
    return found;
}

} // namespace zorbex::authoring
