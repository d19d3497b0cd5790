// --author under faults: each row arranges one fault on two clips of 2 s,
// runs the built command, reads what it says, and checks the folder and the
// disc with readers of its own (isoinfo, lsdvd), never with zorbex's code.

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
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
using zorbex::author_tests::Wait;

void Write(const fs::path& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
}

// Runs a program; with `signal`, sends it that many seconds after the start.
Ran RunProgram(const std::vector<std::string>& arguments, const fs::path& work, const std::string& path = "",
               int signal = 0, double afterSeconds = 0)
{
    const fs::path out = work / "run.out";
    const fs::path err = work / "run.err";
    const pid_t pid = Start(arguments, out, err, path);
    if (signal != 0) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(afterSeconds);
        int status = 0;
        while (std::chrono::steady_clock::now() < until && waitpid(pid, &status, WNOHANG) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        kill(pid, signal);
    }
    const int status = Wait(pid);
    return {status, Slurp(out), Slurp(err)};
}

// What a disc is, read by isoinfo and lsdvd: the title set's VOB bytes and
// lsdvd's line of each title (running time, chapters, audio streams).
struct Disc {
    std::string vob;
    std::vector<std::string> titles;
};

Disc ReadDisc(const fs::path& image, const fs::path& work)
{
    Disc disc;
    disc.vob = RunProgram({"isoinfo", "-i", image.string(), "-x", "/VIDEO_TS/VTS_01_1.VOB;1"}, work).out;
    std::istringstream lines(RunProgram({"lsdvd", image.string()}, work).out);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("Title: ", 0) == 0)
            disc.titles.push_back(line);
    return disc;
}

// A file system of its own for the authoring folder, to fill; root only.
class SmallDisk {
public:
    bool Mount(const fs::path& at, int mebibytes, bool readOnly = false)
    {
        fs::create_directories(at);
        const std::string options = "size=" + std::to_string(mebibytes) + "m";
        if (mount("tmpfs", at.c_str(), "tmpfs", readOnly ? MS_RDONLY : 0, options.c_str()) != 0)
            return false;
        at_ = at;
        return true;
    }
    ~SmallDisk()
    {
        if (!at_.empty())
            umount2(at_.c_str(), MNT_DETACH);
    }

private:
    fs::path at_;
};

class AuthorFaults;

// One fault: what is arranged before the run that meets it, what that run
// must say, and whether a run with the real tools afterwards must give the
// disc of a clean run.
struct FaultCase {
    const char* name;
    std::function<void(AuthorFaults&)> arrange;
    int status;
    std::string message; // in the answer's "error", or in the notes; "{disc}" and "{pid}" are filled in
    bool rerunGivesTheCleanDisc = true;
    const char* firstTitleOnDisc = ""; // in lsdvd's line of title 1 after the run
};

class AuthorFaults : public testing::TestWithParam<FaultCase> {
public:
    // Two clips of 2 s at 352x240 with a 48 kHz tone, of different pictures;
    // made once into the build folder, with the disc of a clean run.
    static void SetUpTestSuite()
    {
        clips_ = ZORBEX_AUTHOR_CLIPS;
        fs::create_directories(clips_);
        for (const char* name : {"testsrc2", "smptebars"}) {
            const fs::path clip = clips_ / (std::string(name) + "-2s.mkv");
            if (fs::exists(clip))
                continue;
            const fs::path part = clips_ / (std::string(name) + ".part.mkv");
            const std::string command = std::string("ffmpeg -nostdin -v error -y -f lavfi -i ") + name +
                                        "=size=352x240:rate=30000/1001 -f lavfi -i sine=sample_rate=48000 -t 2 "
                                        "-c:v mpeg2video -q:v 4 -c:a ac3 '" + part.string() + "'";
            ASSERT_EQ(std::system(command.c_str()), 0) << command;
            fs::rename(part, clip);
        }
        // The clean disc is made again whenever the command is newer than it.
        const fs::path reference = clips_ / "faults-reference";
        const fs::path image = reference / "disc" / "dvd.iso";
        std::error_code error;
        if (fs::exists(image) && fs::last_write_time(image, error) > fs::last_write_time(ZORBEX_ESTIMATE_BINARY, error)) {
            clean_ = ReadDisc(image, reference);
            if (clean_.titles.size() == 2)
                return;
        }
        fs::remove_all(reference);
        fs::create_directories(reference);
        fs::copy_file(clips_ / "testsrc2-2s.mkv", reference / "a.mkv");
        fs::copy_file(clips_ / "smptebars-2s.mkv", reference / "b.mkv");
        const Ran clean = RunProgram(CommandFor(reference / "disc", {reference / "a.mkv", reference / "b.mkv"}), reference);
        ASSERT_EQ(clean.status, 0) << clean.err;
        clean_ = ReadDisc(image, reference);
        ASSERT_EQ(clean_.titles.size(), 2u);
    }

