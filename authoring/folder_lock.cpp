/*
 * Keeps two authoring runs from writing into one folder at once, with an advisory lock on a lock
 * file kept in that folder. Take opens or creates the file and checks that it is a regular file
 * whose text, if any, is this program's. It refuses a hard-linked file, then takes the lock
 * without waiting and writes the process id into the file. Each failure comes back as a message.
 * The destructor's close releases the lock.
 */
#include "authoring/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zorbex::authoring {

namespace {

constexpr const char* kLockPrefix = "zorbex-estimate --author, process ";

// Reads from offset 0 whatever the file position is, at most 127 bytes. A read error and an empty
// file both give an empty string.
std::string ReadLockText(int fd)
{
    char text[128] = {};
    const ssize_t n = pread(fd, text, sizeof text - 1, 0);
    return n > 0 ? std::string(text, static_cast<std::size_t>(n)) : std::string();
}

} // namespace

FolderLock::~FolderLock()
{
    if (fd_ >= 0)
        close(fd_); // the lock goes with the descriptor; the file stays, as the next job's
}

std::optional<std::string> FolderLock::Take(const std::filesystem::path& folder)
{
    const std::filesystem::path path = folder / kLockName;
    // With O_NOFOLLOW a symbolic link fails with ELOOP rather than being opened. O_NONBLOCK keeps
    // the open of a FIFO from waiting, and the S_ISREG check below then refuses it.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) {
        const int error = errno;
        if (error == ELOOP || error == EISDIR)
            return path.string() + " is in the way: it is not this program's lock file; move it elsewhere";
        if (error == ENOSPC)
            return "no space left on device in " + folder.string();
        return "cannot make the lock file " + path.string() + ": " + std::strerror(error);
    }
    struct stat status {};
    // An empty file passes the check, as a newly created one is.
    const std::string text = ReadLockText(fd);
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
        (status.st_size > 0 && text.rfind(kLockPrefix, 0) != 0)) {
        close(fd);
        return path.string() + " is in the way: it is not this program's lock file; move it elsewhere";
    }
    // A second name of the file may be anyone's file elsewhere: writing the
    // process id would overwrite it.
    if (status.st_nlink > 1) {
        close(fd);
        return path.string() + " is in the way: it is a hard link, and this program never writes through a link; "
                               "remove it or author into another folder";
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        const std::string holder = ReadLockText(fd);
        close(fd);
        if (error != EWOULDBLOCK)
            return "cannot lock " + path.string() + ": " + std::strerror(error);
        // For example, "zorbex-estimate --author, process 4321\n" leaves "4321" once the prefix
        // and the trailing newline are cut.
        std::string pid = holder.substr(std::min(holder.size(), std::strlen(kLockPrefix)));
        pid = pid.substr(0, pid.find_first_not_of("0123456789"));
        return "another --author run (process " + (pid.empty() ? std::string("unknown") : pid) + ") is writing to " +
               folder.string() + "; wait for it to end or stop it";
    }
    const std::string mine = kLockPrefix + std::to_string(getpid()) + "\n";
    // Truncating first means a shorter id leaves no digits of a longer one behind it.
    if (ftruncate(fd, 0) != 0 || pwrite(fd, mine.data(), mine.size(), 0) != static_cast<ssize_t>(mine.size())) {
        const int error = errno;
        close(fd);
        if (error == ENOSPC)
            return "no space left on device in " + folder.string();
        return "cannot write the lock file " + path.string() + ": " + std::strerror(error);
    }
    fd_ = fd;
    return std::nullopt;
}

} // namespace zorbex::authoring
