/*
 * Reads a plan's text from a named file or from a stream and refuses more than kMaxPlanBytes.
 * ReadPlanFile opens the path without blocking and checks the opened descriptor's type. A FIFO
 * goes to ReadPlanPipe, with its wait taken from ZORBEX_PLAN_PIPE_WAIT. Any other kind that is not
 * a regular file is refused by name, and a regular file is checked by size first, then read in
 * chunks until end of file. Descriptor closes the opened descriptor on every return path.
 */
#include "cli/plan_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "cli/plan_file.h"
#include "cli/plan_pipe.h"

namespace zorbex::cli {

namespace {


// What a file that is not a regular file is, for the message.
const char* KindOf(mode_t mode)
{
    // The FIFO case is handled before this is called, so it needs no name here.
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a regular file";
}

// Owns one descriptor and closes it when the scope ends; copying is deleted so it is closed once,
// and a negative value from a failed open is never closed.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

// The message text spells the limit out, so a change to kMaxPlanBytes must change the text too,
// and this check enforces that.
static_assert(kMaxPlanBytes == 1024 * 1024, "the message below states the limit");

std::string PlanTooLarge(const std::string& what)
{
    return what + " holds more than 1 MiB (1,048,576 bytes), the most a plan may hold";
}

PlanText ReadPlanFile(const std::string& path)
{
    const std::string name = "plan file " + path;
    // The errno value is passed in at the failing call, before later calls can change it.
    auto fail = [&](int error) { return PlanText{std::nullopt, "cannot read " + name + ": " + std::strerror(error)}; };
    // O_NONBLOCK: opening a FIFO would otherwise wait for a writer, for good.
    const Descriptor fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0)
        return fail(errno);
    struct stat status {};
    if (fstat(fd.get(), &status) != 0)
        return fail(errno);
    // A malformed ZORBEX_PLAN_PIPE_WAIT fails the read instead of falling back to the default
    // wait.
    if (S_ISFIFO(status.st_mode)) {
        const PlanPipeWait wait = PlanPipeWaitFrom(std::getenv("ZORBEX_PLAN_PIPE_WAIT"));
        if (wait.problem)
            return {std::nullopt, *wait.problem};
        return ReadPlanPipe(fd.get(), path, wait.seconds);
    }
    if (!S_ISREG(status.st_mode))
        return {std::nullopt, "cannot read " + name + ": it is " + KindOf(status.st_mode) + ", not a plan file"};
    // A file already too large by its stat size is refused before a byte is read.
    if (status.st_size > static_cast<off_t>(kMaxPlanBytes))
        return {std::nullopt, PlanTooLarge(name)};
    std::string content;
    char buffer[65536];
    while (true) {
        const ssize_t n = read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            // A read cut short by a signal is retried.
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        if (n == 0)
            break;
        content.append(buffer, static_cast<std::size_t>(n));
        // The file may grow while it is read.
        if (content.size() > kMaxPlanBytes)
            return {std::nullopt, PlanTooLarge(name)};
    }
    return {std::move(content), {}};
}

// A short final read still appends what it got, through gcount; the size is checked after each
// chunk, so at most one chunk beyond the limit is held before refusing.
PlanText ReadPlanStream(std::istream& in)
{
    std::string content;
    char buffer[65536];
    while (in) {
        in.read(buffer, sizeof buffer);
        content.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (content.size() > kMaxPlanBytes)
            return {std::nullopt, PlanTooLarge("the plan on standard input")};
    }
    return {std::move(content), {}};
}

} // namespace zorbex::cli
