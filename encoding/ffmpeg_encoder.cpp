#include "encoding/ffmpeg_encoder.h"

#include <array>
#include <charconv>

namespace zorbex::encoding {

namespace {

// ffprobe comes with ffmpeg and checks what it wrote.
constexpr std::array kTools = {
    RequiredTool{"ffmpeg", "ffmpeg"},
    RequiredTool{"ffprobe", "ffmpeg"},
};

} // namespace

std::vector<std::string> FfmpegEncoder::Command(const EncodeSettings& settings, const std::string& output) const
{
    return FfmpegCommand(settings, output);
}

std::vector<std::string> FfmpegEncoder::WithProgress(std::vector<std::string> command) const
{
    // Right after the program name, so that the encode's own arguments stay as printed.
    if (!command.empty())
        command.insert(command.begin() + 1, {"-nostdin", "-nostats", "-progress", "pipe:3"});
    return command;
}

EncodeProgress FfmpegEncoder::ParseProgress(std::string_view line) const
{
    EncodeProgress parsed;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return parsed;
    const std::string_view key = line.substr(0, equals);
    const std::string_view value = line.substr(equals + 1);
    if (key == "progress")
        parsed.end = value == "end";
    else if (key == "out_time_us") {
        std::int64_t microseconds = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), microseconds);
        // "N/A" before the first frame, and negative times at the start of some inputs.
        if (error == std::errc() && end == value.data() + value.size() && microseconds >= 0)
            parsed.outTimeMicroseconds = microseconds;
    }
    return parsed;
}

// ffmpeg ends with "video:7369kB audio:547kB subtitle:0kB ... muxing
// overhead: 2.07%", in kB of 1,024 bytes rounded to the nearest.
std::optional<std::int64_t> FfmpegEncoder::VideoBytesOfLog(std::string_view log) const
{
    std::optional<std::int64_t> bytes;
    for (std::size_t at = log.find("video:"); at != std::string_view::npos; at = log.find("video:", at + 1)) {
        if (at > 0 && log[at - 1] != '\n' && log[at - 1] != '\r')
            continue;
        std::int64_t kilobytes = 0;
        const char* first = log.data() + at + 6;
        const auto [end, error] = std::from_chars(first, log.data() + log.size(), kilobytes);
        if (error == std::errc() && end != first && log.substr(end - log.data()).starts_with("kB ") && kilobytes >= 0)
            bytes = kilobytes * 1024;
    }
    return bytes;
}

std::span<const RequiredTool> FfmpegEncoder::RequiredTools() const { return kTools; }

} // namespace zorbex::encoding
