#include "planning/plan_input.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "media/file_kind.h"
#include "planning/plan_file.h"
#include "planning/plan_pipe.h"

namespace zorbex::planning {

namespace {

static_assert(kMaxPlanBytes == 1024 * 1024, "the message below states the limit");

std::string TooLarge(const std::string& what)
{
    return what + " holds more than 1 MiB (1,048,576 bytes), the most a plan may hold";
}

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

// Reads a plan from `fd`, the read end of a pipe or FIFO opened without
// waiting, named `path` in messages: until its writer closes it, with the
// bounds of standard input (kMaxPlanBytes), and for at most `wait` in all.
// A FIFO that no writer has opened yet is waited for as well.
PlanText ReadPlanPipe(int fd, const std::string& path, std::chrono::seconds wait)
{
    const std::string name = "the plan from the pipe " + path;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    std::string content;
    char buffer[65536];
    while (true) {
        // A read is tried only once poll reports data or a closed writer: on
        // a FIFO that no writer has opened yet, read would report its end.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ready{fd, POLLIN, 0};
        const int polled = left.count() > 0 ? poll(&ready, 1, static_cast<int>(left.count())) : 0;
        if (polled < 0) {
            if (errno == EINTR)
                continue;
            return {std::nullopt, "cannot read " + name + ": " + std::strerror(errno)};
        }
        if (polled == 0) {
            std::string problem = "waited " + std::to_string(wait.count()) + " s for " + name + " to be written";
            problem += content.empty() ? ", and nothing came"
                                       : ", and its writer did not close it after " + std::to_string(content.size()) +
                                             " bytes";
            return {std::nullopt, problem + " (ZORBEX_PLAN_PIPE_WAIT sets the seconds)"};
        }
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return {std::nullopt, "cannot read " + name + ": " + std::strerror(errno)};
        }
        if (n == 0)
            break;
        content.append(buffer, static_cast<std::size_t>(n));
        if (content.size() > kMaxPlanBytes)
            return {std::nullopt, TooLarge(name)};
    }
    return {std::move(content), {}, true};
}

} // namespace

PlanText ReadPlanFile(const std::string& path)
{
    const std::string name = "plan file " + path;
    auto fail = [&](int error) { return PlanText{std::nullopt, "cannot read " + name + ": " + std::strerror(error)}; };
    // O_NONBLOCK: opening a FIFO would otherwise wait for a writer, for good.
    const Descriptor fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0)
        return fail(errno);
    struct stat status {};
    if (fstat(fd.get(), &status) != 0)
        return fail(errno);
    if (S_ISFIFO(status.st_mode)) {
        const PlanPipeWait wait = PlanPipeWaitFrom(std::getenv("ZORBEX_PLAN_PIPE_WAIT"));
        if (wait.problem)
            return {std::nullopt, *wait.problem};
        return ReadPlanPipe(fd.get(), path, wait.seconds);
    }
    if (!S_ISREG(status.st_mode))
        return {std::nullopt,
                "cannot read " + name + ": it is " + media::FileKindName(status.st_mode) + ", not a plan file"};
    if (status.st_size > static_cast<off_t>(kMaxPlanBytes))
        return {std::nullopt, TooLarge(name)};
    std::string content;
    char buffer[65536];
    while (true) {
        const ssize_t n = read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        if (n == 0)
            break;
        content.append(buffer, static_cast<std::size_t>(n));
        // The file may grow while it is read.
        if (content.size() > kMaxPlanBytes)
            return {std::nullopt, TooLarge(name)};
    }
    return {std::move(content), {}};
}

PlanText ReadPlanStream(std::istream& in)
{
    std::string content;
    char buffer[65536];
    while (in) {
        in.read(buffer, sizeof buffer);
        content.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (content.size() > kMaxPlanBytes)
            return {std::nullopt, TooLarge("the plan on standard input")};
    }
    return {std::move(content), {}};
}

} // namespace zorbex::planning
