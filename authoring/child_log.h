#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "authoring/child_process.h"

namespace zorbex::authoring {

// The line of a child's log that says why it failed: the last line that
// reads as an error (ffmpeg's "...: No space left on device", dvdauthor's
// "ERR: ...", a "cannot"/"failed"/"invalid" line); empty when none does, as
// when a crash left only the program's banner.
std::optional<std::string> CauseLine(const std::filesystem::path& log);

// Why a child failed, in one line: "no space left on device in FOLDER" when
// the log or the file system says so, or "PROGRAM exit status N: CAUSE LINE
// (its log: LOG)", or that the log holds no cause.
std::string ChildFailure(const std::string& program, const ChildOutcome& outcome, const std::filesystem::path& log,
                         const std::filesystem::path& folder);

// "no space left on device in FOLDER" when a child's log says so or the
// folder's file system has no room left; ffmpeg may exit 0 on a full disk.
std::optional<std::string> FullDisk(const std::filesystem::path& log, const std::filesystem::path& folder);

// A text for a message of one line: line breaks and tabs become spaces.
std::string OneLine(std::string text);

} // namespace zorbex::authoring
