// Times the reading of a DVD-size program stream of joined VOB files:
//   zorbex_bench_joined_vob [FOLDER]   (default /tmp)
// Encodes one 22 s DVD segment with ffmpeg, joins 281 copies of it (4.4 GB,
// 280 stamp resets) in FOLDER, reads the file twice (the second from the page
// cache) and prints the time taken and the running time found against 281
// times the segment's own. The file is removed at the end.
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "media/media_info.h"

namespace fs = std::filesystem;
using zorbex::media::ProbeMedia;

extern char** environ;

namespace {

// Runs a program found on PATH with `arguments`, without a shell; its status.
int RunProgram(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

int main(int argc, char** argv)
{
    const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::path("/tmp");
    const fs::path segment = folder / "zorbex-bench-segment.mpg";
    const fs::path joined = folder / "zorbex-bench-joined.mpg";
    constexpr int kCopies = 281;
    const std::vector<std::string> encode = {
        "ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
        "testsrc=size=720x480:rate=30000/1001:duration=22", "-f", "lavfi", "-i", "sine=sample_rate=48000:duration=22",
        "-vf", "noise=alls=30:allf=t", "-target", "ntsc-dvd", "-b:v", "5200k", segment.string()};
    if (RunProgram(encode) != 0) {
        std::fprintf(stderr, "ffmpeg could not make %s\n", segment.c_str());
        return 1;
    }
    {
        std::ifstream in(segment, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        std::ofstream out(joined, std::ios::binary);
        for (int i = 0; i < kCopies; ++i)
            out << bytes;
    }
    const double one = ProbeMedia(segment).durationMicroseconds / 1e6;
    std::printf("%s: %.2f GB, %d segments of %.3f s: %.3f s expected\n", joined.c_str(),
                static_cast<double>(fs::file_size(joined)) / 1e9, kCopies, one, one * kCopies);
    for (const char* pass : {"first read", "from the page cache"}) {
        const auto start = std::chrono::steady_clock::now();
        const double seconds = ProbeMedia(joined).durationMicroseconds / 1e6;
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%s: %.3f s found (%+.3f s) in %.2f s\n", pass, seconds, seconds - one * kCopies, took);
    }
    fs::remove(joined);
    fs::remove(segment);
    return 0;
}
