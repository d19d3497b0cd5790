/*
 * Hashes files with 64-bit XXH3 into 16 hex digits. FileContentHash reads the whole file, while
 * IdentityOf hashes only its first and last mebibyte and pairs that hash with the size,
 * modification time and inode. Both open the file through OpenFile, which takes only regular
 * files, and feed HashRange, with a 1 MiB buffer, into a State that owns the XXH3 state.
 */
#include "authoring/content_hash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include <xxhash.h>

namespace zorbex::authoring {

namespace {

constexpr std::size_t kChunk = 1024 * 1024;

std::string Hex(XXH64_hash_t hash)
{
    // 16 hex digits plus the closing zero; %016llx pads with leading zeros, so every hash has the
    // same length.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// Reads up to `size` bytes at `offset` into the state; false on a read error
// or when `stop` is set.
bool HashRange(int fd, XXH3_state_t* state, std::int64_t offset, std::int64_t size, std::vector<char>& buffer,
               const std::atomic<bool>* stop = nullptr)
{
    while (size > 0) {
        // Checked before each chunk, so a stop takes effect within one 1 MiB read.
        if (stop != nullptr && stop->load(std::memory_order_relaxed))
            return false;
        const std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(size, static_cast<std::int64_t>(buffer.size())));
        const ssize_t n = pread(fd, buffer.data(), want, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break; // the file became shorter: the hash says so
        XXH3_64bits_update(state, buffer.data(), static_cast<std::size_t>(n));
        offset += n;
        size -= n;
    }
    return true;
}

struct OpenFile {
    int fd = -1;
    struct stat status {};
    explicit OpenFile(const std::filesystem::path& path)
        : fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK))
    {
        if (fd >= 0 && (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))) {
            close(fd);
            fd = -1;
        }
    }
    ~OpenFile()
    {
        if (fd >= 0)
            close(fd);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
};

struct State {
    // XXH3_createState may return null, and both callers then return no result.
    XXH3_state_t* state = XXH3_createState();
    State() { XXH3_64bits_reset(state); }
    ~State() { XXH3_freeState(state); }
    State(const State&) = delete;
    State& operator=(const State&) = delete;
};

} // namespace

std::optional<std::string> FileContentHash(const std::filesystem::path& path, const std::atomic<bool>* stop)
{
    OpenFile file(path);
    State hash;
    std::vector<char> buffer(kChunk);
    if (file.fd >= 0) // read once from start to end: the kernel reads ahead
        posix_fadvise(file.fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    // A read error or a stop gives no hash at all, rather than a hash of part of the file.
    if (file.fd < 0 || hash.state == nullptr || !HashRange(file.fd, hash.state, 0, file.status.st_size, buffer, stop))
        return std::nullopt;
    return Hex(XXH3_64bits_digest(hash.state));
}

std::optional<SourceIdentity> IdentityOf(const std::filesystem::path& path)
{
    OpenFile file(path);
    State hash;
    std::vector<char> buffer(kChunk);
    if (file.fd < 0 || hash.state == nullptr)
        return std::nullopt;
    const std::int64_t size = file.status.st_size;
    const std::int64_t head = std::min<std::int64_t>(size, kChunk);
    // The tail starts no earlier than the head ends, so no byte is hashed twice: a 1.5 MiB file
    // hashes bytes 0 to 1 MiB and then its last 0.5 MiB, and a file of 1 MiB or less has an empty
    // tail.
    const std::int64_t tailStart = std::max<std::int64_t>(head, size - static_cast<std::int64_t>(kChunk));
    if (!HashRange(file.fd, hash.state, 0, head, buffer) ||
        !HashRange(file.fd, hash.state, tailStart, size - tailStart, buffer))
        return std::nullopt;
    SourceIdentity identity;
    identity.size = size;
    // st_mtim holds seconds and nanoseconds apart; they are joined into one count of nanoseconds
    // since the epoch.
    identity.modifiedNanoseconds =
        static_cast<std::int64_t>(file.status.st_mtim.tv_sec) * 1'000'000'000 + file.status.st_mtim.tv_nsec;
    identity.inode = static_cast<std::uint64_t>(file.status.st_ino);
    identity.headTailHash = Hex(XXH3_64bits_digest(hash.state));
    return identity;
}

} // namespace zorbex::authoring
