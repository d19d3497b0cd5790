#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace zorbex::authoring {

inline constexpr const char* kLockName = "zorbex-author.lock";

// One authoring job per folder: an flock on the folder's lock file, held
// until the object goes (or the process ends, whatever ends it). The lock
// file holds the holder's process id, so that a second job names it.
class FolderLock {
public:
    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Takes the lock; the problem when another job holds it, or when the lock
    // file cannot be made or is something else of the same name.
    std::optional<std::string> Take(const std::filesystem::path& folder);

private:
    int fd_ = -1;
};

} // namespace zorbex::authoring
