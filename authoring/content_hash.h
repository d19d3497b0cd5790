#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace zorbex::authoring {

// The XXH3 64-bit hash of a whole file's bytes, as 16 hexadecimal digits; a
// title is reused only when its file and its source still have the hashes
// they were recorded with, so that a file changed in place, even to the same
// size, time and ends, is encoded again. Empty when the file cannot be read,
// or as soon as `stop` is set.
std::optional<std::string> FileContentHash(const std::filesystem::path& path,
                                           const std::atomic<bool>* stop = nullptr);

// What a source file is at a glance: its size, time of last change, inode and
// the hash of its first and last MiB. Reading two MiB costs little, and sees
// a file replaced or rewritten while it is encoded; a reuse also needs the
// whole file's hash, since a rewrite of the middle alone keeps all of these.
struct SourceIdentity {
    std::int64_t size = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::uint64_t inode = 0;
    std::string headTailHash;
    bool operator==(const SourceIdentity&) const = default;
};
std::optional<SourceIdentity> IdentityOf(const std::filesystem::path& path);

} // namespace zorbex::authoring