    static std::vector<std::string> CommandFor(const fs::path& disc, const std::vector<fs::path>& plan,
                                               const std::vector<std::string>& extra = {})
    {
        std::vector<std::string> words = {ZORBEX_ESTIMATE_BINARY, "--mode", "cq", "--size", "352x240", "--fit", "20",
                                          "--json"};
        words.insert(words.end(), extra.begin(), extra.end());
        for (const fs::path& title : plan)
            words.insert(words.end(), {"--plan", title.string()});
        words.insert(words.end(), {"--author", disc.string()});
        return words;
    }

    void SetUp() override
    {
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '.');
        work_ = clips_ / ("faults." + name);
        fs::remove_all(work_);
        fs::create_directories(work_);
        // The sources are copies, so that a row may change them.
        fs::copy_file(clips_ / "testsrc2-2s.mkv", work_ / "a.mkv");
        fs::copy_file(clips_ / "smptebars-2s.mkv", work_ / "b.mkv");
        disc_ = work_ / "disc";
        plan_ = {work_ / "a.mkv", work_ / "b.mkv"};
    }

    void TearDown() override
    {
        if (background_ > 0) {
            kill(background_, SIGKILL);
            Wait(background_);
        }
    }

    std::vector<std::string> Command() const { return CommandFor(disc_, plan_, extra_); }

    // A clean run of the command, which a row then damages.
    void RunClean()
    {
        const Ran run = RunProgram(Command(), work_);
        ASSERT_EQ(run.status, 0) << run.err;
    }

    // A program of the same name as a real one, first on the PATH of the run
    // that meets the fault; `script` is its body in sh, with $real the real one.
    void Stub(const std::string& program, const std::string& script)
    {
        const fs::path bin = work_ / "bin";
        fs::create_directories(bin);
        Write(bin / program, "#!/bin/sh\nreal=/usr/bin/" + program + "\n" + script + "\n");
        fs::permissions(bin / program, fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        path_ = bin.string() + ":" + (path ? path : "/usr/bin:/bin");
    }

    // A file of the user's in the folder, checked unchanged after the rows.
    void UserFile(const std::string& name, const std::string& content)
    {
        fs::create_directories((disc_ / name).parent_path());
        Write(disc_ / name, content);
        users_[name] = content;
    }

    fs::path work_;
    fs::path disc_;
    std::vector<fs::path> plan_;
    std::vector<std::string> extra_; // more options of the command
    std::string path_;     // the faulty run's PATH; empty: the real tools
    int signal_ = 0;       // sent to the faulty run after `signalAfter_` seconds
    double signalAfter_ = 0;
    pid_t background_ = -1; // a run going on beside the faulty one
    std::map<std::string, std::string> users_;
    std::string savedImage_; // the image before the faulty run, when a row keeps it
    SmallDisk disk_;

    static inline fs::path clips_;
    static inline Disc clean_;
};

std::string Filled(std::string text, const AuthorFaults& test)
{
    for (auto [key, value] : {std::pair<std::string, std::string>{"{disc}", test.disc_.string()},
                              {"{pid}", std::to_string(test.background_)},
                              {"{a}", test.plan_.front().string()}}) {
        for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key))
            text.replace(at, key.size(), value);
    }
    return text;
}

