#pragma once

#include "encoding/encoder.h"

namespace zorbex::encoding {

// Debian's ffmpeg: -target sets the DVD muxer, MPEG-2 video and AC-3 audio
// (FfmpegCommand); -progress reports the time written.
class FfmpegEncoder final : public Encoder {
public:
    std::string_view Name() const override { return "ffmpeg"; }
    std::vector<std::string> Command(const EncodeSettings& settings, const std::string& output) const override;
    std::vector<std::string> WithProgress(std::vector<std::string> command) const override;
    EncodeProgress ParseProgress(std::string_view line) const override;
    std::optional<std::int64_t> VideoBytesOfLog(std::string_view log) const override;
    std::span<const RequiredTool> RequiredTools() const override;
};

} // namespace zorbex::encoding
