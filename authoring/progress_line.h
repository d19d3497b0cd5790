#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zorbex::authoring {

// One line of ffmpeg's -progress output: "key=value". What the run uses of it:
// the time written so far (out_time_us, in microseconds) and the last line of
// a pass (progress=end).
struct ProgressLine {
    std::optional<std::int64_t> outTimeMicroseconds;
    bool end = false;
};
ProgressLine ParseProgressLine(std::string_view line);

} // namespace zorbex::authoring
