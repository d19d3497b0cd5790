#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "encoding/encoder_args.h"

namespace zorbex::encoding {

// A program the encoder runs, with the Debian package that holds it.
struct RequiredTool {
    std::string_view program;
    std::string_view package;
};

// What the run takes from one line of an encoder's progress: the time
// written so far and the last line of a pass.
struct EncodeProgress {
    std::optional<std::int64_t> outTimeMicroseconds;
    bool end = false;
};

// An MPEG-2 encoder that makes a title's DVD program stream. A second
// encoder is one more implementation, registered in encoders.cpp; the rest of
// the program asks it for its command, reads its progress through it and
// checks its tools.
class Encoder {
public:
    virtual ~Encoder() = default;

    // The name --encoder-args takes ("ffmpeg").
    virtual std::string_view Name() const = 0;
    // The command line (program name first) that encodes the title into `output`.
    virtual std::vector<std::string> Command(const EncodeSettings& settings, const std::string& output) const = 0;
    // The same command writing its progress, one "key=value" a line, on file
    // descriptor 3, and reading no keyboard.
    virtual std::vector<std::string> WithProgress(std::vector<std::string> command) const = 0;
    virtual EncodeProgress ParseProgress(std::string_view line) const = 0;
    // The bytes of video an encode wrote, as the summary in its log (its
    // standard error) states them; the last summary counts. Empty when the
    // log has none.
    virtual std::optional<std::int64_t> VideoBytesOfLog(std::string_view log) const = 0;
    // What the encode and the check of its output run.
    virtual std::span<const RequiredTool> RequiredTools() const = 0;
};

} // namespace zorbex::encoding
