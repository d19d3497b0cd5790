/*
 * Tells whether a file is still being written: StateOf takes its size and change time from stat,
 * and RefuseWhileBeingWritten polls a recently changed file until it has been quiet for `quiet`,
 * throwing a MediaError worded by StillBeingWritten as soon as that state moves.
 */
#include "media/file_change.h"

#include <sys/stat.h>

#include <cstdio>
#include <thread>

#include "media/media_info.h"

namespace zorbex::media {

namespace {

std::int64_t Nanoseconds(const timespec& time) { return std::int64_t{time.tv_sec} * 1'000'000'000 + time.tv_nsec; }

std::int64_t NanosecondsNow()
{
    timespec now{};
    // The realtime clock is used because stat's change time is on that clock, so the two can be
    // subtracted.
    clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now);
}

} // namespace

std::optional<FileState> StateOf(const std::filesystem::path& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return FileState{status.st_size, Nanoseconds(status.st_mtim)};
}

std::string StillBeingWritten(const FileState& before, const FileState& after)
{
    // 200 bytes holds the longer message even with two 19-digit sizes.
    char text[200];
    if (before.size != after.size)
        std::snprintf(text, sizeof text,
                      "is still being written (its size changed from %lld to %lld bytes while it was read); "
                      "wait until it is finished",
                      static_cast<long long>(before.size), static_cast<long long>(after.size));
    else
        std::snprintf(text, sizeof text,
                      "is still being written (it was changed while it was read); wait until it is finished");
    return text;
}

void RefuseWhileBeingWritten(const std::filesystem::path& path, const FileState& seen, std::chrono::milliseconds quiet)
{
    // For example, the default 1500 ms gives 1,500,000,000 ns.
    const std::int64_t quietNanoseconds = quiet.count() * 1'000'000;
    // Never longer than `quiet` from now, whatever the time of change says
    // (a clock set wrong can put it in the future).
    const auto until = std::chrono::steady_clock::now() + quiet;
    // A file last changed longer than `quiet` ago never enters the loop and is not waited on.
    while (NanosecondsNow() - seen.modifiedNanoseconds < quietNanoseconds &&
           std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const std::optional<FileState> now = StateOf(path);
        // A failed stat yields nothing, which is not taken as a change.
        if (now && *now != seen)
            throw MediaError(path.string() + ": " + StillBeingWritten(seen, *now));
    }
}

} // namespace zorbex::media
