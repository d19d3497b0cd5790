// --author on plans whose titles differ in aspect and audio: the built
// command authors clips of 1.5 s, and lsdvd and isoinfo, not zorbex, read
// what the disc says of each title.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>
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

struct Ran {
    int status = -1;
    std::string out;
    std::string err;
};

Ran RunProgram(const std::vector<std::string>& arguments, const fs::path& work)
{
    const fs::path out = work / "run.out";
    const fs::path err = work / "run.err";
    const pid_t pid = fork();
    if (pid == 0) {
        const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(outFd, 1);
        dup2(errFd, 2);
        std::vector<char*> argv;
        for (const std::string& word : arguments)
            argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), Slurp(out), Slurp(err)};
}

// lsdvd's account of each title of the image, one line a title: its title
// set, aspect (with the display format of a 16:9 one) and audio streams:
// "VTS 02, 16/9 Letterbox, audio fr 6ch".
std::vector<std::string> TitlesOnDisc(const fs::path& image, const fs::path& work)
{
    const std::regex video(R"(VTS: (\d+),.*Aspect ratio: ([0-9/]+),.*DF: (\S+))");
    const std::regex audio(R"(Audio: \d+, Language: (\S+) .*Channels: (\d+),)");
    std::vector<std::string> titles;
    std::istringstream lines(RunProgram({"lsdvd", "-x", image.string()}, work).out);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (line.rfind("Title: ", 0) == 0)
            titles.emplace_back();
        else if (titles.empty())
            continue;
        else if (std::regex_search(line, match, video))
            titles.back() = "VTS " + match[1].str() + ", " + match[2].str() +
                            (match[2] == "16/9" ? " " + match[3].str() : "") + ", audio";
        else if (std::regex_search(line, match, audio))
            titles.back() += " " + match[1].str() + " " + match[2].str() + "ch";
    }
    for (std::string& title : titles)
        if (title.ends_with(", audio"))
            title += " none";
    return titles;
}

std::string VolumeId(const fs::path& image, const fs::path& work)
{
    std::istringstream lines(RunProgram({"isoinfo", "-d", "-i", image.string()}, work).out);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("Volume id: ", 0) == 0)
            return line.substr(11);
    return "";
}

// The clips, each 1.5 s of testsrc2 at 29.97 fps: the picture's shape and
// the audio tracks as ffmpeg arguments after the picture's input.
struct Clip {
    const char* name;
    const char* size;  // square pixels: 640x480 is 4:3, 854x480 16:9
    const char* audio; // empty: none
};
const Clip kClips[] = {
    {"stereo43", "640x480", "-f lavfi -i sine=sample_rate=48000 -ac:a 2 -c:a ac3"},
    {"surround169-fre", "854x480",
     "-f lavfi -i sine=sample_rate=48000 -ac:a 6 -c:a ac3 -metadata:s:a:0 language=fre"},
    {"mono43", "640x480", "-f lavfi -i sine=sample_rate=48000 -ac:a 1 -c:a ac3"},
    {"silent43", "640x480", ""},
};

struct LayoutCase {
    const char* name;
    std::vector<std::string> plan; // the clips' names, in the plan's order
    std::vector<std::string> titles; // lsdvd's titles, in the disc's order
};

class AuthorDiscLayouts : public testing::TestWithParam<LayoutCase> {
protected:
    static void SetUpTestSuite()
    {
        clips_ = ZORBEX_AUTHOR_CLIPS;
        fs::create_directories(clips_);
        for (const Clip& clip : kClips) {
            if (fs::exists(ClipPath(clip.name)))
                continue;
            const fs::path part = clips_ / (std::string(clip.name) + ".part.mkv");
            const std::string command = std::string("ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=") +
                                        clip.size + ":rate=30000/1001 " + (*clip.audio ? clip.audio : "-an") +
                                        " -t 1.5 -c:v mpeg2video -q:v 4 '" + part.string() + "'";
            ASSERT_EQ(std::system(command.c_str()), 0) << command;
            fs::rename(part, ClipPath(clip.name));
        }
    }

    static fs::path ClipPath(const std::string& name) { return clips_ / ("layout-" + name + "-1.5s.mkv"); }

    static inline fs::path clips_;
};

// Each layout in a title set of its own, the titles of one layout in one:
// the IFO states each title's own aspect and audio streams, and dvdauthor,
// which warns of any title whose stream differs from its set, says nothing.
// The folder's name, accents and all, is the volume's.
TEST_P(AuthorDiscLayouts, EachTitleIsStatedAsEncoded)
{
    const LayoutCase& layout = GetParam();
    const fs::path work = clips_ / ("layouts." + std::string(layout.name));
    fs::remove_all(work);
    fs::create_directories(work);
    const fs::path disc = work / "Mon Film été";
    std::vector<std::string> command = {ZORBEX_ESTIMATE_BINARY, "--mode", "cq", "--size", "720x480", "--fit", "20",
                                        "--json"};
    for (const std::string& clip : layout.plan)
        command.insert(command.end(), {"--plan", ClipPath(clip).string()});
    command.insert(command.end(), {"--author", disc.string()});
    const Ran run = RunProgram(command, work);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(nlohmann::json::parse(run.out)["disc"]["dvdauthorWarnings"], 0) << run.out;
    const std::string log = Slurp(disc / "dvdauthor.log");
    EXPECT_NE(log.find("INFO: dvdauthor creating table of contents"), std::string::npos) << log;
    EXPECT_EQ(log.find("WARN"), std::string::npos) << log;
    EXPECT_EQ(TitlesOnDisc(disc / "dvd.iso", work), layout.titles);
    EXPECT_EQ(VolumeId(disc / "dvd.iso", work), "MON_FILM_ETE");
}

INSTANTIATE_TEST_SUITE_P(
    Plans, AuthorDiscLayouts,
    testing::Values(LayoutCase{"Mixed",
                               {"stereo43", "surround169-fre", "mono43", "silent43"},
                               {"VTS 01, 4/3, audio xx 2ch", "VTS 02, 16/9 Letterbox, audio fr 6ch",
                                "VTS 03, 4/3, audio xx 1ch", "VTS 04, 4/3, audio none"}},
                    // The disc numbers its titles set by set: the plan's third is the disc's second.
                    LayoutCase{"TwoOfOneLayout",
                               {"stereo43", "surround169-fre", "stereo43"},
                               {"VTS 01, 4/3, audio xx 2ch", "VTS 01, 4/3, audio xx 2ch",
                                "VTS 02, 16/9 Letterbox, audio fr 6ch"}}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

} // namespace