TEST_P(AuthorFaults, SaysWhatHappenedKeepsTheUsersFilesAndARerunGivesTheCleanDisc)
{
    const FaultCase& fault = GetParam();
    fault.arrange(*this);
    if (testing::Test::IsSkipped() || testing::Test::HasFatalFailure())
        return;
    const Ran run = RunProgram(Command(), work_, path_, signal_, signalAfter_);
    EXPECT_EQ(run.status, fault.status) << run.out << run.err;
    const std::string said = run.out + run.err;
    EXPECT_NE(said.find(Filled(fault.message, *this)), std::string::npos) << said;
    EXPECT_EQ(said.find("\\n"), std::string::npos) << "a literal \\n in: " << said;

    for (const auto& [name, content] : users_)
        EXPECT_EQ(Slurp(disc_ / name), content) << name << " of the user's was changed";
    if (!savedImage_.empty()) {
        EXPECT_TRUE(Slurp(disc_ / "dvd.iso") == savedImage_) << "the finished image was not kept";
    }
    if (background_ > 0) {
        EXPECT_EQ(Wait(background_), 0) << "the run holding the folder";
        background_ = -1;
    }
    if (*fault.firstTitleOnDisc != '\0') {
        const Disc disc = ReadDisc(disc_ / "dvd.iso", work_);
        ASSERT_FALSE(disc.titles.empty());
        EXPECT_NE(disc.titles.front().find(fault.firstTitleOnDisc), std::string::npos) << disc.titles.front();
    }
    if (!fault.rerunGivesTheCleanDisc)
        return;
    fs::remove(disc_ / "filler"); // the user frees the space a row filled
    const Ran rerun = RunProgram(Command(), work_);
    ASSERT_EQ(rerun.status, 0) << rerun.out << rerun.err;
    const Disc disc = ReadDisc(disc_ / "dvd.iso", work_);
    EXPECT_EQ(disc.titles, clean_.titles);
    EXPECT_TRUE(disc.vob == clean_.vob) << "the title set's VOB differs from a clean run's";
    const nlohmann::json answer = nlohmann::json::parse(rerun.out);
    EXPECT_EQ(answer["titles"].size(), 2u) << rerun.out;
}

// Damage to the finished first title of a clean run, then the same command:
// the damaged title is encoded again, the other reused.
void DamageTitleOne(AuthorFaults& test, const std::function<void(std::string&)>& damage)
{
    test.RunClean();
    std::string bytes = Slurp(test.disc_ / "title-01.mpg");
    ASSERT_GT(bytes.size(), 300000u);
    damage(bytes);
    Write(test.disc_ / "title-01.mpg", bytes);
}

// ffmpeg replaced for the encode of the first title only: the decode checks
// and the other title use the real one.
void FaultyFirstEncode(AuthorFaults& test, const std::string& body)
{
    test.Stub("ffmpeg", "for last; do :; done\ncase $last in\n*/title-01.mpg.part) " + body +
                            " ;;\n*) exec $real \"$@\" ;;\nesac");
}

// A program that fills the disk before it runs, on a small file system.
void FullDiskAt(AuthorFaults& test, const std::string& program, const std::string& when)
{
    if (!test.disk_.Mount(test.disc_, 40))
        GTEST_SKIP() << "no tmpfs can be mounted here (not root)";
    test.Stub(program, "for last; do :; done\ncase $last in\n" + when + ") head -c 64M /dev/zero > '" +
                           (test.disc_ / "filler").string() + "' 2>/dev/null ;;\nesac\nexec $real \"$@\"");
}

