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

#include "author_run.h"

namespace {

namespace fs = std::filesystem;
using zorbex::author_tests::Ran;
using zorbex::author_tests::RunProgram;
using zorbex::author_tests::Slurp;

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

// The disc's titles in the order a player plays them from the start, by
// their numbers on the disc, as dvdunauthor reads the commands of the image's
// IFO files: the first-play chain's jump, then each title's commands after it
// ("jump title N" within its set, "call vmgm menu M" to a VMGM menu's jump)
// until one ends the play ("exit"), ending the list with "stop". "?" marks a
// command this reading does not know; "loop" a title played twice.
std::vector<std::string> PlayOrder(const fs::path& image, const fs::path& work)
{
    const fs::path copy = work / "copy";
    fs::remove_all(copy);
    fs::create_directories(copy / "VIDEO_TS");
    std::istringstream files(RunProgram({"isoinfo", "-f", "-i", image.string()}, work).out);
    for (std::string file; std::getline(files, file);) {
        if (file.rfind("/VIDEO_TS/", 0) != 0 || file.find(';') == std::string::npos)
            continue;
        std::ofstream(copy / file.substr(1, file.find(';') - 1), std::ios::binary)
            << RunProgram({"isoinfo", "-i", image.string(), "-x", file}, work).out;
    }
    const fs::path read = work / "unauthored";
    fs::remove_all(read);
    fs::create_directories(read);
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(read.c_str()) == 0) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execlp("dvdunauthor", "dvdunauthor", copy.c_str(), static_cast<char*>(nullptr));
        }
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    std::string xml = Slurp(read / "dvdauthor.xml");
    xml = std::regex_replace(xml, std::regex(R"(\s+)"), " ");
    const std::size_t firstSet = std::min(xml.find("<titleset>"), xml.size());
    const std::string vmgm = xml.substr(0, firstSet);
    auto all = [](const std::string& text, const std::regex& pattern) {
        std::vector<std::smatch> found;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it)
            found.push_back(*it);
        return found;
    };
    // The disc's titles as (set, title in the set); the VMGM menus' commands;
    // each set's titles' commands after them.
    std::vector<std::pair<int, int>> disc;
    for (const std::smatch& map : all(vmgm, std::regex(R"x(<titlemap titleset="(\d+)" title="(\d+)"/>)x")))
        disc.emplace_back(std::stoi(map[1]), std::stoi(map[2]));
    std::vector<std::string> menus;
    for (const std::smatch& menu : all(vmgm, std::regex(R"(<pgc[^>]*> <pre> (.*?) </pre>)")))
        menus.push_back(menu[1]);
    std::vector<std::vector<std::string>> posts;
    for (std::size_t at = xml.find("<titleset>"); at != std::string::npos; at = xml.find("<titleset>", at + 1)) {
        posts.emplace_back();
        const std::string set = xml.substr(at, xml.find("</titleset>", at) - at);
        for (const std::smatch& pgc : all(set, std::regex(R"(<pgc>(.*?)</pgc>)"))) {
            std::smatch post;
            const std::string body = pgc[1];
            posts.back().push_back(std::regex_search(body, post, std::regex(R"(<post> (.*?) </post>)")) ? post[1].str() : "");
        }
    }
    const std::regex jump(R"(jump title (\d+);)");
    const std::regex call(R"(call vmgm menu (\d+) resume 1;)");
    std::vector<std::string> order;
    std::smatch match;
    std::string fpc = vmgm.substr(std::min(vmgm.find("<fpc>"), vmgm.size()));
    if (!std::regex_search(fpc, match, jump))
        return {"?"};
    std::size_t title = std::stoul(match[1]); // on the disc
    while (order.size() <= disc.size()) {
        if (title < 1 || title > disc.size())
            return order.push_back("?"), order;
        if (std::find(order.begin(), order.end(), std::to_string(title)) != order.end())
            return order.push_back("loop"), order;
        order.push_back(std::to_string(title));
        const auto [set, inSet] = disc[title - 1];
        const std::string& post = posts.at(static_cast<std::size_t>(set) - 1).at(static_cast<std::size_t>(inSet) - 1);
        if (post == "exit;")
            return order.push_back("stop"), order;
        std::size_t next = 0;
        if (std::regex_match(post, match, jump)) {
            const auto same = std::find(disc.begin(), disc.end(), std::pair{set, std::stoi(match[1])});
            next = static_cast<std::size_t>(same - disc.begin()) + 1;
        } else if (std::regex_match(post, match, call) && std::stoul(match[1]) <= menus.size() &&
                   std::regex_match(menus[std::stoul(match[1]) - 1], match, jump))
            next = std::stoul(match[1]);
        title = next;
    }
    return order;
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
    {"hd169", "1280x720", "-f lavfi -i sine=sample_rate=48000 -ac:a 2 -c:a ac3"},
};

