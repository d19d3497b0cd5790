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

std::span<const RequiredTool> FfmpegEncoder::RequiredTools() const { return kTools; }

} // namespace zorbex::encoding
