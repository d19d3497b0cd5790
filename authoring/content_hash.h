#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace zorbex::authoring {

// The XXH3 64-bit hash of a whole file's bytes, as 16 hexadecimal digits; a
// title is reused only when its file still has the hash it was recorded with,
// so that a file changed in place, even to the same size, is encoded again.
std::optional<std::string> FileContentHash(const std::filesystem::path& path);

// What a source file is, as far as a reuse cares: its size, time of last
// change, inode and the hash of its first and last MiB. Reading two MiB costs
// little beside an encode and still sees a file replaced or rewritten.
struct SourceIdentity {
    std::int64_t size = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::uint64_t inode = 0;
    std::string headTailHash;
    bool operator==(const SourceIdentity&) const = default;
};
std::optional<SourceIdentity> IdentityOf(const std::filesystem::path& path);

} // namespace zorbex::authoring