struct LayoutCase {
    const char* name;
    std::vector<std::string> plan; // the clips' names, in the plan's order
    std::vector<std::string> titles; // lsdvd's titles, in the disc's order
    std::vector<std::string> played; // the disc's titles as played, then "stop"
    bool sizeGiven = true;           // --size 720x480; else each title's size is chosen for its file
    // The first title's frame as mpv shows it through its DVD path: "853x480,
    // filled" (no black bands above and below); empty: not looked at.
    const char* shown = "";
};

// The first picture mpv shows of the disc's first title, played through its
// DVD path (libdvdnav) as a viewer would: its size as shown, and whether the
// picture reaches its top and bottom lines (a letterboxed one has black
// bands there).
std::string ShownFrame(const fs::path& image, const fs::path& work)
{
    const fs::path shots = work / "shots";
    fs::remove_all(shots);
    fs::create_directories(shots);
    const Ran mpv = RunProgram({"mpv", "--no-config", "--really-quiet", "--ao=null", "--vo=image",
                                "--vo-image-format=png", "--vo-image-outdir=" + shots.string(), "--frames=1",
                                "--dvd-device=" + image.string(), "dvd://0"},
                               work);
    const fs::path png = shots / "00000001.png";
    if (mpv.status != 0 || !fs::exists(png))
        return "no frame: " + mpv.err;
    const std::string size = RunProgram({"identify", "-format", "%wx%h", png.string()}, work).out;
    const int width = std::stoi(size.substr(0, size.find('x')));
    const int height = std::stoi(size.substr(size.find('x') + 1));
    const std::string rgb = RunProgram({"convert", png.string(), "-depth", "8", "rgb:-"}, work).out;
    if (rgb.size() != static_cast<std::size_t>(width) * height * 3)
        return "unreadable frame " + size;
    // A line is black where nearly all its pixels are.
    auto black = [&](int y) {
        int dark = 0;
        for (int x = 0; x < width; ++x) {
            const auto* pixel = reinterpret_cast<const unsigned char*>(rgb.data()) + (static_cast<std::size_t>(y) * width + x) * 3;
            dark += std::max({pixel[0], pixel[1], pixel[2]}) < 40;
        }
        return dark * 10 > width * 9;
    };
    return size + (black(2) || black(height - 3) ? ", black bands" : ", filled");
}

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
// The disc plays the plan's order and stops. The folder's name, accents and
// all, is the volume's.
TEST_P(AuthorDiscLayouts, EachTitleIsStatedAsEncoded)
{
    const LayoutCase& layout = GetParam();
    const fs::path work = clips_ / ("layouts." + std::string(layout.name));
    fs::remove_all(work);
    fs::create_directories(work);
    const fs::path disc = work / "Mon Film été";
    std::vector<std::string> command = {ZORBEX_ESTIMATE_BINARY, "--mode", "cq", "--fit", "20", "--json"};
    if (layout.sizeGiven)
        command.insert(command.end(), {"--size", "720x480"});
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
    EXPECT_EQ(PlayOrder(disc / "dvd.iso", work), layout.played);
    EXPECT_EQ(VolumeId(disc / "dvd.iso", work), "MON_FILM_ETE");
    if (*layout.shown) {
        EXPECT_EQ(ShownFrame(disc / "dvd.iso", work), layout.shown);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Plans, AuthorDiscLayouts,
    testing::Values(LayoutCase{"Mixed",
                               {"stereo43", "surround169-fre", "mono43", "silent43"},
                               {"VTS 01, 4/3, audio xx 2ch", "VTS 02, 16/9 Letterbox, audio fr 6ch",
                                "VTS 03, 4/3, audio xx 1ch", "VTS 04, 4/3, audio none"},
                               {"1", "2", "3", "4", "stop"}},
                    // The disc numbers its titles set by set: the plan's third is the disc's second.
                    LayoutCase{"TwoOfOneLayout",
                               {"stereo43", "surround169-fre", "stereo43"},
                               {"VTS 01, 4/3, audio xx 2ch", "VTS 01, 4/3, audio xx 2ch",
                                "VTS 02, 16/9 Letterbox, audio fr 6ch"},
                               {"1", "3", "2", "stop"}},
                    // An HD film with no --size fills a 16:9 frame at full width.
                    LayoutCase{"HdWithoutSize",
                               {"hd169"},
                               {"VTS 01, 16/9 Letterbox, audio xx 2ch"},
                               {"1", "stop"},
                               false,
                               "853x480, filled"}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

} // namespace
