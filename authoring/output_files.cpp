/*
 * Wraps POSIX file calls for the authoring output folder: making the folder, reading small regular
 * files without following links or blocking, and writing files whole through a .part name, fsync
 * and rename. WriteFileAtomically and SyncAndRename both end with SyncPath on the parent folder,
 * so that the rename itself reaches the disk. FreeBytes and NoSpaceLeft read free space through
 * statvfs. Failures come back as a boolean with a problem string or as an optional message, and
 * ENOSPC and EDQUOT are reported as no space left.
 */
#include "authoring/output_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zorbex::authoring {

bool MakeOutputFolder(const std::filesystem::path& folder, std::string& problem)
{
    // The mode is reduced by the process umask.
    if (mkdir(folder.c_str(), 0777) == 0)
        return true;
    // Saved before stat, which may overwrite errno.
    const int error = errno;
    struct stat status {};
    // stat follows links, so a link to a folder is accepted as the folder.
    if (error == EEXIST && stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
        return true;
    problem = "cannot make the output folder " + folder.string() + ": " +
              (error == EEXIST ? std::string("it exists and is not a folder") : std::strerror(error));
    return false;
}

std::optional<std::string> ReadSmallRegularFile(const std::filesystem::path& path, std::size_t limit)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat status {};
    // Checked on the opened descriptor, so the file checked is the file read; a file already over
    // the limit is refused before any read.
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || static_cast<std::size_t>(status.st_size) > limit) {
        close(fd);
        return std::nullopt;
    }
    std::string content;
    char buffer[65536];
    // Keeps reading while at most limit bytes are held, which catches a file that grew after
    // fstat: with limit 100 and a file grown to 150 bytes, reading stops past 100 and the result
    // is empty.
    while (content.size() <= limit) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        content.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    if (content.size() > limit)
        return std::nullopt;
    return content;
}

bool WriteFileAtomically(const std::filesystem::path& path, const std::string& content, std::string& problem,
                         const std::filesystem::path& scratch)
{
    // For path out/a.xml and no scratch, the temporary is out/a.xml.part; with scratch s it is
    // s/a.xml.part, and rename fails unless s is on the same file system.
    const std::string part =
        scratch.empty() ? path.string() + kPartSuffix : (scratch / path.filename()).string() + kPartSuffix;
    // Made afresh, never opened: a link placed at the temporary name would
    // otherwise have the content written into the file it points to.
    unlink(part.c_str());
    // O_EXCL fails if anything, a link included, appeared at the name after the unlink.
    const int fd = open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    bool written = fd >= 0;
    std::size_t done = 0;
    while (written && done < content.size()) {
        const ssize_t n = write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes counts as a failure, which ends the loop instead of repeating it.
        written = n > 0;
        if (written)
            done += static_cast<std::size_t>(n);
    }
    // Kept before fsync and close can change errno, so a failed open or write reports its own
    // cause.
    const int error = errno;
    if (fd >= 0 && (fsync(fd) != 0 || close(fd) != 0))
        written = false;
    if (!written || rename(part.c_str(), path.c_str()) != 0) {
        // When the content was written, the failure was the rename, and errno holds its cause.
        const int cause = written ? errno : error;
        problem = cause == ENOSPC || cause == EDQUOT ? "no space left on device in " + path.parent_path().string()
                                                     : "cannot write " + path.string() + ": " + std::strerror(cause);
        // The temporary is removed on each failure, and the file already at path is left as it
        // was.
        unlink(part.c_str());
        return false;
    }
    // Syncs the folder so that the rename survives a power cut.
    if (const std::optional<std::string> failed = SyncPath(path.parent_path())) {
        problem = *failed;
        return false;
    }
    return true;
}

std::optional<std::string> SyncPath(const std::filesystem::path& path)
{
    // An empty path, such as the parent of a bare file name, stands for the working folder.
    const int fd = open(path.empty() ? "." : path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return "cannot open " + path.string() + " to sync it: " + std::strerror(errno);
    const bool synced = fsync(fd) == 0;
    // Saved before close can change it.
    const int error = errno;
    close(fd);
    if (synced)
        return std::nullopt;
    if (error == ENOSPC || error == EDQUOT)
        return "no space left on device in " + path.parent_path().string();
    return "cannot sync " + path.string() + " to the disk: " + std::strerror(error);
}

std::optional<std::string> SyncAndRename(const std::filesystem::path& from, const std::filesystem::path& to)
{
    // from is synced before the rename, so the new name never points at bytes that are not yet on
    // the disk.
    if (std::optional<std::string> problem = SyncPath(from))
        return problem;
    if (rename(from.c_str(), to.c_str()) != 0)
        return "cannot rename " + from.string() + " to " + to.filename().string() + ": " + std::strerror(errno);
    return SyncPath(to.parent_path());
}

std::optional<std::int64_t> FreeBytes(const std::filesystem::path& folder)
{
    struct statvfs status {};
    if (statvfs(folder.c_str(), &status) != 0)
        return std::nullopt;
    // Counts the blocks available to unprivileged users times the fragment size, widened before
    // multiplying: 1000 blocks of 4096 bytes give 4096000.
    return static_cast<std::int64_t>(status.f_bavail) * static_cast<std::int64_t>(status.f_frsize);
}

std::optional<std::string> NoSpaceLeft(const std::filesystem::path& folder)
{
    // A few blocks may remain that a writer could not use for a whole block of its own.
    const std::optional<std::int64_t> free = FreeBytes(folder);
    // Less than 64 KiB counts as full; when statvfs fails, no problem is reported.
    if (free && *free < 64 * 1024)
        return "no space left on device in " + folder.string();
    return std::nullopt;
}

std::optional<std::int64_t> RegularFileSize(const std::filesystem::path& path)
{
    struct stat status {};
    // lstat: a symbolic link gives nothing, even when it points to a regular file.
    if (lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return status.st_size;
}

void RemoveQuietly(const std::filesystem::path& path)
{
    std::error_code ignored;
    // The error_code overload does not throw, and a missing path removes nothing.
    std::filesystem::remove_all(path, ignored);
}

} // namespace zorbex::authoring
