/*
 * Reads a plan from a FIFO within a time limit, and parses that limit from ZORBEX_PLAN_PIPE_WAIT.
 * One deadline, set before the first read, bounds the whole read. Each read waits on poll for the
 * time left and ends either at end of file or with a message once the deadline passes.
 */
#include "cli/plan_pipe.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>

#include "cli/plan_file.h"
#include "cli/short_text.h"

namespace zorbex::cli {

namespace {

// An hour: longer than any listing takes, short of waiting for good.
constexpr long kMostPlanPipeWaitSeconds = 3600;

} // namespace

// Unset or empty gives a default-constructed wait with no problem; "90" gives 90 s, while "90s",
// "0" and "3601" are refused.
PlanPipeWait PlanPipeWaitFrom(const char* value)
{
    if (value == nullptr || *value == '\0')
        return {};
    const std::string_view text(value);
    long seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (error != std::errc() || end != text.data() + text.size() || seconds < 1 ||
        seconds > kMostPlanPipeWaitSeconds) {
        // Even a refused value carries the default wait next to its message.
        return {kDefaultPlanPipeWait,
                "ZORBEX_PLAN_PIPE_WAIT is " + QuotedShort(text) + ", not a whole number of seconds from 1 to 3600"};
    }
    return {std::chrono::seconds(seconds), std::nullopt};
}

PlanText ReadPlanPipe(int fd, const std::string& path, std::chrono::seconds wait)
{
    const std::string name = "the plan from the pipe " + path;
    // The deadline is fixed once, so a writer that trickles data in still has to finish within the
    // wait.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    std::string content;
    char buffer[65536];
    while (true) {
        // A read is tried only once poll reports data or a closed writer: on
        // a FIFO that no writer has opened yet, read would report its end.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ready{fd, POLLIN, 0};
        // Rounding the time left up means 0.4 ms still polls for 1 ms; when nothing is left, poll
        // is skipped and the read times out.
        const int polled = left.count() > 0 ? poll(&ready, 1, static_cast<int>(left.count())) : 0;
        if (polled < 0) {
            if (errno == EINTR)
                continue;
            return {std::nullopt, "cannot read " + name + ": " + std::strerror(errno)};
        }
        // The message tells an empty pipe apart from a writer that wrote but never closed it, and
        // gives the byte count.
        if (polled == 0) {
            std::string problem = "waited " + std::to_string(wait.count()) + " s for " + name + " to be written";
            problem += content.empty() ? ", and nothing came"
                                       : ", and its writer did not close it after " + std::to_string(content.size()) +
                                             " bytes";
            return {std::nullopt, problem + " (ZORBEX_PLAN_PIPE_WAIT sets the seconds)"};
        }
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0) {
            // The descriptor is non-blocking, so EAGAIN after a readiness report is retried
            // through poll.
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return {std::nullopt, "cannot read " + name + ": " + std::strerror(errno)};
        }
        // End of file is trusted only here, after poll, which means a writer opened the pipe and
        // then closed it.
        if (n == 0)
            break;
        content.append(buffer, static_cast<std::size_t>(n));
        if (content.size() > kMaxPlanBytes)
            return {std::nullopt, PlanTooLarge(name)};
    }
    return {std::move(content), {}, true};
}

} // namespace zorbex::cli