// A second run into the folder while a first one encodes: the first has an
// ffmpeg that waits a second before each encode.
void RunBeside(AuthorFaults& test)
{
    test.Stub("ffmpeg", "case \"$*\" in *-progress*) sleep 1 ;; esac\nexec $real \"$@\"");
    test.background_ = Start(test.Command(), test.work_ / "first.out", test.work_ / "first.err", test.path_);
    const fs::path lock = test.disc_ / "zorbex-author.lock";
    for (int i = 0; i < 200 && Slurp(lock).find('\n') == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    test.path_.clear();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, AuthorFaults,
    testing::Values(
        // Killed at a moment of the encodes, of the authoring and of the image.
        FaultCase{"KilledEarly", [](AuthorFaults& t) { t.signal_ = SIGKILL, t.signalAfter_ = 0.4; }, 137, ""},
        FaultCase{"KilledMidway", [](AuthorFaults& t) { t.signal_ = SIGKILL, t.signalAfter_ = 1.3; }, 137, ""},
        FaultCase{"KilledLate", [](AuthorFaults& t) { t.signal_ = SIGKILL, t.signalAfter_ = 2.6; }, 137, ""},
        // Killed by a tool of its own at the worst moments: a title written and
        // not yet checked, and a new image written over a finished one, not yet renamed.
        FaultCase{"KilledWithATitleWrittenNotChecked",
                  [](AuthorFaults& t) {
                      t.Stub("ffmpeg", "for last; do :; done\n$real \"$@\" || exit\ncase $last in\n*/title-02.mpg.part) "
                                       "kill -KILL $PPID ;;\nesac");
                  },
                  137, ""},
        FaultCase{"KilledWithANewImageNotYetInPlace",
                  [](AuthorFaults& t) {
                      t.RunClean();
                      t.savedImage_ = Slurp(t.disc_ / "dvd.iso");
                      t.Stub("genisoimage", "$real \"$@\" && kill -KILL $PPID");
                  },
                  137, ""},
        FaultCase{"ClosedTerminal", [](AuthorFaults& t) { t.signal_ = SIGHUP, t.signalAfter_ = 0.8; }, 129,
                  "stopped by SIGHUP; the titles finished so far are kept"},
        // A finished title changed in place, its size kept.
        FaultCase{"TitleReplacedBySameSizeVideo",
                  [](AuthorFaults& t) {
                      DamageTitleOne(t, [&](std::string& bytes) {
                          std::string other = Slurp(t.disc_ / "title-02.mpg");
                          other.resize(bytes.size(), '\0');
                          bytes = other;
                      });
                  },
                  0, "\"reused\":false},{\"file\""},
        FaultCase{"ZerosWrittenInsideATitle",
                  [](AuthorFaults& t) {
                      DamageTitleOne(t, [](std::string& bytes) { std::fill_n(bytes.begin() + 100000, 200000, '\0'); });
                  },
                  0, "\"reused\":false},{\"file\""},
        FaultCase{"TitleMadeAllZeros",
                  [](AuthorFaults& t) {
                      DamageTitleOne(t, [](std::string& bytes) { bytes.assign(bytes.size(), '\0'); });
                  },
                  0, "\"reused\":false},{\"file\""},
        // Encoders that exit 0 with a wrong title.
        FaultCase{"FfmpegWritesGarbage",
                  [](AuthorFaults& t) { FaultyFirstEncode(t, "head -c 2000000 /dev/urandom > \"$last\"; exit 0"); }, 1,
                  "title 1 ({a}) is refused: "},
        FaultCase{"FfmpegStopsAfterOneSecond",
                  [](AuthorFaults& t) {
                      FaultyFirstEncode(t, "n=$# i=0; for word; do i=$((i + 1)); shift; [ $i -eq $n ] && set -- "
                                           "\"$@\" -t 1; set -- \"$@\" \"$word\"; done; exec $real \"$@\"");
                  },
                  1, "title 1 ({a}) is refused: it runs 1.0"},
        FaultCase{"SourceTruncatedDuringItsEncode",
                  [](AuthorFaults& t) {
                      const std::string source = t.plan_.front().string();
                      // Once: the encode after it reads the source as it was left.
                      const std::string once = (t.work_ / "truncated").string();
                      FaultyFirstEncode(t, "[ -e '" + once + "' ] || { touch '" + once + "'; size=$(stat -c %s '" + source +
                                               "'); truncate -s $((size * 40 / 100)) '" + source +
                                               "'; }; exec $real \"$@\"");
                  },
                  1, "title 1: {a}: changed since it was read for the plan (its size went from ", false},
        // What the program did not make.
        FaultCase{"UsersFilesAndFoldersInTheWay",
                  [](AuthorFaults& t) {
                      t.UserFile("title-01.mpg", "my own film");
                      t.UserFile("zorbex-author.json", "my notes on zorbex");
                      t.UserFile("dvd.iso/keep.txt", "a folder of mine");
                      t.UserFile("dvd.part/keep.txt", "another");
                      t.UserFile("title-02.mpg.part/keep.txt", "and one more");
                  },
                  1,
                  "in {disc}, zorbex-author.json, dvd.part, dvd.iso, title-01.mpg, title-02.mpg.part are in the way: "
                  "this program did not "
                  "make them and never removes or overwrites what it did not make",
                  false},
        FaultCase{"ImageFailsOnARerun",
                  [](AuthorFaults& t) {
                      t.RunClean();
                      t.savedImage_ = Slurp(t.disc_ / "dvd.iso");
                      t.Stub("genisoimage", "echo 'genisoimage: Unable to open disc image file' >&2; exit 1");
                  },
                  1, "genisoimage exit status 1: genisoimage: Unable to open disc image file"},
        FaultCase{"SecondRunAtOnce", RunBeside, 1, "another --author run (process {pid}) is writing to {disc}"},
        FaultCase{"PlanFolderIsTheAuthoringFolder",
                  [](AuthorFaults& t) {
                      fs::create_directories(t.disc_);
                      fs::rename(t.work_ / "a.mkv", t.disc_ / "a.mkv");
                      fs::rename(t.work_ / "b.mkv", t.disc_ / "b.mkv");
                      t.plan_ = {t.disc_};
                      t.RunClean();
                  },
                  0, "\"reused\":true}]"},
        // Children whose log says little or too much.
        FaultCase{"FfmpegCrashesAfterItsBanner",
                  [](AuthorFaults& t) { FaultyFirstEncode(t, "echo 'ffmpeg version 5.1.4' >&2; kill -SEGV $$"); }, 1,
                  "title 1 ({a}): ffmpeg ended by signal 11 (Segmentation fault); its log {disc}/title-01.mpg.log holds "
                  "no error line"},
        FaultCase{"DvdauthorWarns",
                  [](AuthorFaults& t) {
                      t.Stub("dvdauthor", "$real \"$@\" || exit; echo 'WARN: Skipping sector, waiting for first VOBU...' >&2");
                  },
                  1, "dvdauthor gave 1 warning(s), which mean a damaged title: WARN: Skipping sector, waiting for first VOBU..."},
        // Nine audio streams asked for and in the source: a DVD title holds 8.
        FaultCase{"NineAudioStreams",
                  [](AuthorFaults& t) {
                      std::string command = "ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=352x240:rate=30000/1001";
                      for (int i = 1; i <= 9; ++i)
                          command += " -f lavfi -i sine=sample_rate=48000:frequency=" + std::to_string(200 * i);
                      command += " -map 0";
                      for (int i = 1; i <= 9; ++i)
                          command += " -map " + std::to_string(i);
                      command += " -t 2 -c:v mpeg2video -q:v 4 -c:a ac3 -b:a 96k '" + t.plan_.front().string() + "'";
                      ASSERT_EQ(std::system(command.c_str()), 0) << command;
                      t.extra_ = {"--audio", "96,96,96,96,96,96,96,96,96"};
                  },
                  0, "\"text\":\"title 1: keeps audio streams 1 to 8 of its 9; a DVD title holds at most 8\"", false,
                  "Audio streams: 08"},
        // A subtitle stream, which the disc does not carry yet: said, not dropped silently.
        FaultCase{"SubtitlesLeftOut",
                  [](AuthorFaults& t) {
                      Write(t.work_ / "a.srt", "1\n00:00:00,000 --> 00:00:01,500\nHello\n");
                      const std::string command = "ffmpeg -nostdin -v error -y -i '" + (AuthorFaults::clips_ / "testsrc2-2s.mkv").string() +
                                                  "' -i '" + (t.work_ / "a.srt").string() + "' -map 0 -map 1 -c copy '" +
                                                  t.plan_.front().string() + "'";
                      ASSERT_EQ(std::system(command.c_str()), 0) << command;
                  },
                  0, "\"text\":\"title 1: its 1 subtitle stream(s) are left out; the disc carries no subtitles\"", false,
                  "Subpictures: 00"},
        // A full disk at each stage, and too little space before the first encode.
        FaultCase{"DiskFullInAnEncode", [](AuthorFaults& t) { FullDiskAt(t, "ffmpeg", "*/title-02.mpg.part"); }, 1,
                  "no space left on device in {disc}"},
        FaultCase{"DiskFullInDvdauthor", [](AuthorFaults& t) { FullDiskAt(t, "dvdauthor", "*"); }, 1,
                  "no space left on device in {disc}"},
        FaultCase{"DiskFullInTheImage", [](AuthorFaults& t) { FullDiskAt(t, "genisoimage", "*"); }, 1,
                  "no space left on device in {disc}"},
        // A folder that cannot be written: said before anything, and no log named.
        FaultCase{"ReadOnlyFolder",
                  [](AuthorFaults& t) {
                      if (!t.disk_.Mount(t.disc_, 8, true))
                          GTEST_SKIP() << "no tmpfs can be mounted here (not root)";
                  },
                  1, "\"error\":\"cannot make the lock file {disc}/zorbex-author.lock: Read-only file system\"", false},
        FaultCase{"TooLittleSpaceForThePeak",
                  [](AuthorFaults& t) {
                      if (!t.disk_.Mount(t.disc_, 8))
                          GTEST_SKIP() << "no tmpfs can be mounted here (not root)";
                  },
                  // 2 titles of 3 s (2.02 s rounded up) planned at 9999 kbit/s, 3219129
                  // bytes each, and 1015808 bytes for the IFO files and the file system;
                  // 8 MiB less the pages of the lock and the manifest are free.
                  1,
                  "not enough space in {disc}: the titles, dvdauthor's folder and the image take about 20330582 bytes "
                  "at their peak (3 x 6438258 bytes of titles, less 0 bytes of earlier files), and 8380416 bytes are free",
                  false}),
    [](const testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

} // namespace
