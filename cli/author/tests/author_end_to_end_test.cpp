#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "author_run.h"

namespace {

namespace fs = std::filesystem;
using zorbex::author_tests::Ran;
using zorbex::author_tests::Slurp;
using zorbex::author_tests::Start;
using zorbex::author_tests::StatusOf;

// Runs a program with an argument vector; `path` replaces PATH when given.
// With `stopWhen`, SIGINT is sent as soon as that file exists.
Ran RunProgram(const std::vector<std::string>& arguments, const fs::path& work, const std::string& path = "",
               const fs::path& stopWhen = {})
{
    const fs::path out = work / "run.out";
    const fs::path err = work / "run.err";
    const pid_t pid = Start(arguments, out, err, path);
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
    return {StatusOf(status), Slurp(out), Slurp(err)};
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
    const Ran extract = RunProgram({"isoinfo", "-i", image.string(), "-x", "/VIDEO_TS/VIDEO_TS.IFO;1"}, work);
    if (extract.status != 0)
        return content;
    const std::string& bytes = extract.out;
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
    std::istringstream lines(RunProgram({"isoinfo", "-i", image.string(), "-l"}, work).out);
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

// Which encodes miss their rate, and how: see PathWithEncoderThatMisses.
struct MissedRate {
    const char* outputs; // a shell pattern matched against ffmpeg's last word
    int percent;
    int floorKbits;
};

// Clips of 20 s at 352x240, 29.97 fps, with a 48 kHz tone: pictures that
// ffmpeg encodes within about 1 % of the plan (mandelbrot, and all of them
// in CBR), and far below it in CQ (testsrc2, colour bars: simple pictures
// that reach the finest quantiser before they reach the rate).
class AuthorEndToEnd : public testing::Test {
protected:
    // Made once into the build folder and kept: later runs of the tests start at once.
    static void SetUpTestSuite()
    {
        clips_ = ZORBEX_AUTHOR_CLIPS;
        fs::create_directories(clips_);
        const std::vector<std::pair<std::string, std::string>> sources = {
            {"mandelbrot", "mandelbrot=size=352x240:rate=30000/1001"},
            {"testsrc2", "testsrc2=size=352x240:rate=30000/1001"},
            {"smptebars", "smptebars=size=352x240:rate=30000/1001"},
        };
        for (const auto& [name, source] : sources) {
            const fs::path clip = ClipPath(name);
            if (fs::exists(clip))
                continue;
            const fs::path part = clips_ / (name + ".part.mkv");
            const std::string command = "ffmpeg -nostdin -v error -y -f lavfi -i \"" + source +
                                        "\" -f lavfi -i sine=sample_rate=48000 -t 20 -c:v mpeg2video -q:v 4 -c:a ac3 '" +
                                        part.string() + "'";
            ASSERT_EQ(std::system(command.c_str()), 0) << command;
            fs::rename(part, clip);
        }
    }

    // The length is in the name: clips of another length, kept in a build
    // folder by an older version of these tests, are made again.
    static fs::path ClipPath(const std::string& name) { return clips_ / (name + "-20s.mkv"); }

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
            words.push_back(ClipPath(clip).string());
        words.insert(words.end(), {"--size", "352x240", "--fit", fit, "--json", "--author", Disc().string()});
        return words;
    }

    // Every image checked the same way: not over the target, and every title
    // in it as dvdauthor wrote it.
    void ExpectImageFits(const nlohmann::json& answer, std::size_t titles, std::int64_t fitBytes)
    {
        const fs::path image = Disc() / "dvd.iso";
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

    // A PATH whose ffmpeg is an encoder that misses its video rate: for the
    // outputs that match `missed.outputs` it runs the real ffmpeg with the
    // video rates it was given times `missed.percent` / 100, and never below
    // `missed.floorKbits`, so that those titles really come out larger than
    // planned and are still DVD streams. Every other output is left alone.
    std::string PathWithEncoderThatMisses(const MissedRate& missed) const
    {
        const fs::path bin = work_ / "bin";
        fs::create_directories(bin);
        std::ofstream script(bin / "ffmpeg");
        script << "#!/bin/sh\noutputs='" << missed.outputs << "' percent=" << missed.percent
               << " floor=" << missed.floorKbits << "\n"
               << R"(for output; do :; done
case $output in
$outputs) ;;
*) exec /usr/bin/ffmpeg "$@" ;;
esac
rate=
for word; do
    shift
    if [ -n "$rate" ]; then
        kbits=$(( ${word%k} * percent / 100 ))
        [ "$kbits" -ge "$floor" ] || kbits=$floor
        word=${kbits}k
    fi
    case $word in -b:v | -maxrate:v | -minrate:v) rate=1 ;; *) rate= ;; esac
    set -- "$@" "$word"
