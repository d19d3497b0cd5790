#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "authoring/child_process.h"

namespace zorbex::authoring {

// What an encode must be to be kept: its source's running time, within
// max(0.5 s, 0.5 %), a video stream and every planned audio stream.
struct TitleExpectation {
    std::int64_t sourceMicroseconds = 0;
    std::size_t audioStreams = 0;
};

// The largest difference in running time an encode may have from its source.
std::int64_t AllowedDriftMicroseconds(std::int64_t sourceMicroseconds);

// What is wrong with an encode, read from ffprobe's JSON answer
// (-show_entries format=duration:stream=codec_type -of json); empty when
// nothing is.
std::optional<std::string> ProbedTitleProblem(std::string_view ffprobeJson, const TitleExpectation& expected);

// The first line of a quick decode's log (ffmpeg at its error level) that
// tells of damage; empty when there is none. A decode that starts where a
// seek landed may begin inside a picture's header, and the MPEG-2 decoder
// then says it ignores the picture coding extension it met first: that line
// is where the decode began, not damage, and is passed over.
std::optional<std::string> DecodeDamage(std::string_view log);

// Checks an encode with ffprobe, then has ffmpeg decode a second at its
// start (every stream), its end and three places between (the video): any
// damage in ffmpeg's error lines fails the title. `log` receives the
// decoder's lines. The reason when the encode is not to be kept.
std::optional<std::string> CheckTitle(const std::filesystem::path& encode, const TitleExpectation& expected,
                                      const std::filesystem::path& log, const ChildContext& context);

} // namespace zorbex::authoring
