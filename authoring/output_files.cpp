#include "authoring/output_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zorbex::authoring {

bool MakeOutputFolder(const std::filesystem::path& folder, std::string& problem)
{
    if (mkdir(folder.c_str(), 0777) == 0)
        return true;
    const int error = errno;
    struct stat status {};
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
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || static_cast<std::size_t>(status.st_size) > limit) {
        close(fd);
        return std::nullopt;
    }
    std::string content;
    char buffer[65536];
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

bool WriteFileAtomically(const std::filesystem::path& path, const std::string& content, std::string& problem)
{
    const std::string part = path.string() + kPartSuffix;
    const int fd = open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    bool written = fd >= 0;
    std::size_t done = 0;
    while (written && done < content.size()) {
        const ssize_t n = write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        written = n > 0;
        if (written)
            done += static_cast<std::size_t>(n);
    }
    const int error = errno;
    if (fd >= 0 && (fsync(fd) != 0 || close(fd) != 0))
        written = false;
    if (!written || rename(part.c_str(), path.c_str()) != 0) {
        problem = "cannot write " + path.string() + ": " + std::strerror(written ? errno : error);
        unlink(part.c_str());
        return false;
    }
    return true;
}

std::optional<std::int64_t> RegularFileSize(const std::filesystem::path& path)
{
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return status.st_size;
}

void RemoveQuietly(const std::filesystem::path& path)
{
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

} // namespace zorbex::authoring
