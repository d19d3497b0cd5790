// Files above the size that is always read whole, in each container: the
// built command must print the running time that ffprobe reads, and learn it
// from the two ends of the file, not by reading the file through.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// What one run of a program wrote, and the bytes it read by the kernel's
// count (rchar of /proc/PID/io, every read and pread, whatever the cache).
struct Measured {
    int status = -1;
    std::string out;
    std::int64_t bytesRead = -1;
};

std::int64_t ReadCharacters(pid_t pid)
{
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    for (std::string key; io >> key;) {
        std::int64_t value = 0;
        io >> value;
        if (key == "rchar:")
            return value;
    }
    return -1;
}

Measured RunMeasured(const std::vector<std::string>& arguments, const fs::path& out)
{
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, STDOUT_FILENO);
        std::vector<char*> argv;
        for (const std::string& word : arguments)
            argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    Measured measured;
    // The child is left a zombie until its counters are read.
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) == 0)
        measured.bytesRead = ReadCharacters(pid);
    int status = 0;
    waitpid(pid, &status, 0);
    measured.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    measured.out = Slurp(out);
    return measured;
}

bool Shell(const std::string& command) { return std::system(command.c_str()) == 0; }

// ffprobe's running time of the file, in seconds.
double FfprobeSeconds(const fs::path& file)
{
    const std::string command = "ffprobe -v error -show_entries format=duration -of csv=p=0 '" + file.string() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return -1;
    double seconds = -1;
    if (std::fscanf(pipe, "%lf", &seconds) != 1)
        seconds = -1;
    pclose(pipe);
    return seconds;
}

struct LargeFile {
    const char* name;
    const char* extension;
    std::int64_t mostBytesRead; // far below the file's 300 MB
};

class LargeFileProbe : public testing::TestWithParam<LargeFile> {
public:
    // A clip of 4 s of 720p H.264 at 20 Mbit/s with AC-3, copied 40 times
    // over into each container: 160 s, 300 MB, above the 256 MiB that are
    // always read whole. Made once for the rows, removed after them.
    static void SetUpTestSuite()
    {
        folder_ = fs::temp_directory_path() / ("zorbex-large-" + std::to_string(getpid()));
        fs::create_directories(folder_);
        const fs::path clip = folder_ / "clip.ts";
        ASSERT_TRUE(Shell("ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=1280x720:rate=24:duration=4 "
                        "-f lavfi -i sine=sample_rate=48000:duration=4 -c:v libx264 -preset ultrafast -b:v 20M "
                        "-maxrate 20M -bufsize 4M -g 48 -c:a ac3 '" + clip.string() + "'"));
        for (const char* extension : {"mkv", "mp4", "avi", "ts"})
            ASSERT_TRUE(Shell("ffmpeg -nostdin -v error -y -stream_loop 39 -i '" + clip.string() + "' -c copy '" +
                            (folder_ / (std::string("film.") + extension)).string() + "'"));
    }
    static void TearDownTestSuite() { fs::remove_all(folder_); }

protected:
    static fs::path folder_;
};

fs::path LargeFileProbe::folder_;

TEST_P(LargeFileProbe, PrintsFfprobesRunningTimeReadingAFractionOfTheFile)
{
    const LargeFile& row = GetParam();
    const fs::path film = folder_ / (std::string("film.") + row.extension);
    const std::int64_t size = static_cast<std::int64_t>(fs::file_size(film));
    ASSERT_GT(size, 256LL << 20);
    const double seconds = FfprobeSeconds(film);
    ASSERT_GT(seconds, 150);

    const Measured run = RunMeasured({ZORBEX_ESTIMATE_BINARY, "--input", film.string(), "--json"},
                                     folder_ / (std::string(row.name) + ".out"));
    ASSERT_EQ(run.status, 0) << run.out;
    const nlohmann::json answer = nlohmann::json::parse(run.out);
    // The program rounds up to whole seconds: never less than the film runs.
    const auto whole = static_cast<std::int64_t>(std::ceil(seconds));
    EXPECT_EQ(answer["input"]["minutes"], whole / 60) << "ffprobe: " << seconds << " s";
    EXPECT_EQ(answer["input"]["seconds"], whole % 60) << "ffprobe: " << seconds << " s";
    ASSERT_GE(run.bytesRead, 0);
    EXPECT_LT(run.bytesRead, row.mostBytesRead) << "of " << size << " bytes";
}

// Matroska, MP4 and AVI by their indexes: about 20 MB, the first 16 MB and
// the last pictures. A transport stream is sampled across the file, a
// picture at each megabyte.
INSTANTIATE_TEST_SUITE_P(Containers, LargeFileProbe,
                         testing::Values(LargeFile{"Matroska", "mkv", 40'000'000}, LargeFile{"Mp4", "mp4", 40'000'000},
                                         LargeFile{"Avi", "avi", 40'000'000},
                                         LargeFile{"TransportStream", "ts", 100'000'000}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
