// The video-file probe on arbitrary bytes: whatever a file holds, the probe
// answers or raises MediaError, within its time budget, without a sanitizer
// report. The bytes are given as an in-memory file, read by its /proc name as
// a file on disc would be.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "media/media_info.h"

namespace {

// Short, so that a slow input is reported as one rather than ending the run.
constexpr std::chrono::milliseconds kBudget{2000};

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "probe fuzz: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const int fd = memfd_create("zorbex-probe-fuzz", MFD_CLOEXEC);
    if (fd < 0)
        return 0;
    std::size_t written = 0;
    while (written < size) {
        const ssize_t n = write(fd, data + written, size - written);
        if (n <= 0)
            break;
        written += static_cast<std::size_t>(n);
    }
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    try {
        const zorbex::media::MediaInfo info = zorbex::media::ProbeMedia(path, zorbex::media::ProbeLimits{kBudget});
        // What a probe answers must be a running time a title can have.
        Check(info.durationMicroseconds > 0, "a file was taken with no running time");
        Check(info.durationMicroseconds <= zorbex::media::kMaxTitleSeconds * 1'000'000,
              "a running time beyond any title was taken");
    } catch (const zorbex::media::MediaError& error) {
        const std::string message = error.what();
        Check(message.rfind(path + ": ", 0) == 0, "an error that does not name the file");
    }
    close(fd);
    return 0;
}