done
exec /usr/bin/ffmpeg "$@"
)";
        script.close();
        fs::permissions(bin / "ffmpeg", fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        return bin.string() + ":" + (path ? path : "/usr/bin:/bin");
    }

    // The authoring folder's name holds a line break, a tab and the
    // characters XML escapes: no name a user gives may break dvdauthor's run.
    fs::path Disc() const { return work_ / "disc\n<&>\t'\""; }

    static inline fs::path clips_;
    fs::path work_;
};

struct RefitCase {
    const char* name;
    std::vector<std::string> clips;
    const char* mode;
    const char* fit;
    std::optional<MissedRate> missed;
    // What the first title really took of its plan, and the second title's
    // re-fitted rate over the rate the plan began with.
    double firstRealPerPlannedLow, firstRealPerPlannedHigh;
    double secondRateRatioLow, secondRateRatioHigh;
};

class AuthorRefits : public AuthorEndToEnd, public testing::WithParamInterface<RefitCase> {};

// After each title the rest share the space that is really left, downward
// after an overshoot and upward after an undershoot.
TEST_P(AuthorRefits, TheTitlesAfterTheFirstToTheSpaceItLeft)
{
    const RefitCase& refit = GetParam();
    const std::string path = refit.missed ? PathWithEncoderThatMisses(*refit.missed) : "";
    const Ran run = RunProgram(Command(refit.clips, refit.fit, refit.mode), work_, path);
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json answer = nlohmann::json::parse(run.out);
    const auto& titles = answer["titles"];
    ASSERT_EQ(titles.size(), refit.clips.size()) << run.out;
    EXPECT_EQ(titles[0]["plannedRate"], answer["firstRate"]);
    EXPECT_EQ(titles[0]["tries"].size(), 1u) << "the rest still fit: no re-encode";
    const double realPerPlanned = titles[0]["realPerPlanned"].get<double>();
    EXPECT_GE(realPerPlanned, refit.firstRealPerPlannedLow);
    EXPECT_LE(realPerPlanned, refit.firstRealPerPlannedHigh);
    const double rateRatio = titles[1]["plannedRate"].get<double>() / answer["firstRate"].get<double>();
    EXPECT_GE(rateRatio, refit.secondRateRatioLow) << run.out;
    EXPECT_LE(rateRatio, refit.secondRateRatioHigh) << run.out;
    ExpectImageFits(answer, refit.clips.size(), std::stoll(refit.fit) * 1048576);
}

// Overshoot: three titles of 20 s and the first at 1.3 times its rates; the
// other two share the 3 - 1.29 shares left, 0.85 each (a little less for
// the video, beside the audio's fixed rate).
// Undershoot: colour bars encoded at a tenth of their CBR rates take about
// 0.18 of their plan beside the audio's fixed rate; mandelbrot after them
// gets the 2 - 0.18 shares left, about 1.9 times the rate. (In CQ the titles'
// averages are allocated by what each needs, so that simple pictures no
// longer fall far below their plan.)
INSTANTIATE_TEST_SUITE_P(
    Cases, AuthorRefits,
    testing::Values(RefitCase{"Overshoot", {"mandelbrot", "testsrc2", "smptebars"}, "cbr", "40",
                              MissedRate{"*/zorbex-work-*/title-01.mpg", 130, 0}, 1.25, 1.33, 0.82, 0.87},
                    RefitCase{"Undershoot", {"smptebars", "mandelbrot"}, "cbr", "14",
                              MissedRate{"*/zorbex-work-*/title-01.mpg", 10, 0}, 0.1, 0.2, 1.8, 2.2}),
    [](const testing::TestParamInfo<RefitCase>& info) { return info.param.name; });

