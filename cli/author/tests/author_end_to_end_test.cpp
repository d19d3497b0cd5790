#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

struct Ran {
    int status = -1;
    std::string out;
    std::string err;
};

std::string Slurp(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Runs a program with an argument vector; `path` replaces PATH when given.
// With `stopWhen`, SIGINT is sent as soon as that file exists.
Ran RunProgram(const std::vector<std::string>& arguments, const fs::path& work, const std::string& path = "",
               const fs::path& stopWhen = {})
{
    const fs::path out = work / "run.out";
    const fs::path err = work / "run.err";
    const pid_t pid = fork();
    if (pid == 0) {
        const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(outFd, 1);
        dup2(errFd, 2);
        if (!path.empty())
            setenv("PATH", path.c_str(), 1);
        std::vector<char*> argv;
        for (const std::string& word : arguments)
            argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    bool signalled = false;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (!stopWhen.empty() && !signalled && fs::exists(stopWhen)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300)); // well into the next encode
            kill(pid, SIGINT);
            signalled = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), Slurp(out), Slurp(err)};
}

// What isoinfo, not zorbex, reads from the image: the number of titles in
// VIDEO_TS.IFO's title table and the bytes of the title set's VOBs.
struct ImageContent {
    int titles = -1;
    std::int64_t vobBytes = 0;
};

ImageContent ReadImage(const fs::path& image, const fs::path& work)
{
    ImageContent content;
    const fs::path ifo = work / "VIDEO_TS.IFO";
    const std::string extract =
        "isoinfo -i '" + image.string() + "' -x '/VIDEO_TS/VIDEO_TS.IFO;1' > '" + ifo.string() + "'";
    if (std::system(extract.c_str()) != 0)
        return content;
    const std::string bytes = Slurp(ifo);
    auto be = [&](std::size_t at, int size) {
        std::int64_t value = 0;
        for (int i = 0; i < size; ++i)
            value = value * 256 + static_cast<unsigned char>(bytes.at(at + static_cast<std::size_t>(i)));
        return value;
    };
    if (bytes.size() >= 0xC8) {
        const std::size_t table = static_cast<std::size_t>(be(0xC4, 4)) * 2048;
        if (bytes.size() >= table + 2)
            content.titles = static_cast<int>(be(table, 2));
    }
    const fs::path listing = work / "listing";
    std::system(("isoinfo -i '" + image.string() + "' -l > '" + listing.string() + "'").c_str());
    std::istringstream lines(Slurp(listing));
    for (std::string line; std::getline(lines, line);) {
        if (line.find("VTS_01_") == std::string::npos || line.find(".VOB") == std::string::npos)
            continue;
        std::istringstream fields(line);
        std::string field;
        for (int i = 0; i < 5; ++i)
            fields >> field;
        content.vobBytes += std::stoll(field);
    }
    return content;
}

// Clips of 61 s at 352x240, 29.97 fps, with a 48 kHz tone (a minute or more,
// so that the estimate takes their own running time): pictures that ffmpeg
// encodes within about 1 % of the plan (mandelbrot), far above it in one
// pass (noise of random pixels: 1.086 at 4620 kbit/s), and far below it
// (testsrc2, colour bars: simple pictures that reach the finest quantiser
// before they reach the rate).
class AuthorEndToEnd : public testing::Test {
protected:
    // Made once into the build folder and kept: later runs of the tests start at once.
    static void SetUpTestSuite()
    {
        clips_ = ZORBEX_AUTHOR_CLIPS;
        fs::create_directories(clips_);
        const std::vector<std::pair<std::string, std::string>> sources = {
            {"noise", "nullsrc=size=352x240:rate=30000/1001,geq=lum='random(1)*255':cb=128:cr=128"},
            {"mandelbrot", "mandelbrot=size=352x240:rate=30000/1001"},
            {"testsrc2", "testsrc2=size=352x240:rate=30000/1001"},
            {"smptebars", "smptebars=size=352x240:rate=30000/1001"},
        };
        for (const auto& [name, source] : sources) {
            const fs::path clip = clips_ / (name + ".mkv");
            if (fs::exists(clip))
                continue;
            const fs::path part = clips_ / (name + ".part.mkv");
            const std::string command = "ffmpeg -nostdin -v error -y -f lavfi -i \"" + source +
                                        "\" -f lavfi -i sine=sample_rate=48000 -t 61 -c:v mpeg2video -q:v 4 -c:a ac3 '" +
                                        part.string() + "'";
            ASSERT_EQ(std::system(command.c_str()), 0) << command;
            fs::rename(part, clip);
        }
    }

    void SetUp() override
    {
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "." + test->name();
        std::replace(name.begin(), name.end(), '/', '.');
        work_ = clips_ / name;
        fs::remove_all(work_);
        fs::create_directories(work_);
    }

    std::vector<std::string> Command(const std::vector<std::string>& clips, const std::string& fit,
                                     const std::string& mode = "cq") const
    {
        std::vector<std::string> words = {ZORBEX_ESTIMATE_BINARY, "--mode", mode, "--plan"};
        for (const std::string& clip : clips)
            words.push_back((clips_ / (clip + ".mkv")).string());
        words.insert(words.end(), {"--size", "352x240", "--fit", fit, "--json", "--author", (work_ / "disc").string()});
        return words;
    }

