#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace zorbex::authoring {

// A file written whole (the manifest, dvdauthor's control file) is written
// under its name with ".part" added and renamed when complete, so that a
// stopped run never leaves a file that a later run would take as finished.
inline constexpr const char* kPartSuffix = ".part";

// Makes the folder (not its parents' missing folders); the problem when it
// exists as something other than a folder or cannot be made.
bool MakeOutputFolder(const std::filesystem::path& folder, std::string& problem);

// A regular file's whole content, if it is at most `limit` bytes. Opened
// without following a symbolic link and without blocking on a FIFO.
std::optional<std::string> ReadSmallRegularFile(const std::filesystem::path& path, std::size_t limit);

// Writes under the name with ".part" added, in `scratch` when one is given (a
// folder of the same file system that only this process writes in), syncs
// the file, renames it into place and syncs the folder, so that after a power
// cut the name holds the whole new content or the whole old one.
bool WriteFileAtomically(const std::filesystem::path& path, const std::string& content, std::string& problem,
                         const std::filesystem::path& scratch = {});

// Syncs a file's content, or a folder's entries, to the disk; the problem
// when it cannot.
std::optional<std::string> SyncPath(const std::filesystem::path& path);

// Syncs `from`, renames it to `to` and syncs their folder: a name a manifest
// points to then survives a power cut with the bytes it names.
std::optional<std::string> SyncAndRename(const std::filesystem::path& from, const std::filesystem::path& to);

// "no space left on device in FOLDER" when the folder's file system has no
// block left for an ordinary user; empty when it has.
std::optional<std::string> NoSpaceLeft(const std::filesystem::path& folder);

// The bytes an ordinary user may still write in the folder's file system.
std::optional<std::int64_t> FreeBytes(const std::filesystem::path& folder);

// The size of a regular file; empty for anything else.
std::optional<std::int64_t> RegularFileSize(const std::filesystem::path& path);

// Removes a file or a folder tree; quiet when there is nothing. Only for
// names that this program made (the manifest's list).
void RemoveQuietly(const std::filesystem::path& path);

} // namespace zorbex::authoring