// The video's average as ffprobe reads it from a title: its video packets'
// bytes over the title's running time, in kbit/s.
double ProbedVideoKbits(const fs::path& title, const fs::path& work)
{
    const Ran packets = RunProgram({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries", "packet=size",
                                    "-of", "csv=p=0", title.string()},
                                   work);
    const Ran duration = RunProgram(
        {"ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", title.string()}, work);
    std::istringstream sizes(packets.out);
    double bytes = 0;
    for (std::string size; std::getline(sizes, size);)
        bytes += std::stod(size);
    return bytes * 8 / 1000 / std::stod(duration.out);
}

// The SSIM of a title against its 352x240 clip, measured here: the clip
// letterboxed as the answer's picture note says ("352x218 picture, 10 black
// lines above and 12 below"), its frames taken at 29.97 fps from time 0 as
// the encode's -r takes them (the clip's first frame is at 0.005 s, the
// title's at 0.533: paired from their first frames instead, a 6 s mandelbrot
// title gave 0.9687 where it gives 0.9935 so).
double MeasuredSsim(const fs::path& title, const fs::path& clip, const fs::path& work)
{
    const Ran ran = RunProgram({"ffmpeg", "-nostdin", "-hide_banner", "-nostats", "-i", title.string(), "-i",
                                clip.string(), "-filter_complex",
                                "[1:v]scale=352:218,pad=352:240:0:10,fps=30000/1001:start_time=0,setsar=1,"
                                "setpts=PTS-STARTPTS[r];"
                                "[0:v]setsar=1,setpts=PTS-STARTPTS[e];[e][r]ssim",
                                "-f", "null", "-"},
                               work);
    const std::size_t all = ran.err.rfind("All:");
    return all == std::string::npos ? -1 : std::stod(ran.err.substr(all + 4));
}

// CQ: the colour bars need far less than mandelbrot and get it; each title
// is one pass whose average stays below its maximum, so ffmpeg's logs hold
// neither "impossible bitrate constraints" (an average equal to the maximum
// with a lower minimum) nor an "rc buffer underflow".
TEST_F(AuthorEndToEnd, CqAllocatesByNeedAndItsEncodesLogNoRateTrouble)
{
    std::vector<std::string> command = Command({"smptebars", "mandelbrot"}, "14", "cq");
    command.push_back("--measure-quality");
    const Ran run = RunProgram(command, work_);
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json answer = nlohmann::json::parse(run.out);
    const auto& titles = answer["titles"];
    ASSERT_EQ(titles.size(), 2u) << run.out;
    EXPECT_LT(titles[0]["plannedRate"].get<int>() * 4, titles[1]["plannedRate"].get<int>()) << run.out;
    // The real rate the answer states is the video's as ffprobe reads it.
    for (std::size_t i = 0; i < titles.size(); ++i) {
        const double probed = ProbedVideoKbits(Disc() / ("title-0" + std::to_string(i + 1) + ".mpg"), work_);
        EXPECT_NEAR(titles[i]["realRate"].get<double>(), probed, probed * 0.03) << run.out;
        const fs::path title = Disc() / ("title-0" + std::to_string(i + 1) + ".mpg");
        const double ssim = MeasuredSsim(title, ClipPath(i == 0 ? "smptebars" : "mandelbrot"), work_);
        EXPECT_NEAR(titles[i]["ssim"].get<double>(), ssim, 0.002) << run.out;
    }
    for (const char* log : {"title-01.mpg.log", "title-02.mpg.log"}) {
        const std::string text = Slurp(Disc() / log);
        EXPECT_EQ(text.find("impossible bitrate constraints"), std::string::npos) << log;
        EXPECT_EQ(text.find("rc buffer underflow"), std::string::npos) << log;
    }
    ExpectImageFits(answer, 2, 14 * 1048576);
}

