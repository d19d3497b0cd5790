#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace zorbex::authoring {

// Files of the output folder are written under a name ending in ".part" and
// renamed when complete, so that a stopped run never leaves a file that a
// later run would take as finished.
inline constexpr const char* kPartSuffix = ".part";

// Makes the folder (not its parents' missing folders); the problem when it
// exists as something other than a folder or cannot be made.
bool MakeOutputFolder(const std::filesystem::path& folder, std::string& problem);

// A regular file's whole content, if it is at most `limit` bytes. Opened
// without following a symbolic link and without blocking on a FIFO.
std::optional<std::string> ReadSmallRegularFile(const std::filesystem::path& path, std::size_t limit);

bool WriteFileAtomically(const std::filesystem::path& path, const std::string& content, std::string& problem);

// The size of a regular file; empty for anything else.
std::optional<std::int64_t> RegularFileSize(const std::filesystem::path& path);

// Removes a file or a folder tree; quiet when there is nothing.
void RemoveQuietly(const std::filesystem::path& path);

} // namespace zorbex::authoring
