#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "authoring/child_process.h"
#include "authoring/manifest.h"

namespace zorbex::authoring {

// Runs the command lines of one title (one, or two passes) with ffmpeg's
// progress on a pipe; `onFraction` gets the share of the whole title done.
// The log of every pass goes to `log`.
ChildOutcome RunEncode(const CommandLines& commands, std::int64_t durationMicroseconds,
                       const std::filesystem::path& log, const std::function<void(double)>& onFraction);

// The command lines with ffmpeg's progress on file descriptor 3 and no
// prompts: the options go right after the program name, so the encode's own
// arguments stay as printed.
CommandLines WithProgress(const CommandLines& commands);

} // namespace zorbex::authoring