// dvdauthor and the file system taking 1 MiB more than planned (here a
// dvdauthor that leaves a file of 1 MiB beside VIDEO_TS, which the image
// holds): the first image comes out over the disc, the last title is
// encoded again to leave that room, and the second image fits.
TEST_F(AuthorEndToEnd, AnImageOverTheDiscHasItsLastTitleEncodedAgainToFit)
{
    const fs::path bin = work_ / "bin";
    fs::create_directories(bin);
    std::ofstream(bin / "dvdauthor") << "#!/bin/sh\n/usr/bin/dvdauthor \"$@\" || exit\n"
                                        "head -c 1048576 /dev/urandom > dvd/EXTRA.BIN\n";
    fs::permissions(bin / "dvdauthor", fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    const Ran run = RunProgram(Command({"mandelbrot", "testsrc2"}, "14", "cbr"), work_,
                               bin.string() + ":" + (path ? path : "/usr/bin:/bin"));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("the image came out at "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("; encoding title 2 again at "), std::string::npos) << run.err;
    const nlohmann::json answer = nlohmann::json::parse(run.out);
    ASSERT_EQ(answer["titles"].size(), 2u) << run.out;
    EXPECT_EQ(answer["titles"][0]["tries"].size(), 1u) << run.out;
    // The last encode about 1 MiB less than the one before it (of 6.5 MiB),
    // less what the titles had left of their budget.
    const auto& tries = answer["titles"][1]["tries"];
    ASSERT_GE(tries.size(), 2u) << run.out;
    const std::int64_t before = tries[tries.size() - 2]["bytes"].get<std::int64_t>();
    const std::int64_t last = tries.back()["bytes"].get<std::int64_t>();
    EXPECT_GT(before - last, 800000) << run.out;
    EXPECT_LT(before - last, 1048576 + 400000) << run.out;
    ExpectImageFits(answer, 2, 14 * 1048576);
}

// An encoder that cannot go below 7000 kbit/s for the last title (as random
// pixels in one pass cannot): each re-encode asks for less and gets the same
// size, so after three re-encodes the run ends without an image.
TEST_F(AuthorEndToEnd, ALastTitleThatStaysTooLargeIsEncodedAgainThreeTimesThenNoImage)
{
    const std::string path = PathWithEncoderThatMisses({"*/zorbex-work-*/title-02.mpg", 100, 7000});
    const Ran run = RunProgram(Command({"mandelbrot", "testsrc2"}, "27", "cbr"), work_, path);
    EXPECT_EQ(run.status, 1);
    const nlohmann::json answer = nlohmann::json::parse(run.out);
    ASSERT_EQ(answer["titles"].size(), 2u) << run.out;
    EXPECT_EQ(answer["titles"][0]["tries"].size(), 1u) << run.out;
    const auto& tries = answer["titles"][1]["tries"];
    ASSERT_EQ(tries.size(), 4u) << run.out;
    for (std::size_t i = 1; i < tries.size(); ++i)
        EXPECT_LT(tries[i]["bitRate"].get<int>(), tries[i - 1]["bitRate"].get<int>());
    const std::string error = answer["error"].get<std::string>();
    EXPECT_EQ(error.rfind("the target cannot be met: title 2 came out at ", 0), 0u) << error;
    EXPECT_NE(error.find(" after 3 re-encodes"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(Disc() / "dvd.iso"));
}

TEST_F(AuthorEndToEnd, AStoppedRunLeavesNoPartialTitleAndTheSameCommandContinues)
{
    const std::vector<std::string> command = Command({"testsrc2", "smptebars"}, "20");
    const Ran stopped = RunProgram(command, work_, "", Disc() / "title-01.mpg");
    EXPECT_EQ(stopped.status, 130) << stopped.err;
    EXPECT_NE(stopped.out.find("\"error\":\"stopped by SIGINT"), std::string::npos) << stopped.out;
    for (const auto& entry : fs::directory_iterator(Disc())) {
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
    ExpectImageFits(answer, 2, 20LL * 1048576);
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
    EXPECT_FALSE(fs::exists(Disc() / "title-01.mpg"));
    EXPECT_FALSE(fs::exists(Disc() / "dvd.iso"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AuthorRefuses,
    testing::Values(
        RefusedCase{"MissingTools", {"smptebars"}, "60", true,
                    "--author needs ffmpeg, ffprobe, dvdauthor, genisoimage, not found on PATH; install the Debian "
                    "packages dvdauthor ffmpeg genisoimage (apt-get install dvdauthor ffmpeg genisoimage)"},
        RefusedCase{"TargetThatCannotBeMet", {"smptebars", "testsrc2"}, "2", false,
                    "the target cannot be met: the titles take more than the 1014527 bytes left for them even at 1 kbit/s"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

} // namespace
