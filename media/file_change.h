#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace zorbex::media {

// What a file is, as far as telling that it is still being written: its size
// and the time of its last change.
struct FileState {
    std::int64_t size = 0;
    std::int64_t modifiedNanoseconds = 0;
    friend bool operator==(const FileState&, const FileState&) = default;
};

// The file's state now; nothing when it cannot be read.
std::optional<FileState> StateOf(const std::filesystem::path& path);

// The message, without the file's name, for a file seen at `before` and then
// at `after`: it is still being written (a recording, a download, an
// encode), and reading it now would plan or encode the part written so far.
std::string StillBeingWritten(const FileState& before, const FileState& after);

// A file changed less than `quiet` ago may still be written to: it is
// watched until it has been left alone that long, and refused (MediaError
// naming it) when its size or time of change moves meanwhile. A writer
// flushes more often than that (ffmpeg recording a stream in real time wrote
// every 0.85 s); a file left alone is not waited on.
void RefuseWhileBeingWritten(const std::filesystem::path& path, const FileState& seen,
                             std::chrono::milliseconds quiet = std::chrono::milliseconds(1500));

} // namespace zorbex::media
