#pragma once

#include <cstdint>
#include <filesystem>

#include "media/file_change.h"

namespace zorbex::media {

// A file opened for reading that is known to be a regular file: the check is
// made on the opened descriptor, so a name swapped for a FIFO or a device
// after a folder was listed is refused, never waited on.
class RegularFile {
public:
    // Raises MediaError naming the file: missing, a folder, a FIFO or another
    // kind of file, not readable, empty.
    explicit RegularFile(const std::filesystem::path& path);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    int Descriptor() const { return fd_; }
    std::int64_t Size() const { return size_; }
    // Its size and time of change when it was opened, and now.
    const FileState& Opened() const { return opened_; }
    FileState Now() const;

private:
    int fd_ = -1;
    std::int64_t size_ = 0;
    FileState opened_;
};

} // namespace zorbex::media