    // Every image checked the same way: not over the target, and every title
    // in it as dvdauthor wrote it.
    void ExpectImageFits(const nlohmann::json& answer, std::size_t titles, std::int64_t fitBytes)
    {
        const fs::path image = work_ / "disc" / "dvd.iso";
        ASSERT_TRUE(fs::exists(image));
        EXPECT_LT(static_cast<std::int64_t>(fs::file_size(image)), fitBytes);
        const ImageContent content = ReadImage(image, work_);
        EXPECT_EQ(content.titles, static_cast<int>(titles));
        std::int64_t encoded = 0;
        for (const auto& title : answer["titles"])
            encoded += title["realBytes"].get<std::int64_t>();
        EXPECT_EQ(content.vobBytes, encoded) << "dvdauthor left out part of a title";
        EXPECT_EQ(answer["disc"]["imageBytes"].get<std::int64_t>(), static_cast<std::int64_t>(fs::file_size(image)));
    }

    static inline fs::path clips_;
    fs::path work_;
};

TEST_F(AuthorEndToEnd, TitlesAfterAnOvershootAreRefittedToTheSpaceLeft)
{
    const Ran run = RunProgram(Command({"noise", "mandelbrot", "smptebars"}, "110", "cbr"), work_);
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json answer = nlohmann::json::parse(run.out);
    const auto& titles = answer["titles"];
    EXPECT_GT(titles[0]["realBytes"].get<std::int64_t>(), titles[0]["plannedBytes"].get<std::int64_t>())
        << "noise is expected to come out above its plan in one pass";
    EXPECT_EQ(titles[0]["plannedRate"], answer["firstRate"]);
    EXPECT_LT(titles[1]["plannedRate"].get<int>(), answer["firstRate"].get<int>());
    ExpectImageFits(answer, 3, 110LL * 1048576);
}

// Random pixels in one pass have a floor near 5.4 Mbit/s at 352x240: below
// it every encode comes out at the same size, so the last title is encoded
// again at falling rates, three times, and then the run ends without an image.
TEST_F(AuthorEndToEnd, ALastTitleThatStaysTooLargeIsEncodedAgainThreeTimesThenNoImage)
{
    const Ran run = RunProgram(Command({"mandelbrot", "noise"}, "75", "cbr"), work_);
    EXPECT_EQ(run.status, 1);
    const nlohmann::json answer = nlohmann::json::parse(run.out);
    ASSERT_EQ(answer["titles"].size(), 2u) << run.out;
    const auto& tries = answer["titles"][1]["tries"];
    ASSERT_EQ(tries.size(), 4u) << run.out;
    for (std::size_t i = 1; i < tries.size(); ++i)
        EXPECT_LT(tries[i]["bitRate"].get<int>(), tries[i - 1]["bitRate"].get<int>());
    EXPECT_EQ(answer["error"].get<std::string>().rfind("the target cannot be met: title 2 came out at ", 0), 0u)
        << answer["error"];
    EXPECT_FALSE(fs::exists(work_ / "disc" / "dvd.iso"));
}

TEST_F(AuthorEndToEnd, AStoppedRunLeavesNoPartialTitleAndTheSameCommandContinues)
{
    const std::vector<std::string> command = Command({"testsrc2", "smptebars"}, "60");
    const Ran stopped = RunProgram(command, work_, "", work_ / "disc" / "title-01.mpg");
    EXPECT_EQ(stopped.status, 130) << stopped.err;
    EXPECT_NE(stopped.out.find("\"error\":\"stopped by SIGINT"), std::string::npos) << stopped.out;
    for (const auto& entry : fs::directory_iterator(work_ / "disc")) {
        const std::string name = entry.path().filename().string();
        EXPECT_NE(name, "title-02.mpg");
        EXPECT_NE(name, "dvd.iso");
        EXPECT_EQ(name.find(".part"), std::string::npos) << name;
    }

    const Ran resumed = RunProgram(command, work_);
    ASSERT_EQ(resumed.status, 0) << resumed.err;
    const nlohmann::json answer = nlohmann::json::parse(resumed.out);
    EXPECT_EQ(answer["titles"][0]["reused"], true);
    EXPECT_EQ(answer["titles"][1]["reused"], false);
    ExpectImageFits(answer, 2, 60LL * 1048576);
}

struct RefusedCase {
    const char* name;
    std::vector<std::string> clips;
    const char* fit;
    bool emptyPath;
    const char* message;
};

class AuthorRefuses : public AuthorEndToEnd, public testing::WithParamInterface<RefusedCase> {};

TEST_P(AuthorRefuses, BeforeAnyEncodeAndWithoutAnImage)
{
    const RefusedCase& refused = GetParam();
    const Ran run = RunProgram(Command(refused.clips, refused.fit), work_,
                               refused.emptyPath ? (work_ / "empty").string() : "");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find(refused.message), std::string::npos) << run.out;
    EXPECT_FALSE(fs::exists(work_ / "disc" / "title-01.mpg"));
    EXPECT_FALSE(fs::exists(work_ / "disc" / "dvd.iso"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AuthorRefuses,
    testing::Values(
        RefusedCase{"MissingTools", {"smptebars"}, "60", true,
                    "--author needs ffmpeg, ffprobe, dvdauthor, genisoimage, not found on PATH; install the Debian "
                    "packages dvdauthor ffmpeg genisoimage (apt-get install dvdauthor ffmpeg genisoimage)"},
        RefusedCase{"TargetThatCannotBeMet", {"smptebars", "testsrc2"}, "2", false,
                    "the target cannot be met: the titles take more than the 1077375 bytes left for them even at 1 kbit/s"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

} // namespace
