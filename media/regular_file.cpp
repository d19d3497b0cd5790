/*
 * Opens a path read-only and throws MediaError, naming the path and a cause, unless the opened
 * descriptor is a regular file holding data. Otherwise the descriptor stays open until
 * destruction. The size and change time taken at opening are kept, so that Now can later be
 * compared with Opened to tell whether the file changed while it was read.
 */
#include "media/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "media/file_kind.h"
#include "media/media_info.h"

namespace zorbex::media {

namespace {

[[noreturn]] void Fail(const std::filesystem::path& path, const std::string& cause)
{
    throw MediaError(path.string() + ": " + cause);
}

// Folders get their own wording, and FileKindName's generic answer is reworded so its words aren't
// doubled. Any other kind name is set into a sentence: "is <kind>, not a video file; …".
std::string KindName(mode_t mode)
{
    if (S_ISDIR(mode))
        return "is a folder, not a video file";
    const std::string kind = FileKindName(mode);
    if (kind == "not a regular file")
        return "is not a regular file; only regular files are read";
    return "is " + kind + ", not a video file; only regular files are read";
}

} // namespace

RegularFile::RegularFile(const std::filesystem::path& path)
{
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        // errno is saved at once, because building the message strings could change it.
        const int error = errno;
        Fail(path, error == ENOENT ? std::string("no such file") : std::string(std::strerror(error)));
    }
    struct stat status {};
    if (::fstat(fd_, &status) != 0) {
        // Saved before close, which can overwrite errno.
        const int error = errno;
        ::close(fd_);
        Fail(path, std::strerror(error));
    }
    // The check is made on the descriptor, not the path, so the file checked is the very file that
    // will be read.
    if (!S_ISREG(status.st_mode)) {
        ::close(fd_);
        Fail(path, KindName(status.st_mode));
    }
    size_ = status.st_size;
    // The change time in nanoseconds: 2 s and 5 ns give 2,000,000,005.
    opened_ = {size_, std::int64_t{status.st_mtim.tv_sec} * 1'000'000'000 + status.st_mtim.tv_nsec};
    // Closed by hand before each throw, since a constructor that throws never runs the destructor.
    if (size_ == 0) {
        ::close(fd_);
        Fail(path, "the file is empty");
    }
}

RegularFile::~RegularFile() { ::close(fd_); }

FileState RegularFile::Now() const
{
    struct stat status {};
    // If fstat fails, the state at opening is returned, so a caller comparing Now with Opened sees
    // no change.
    if (::fstat(fd_, &status) != 0)
        return opened_;
    return {status.st_size, std::int64_t{status.st_mtim.tv_sec} * 1'000'000'000 + status.st_mtim.tv_nsec};
}

} // namespace zorbex::media
