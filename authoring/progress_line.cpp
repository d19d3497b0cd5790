/*
 * Splits a line at its first '=' into key and value and keeps only the fields ProgressLine holds;
 * a line without '=' or with any other key gives the defaults.
 */
#include "authoring/progress_line.h"

#include <charconv>

namespace zorbex::authoring {

ProgressLine ParseProgressLine(std::string_view line)
{
    ProgressLine parsed;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return parsed;
    const std::string_view key = line.substr(0, equals);
    const std::string_view value = line.substr(equals + 1);
    if (key == "progress")
        parsed.end = value == "end";
    else if (key == "out_time_us") {
        std::int64_t microseconds = 0;
        // The whole value must be digits: out_time_us=1500000 gives 1500000, while 12x is
        // rejected.
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), microseconds);
        // "N/A" before the first frame, and negative times at the start of some inputs.
        if (error == std::errc() && end == value.data() + value.size() && microseconds >= 0)
            parsed.outTimeMicroseconds = microseconds;
    }
    return parsed;
}

} // namespace zorbex::authoring
