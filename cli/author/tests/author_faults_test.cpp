// --author under faults: each row arranges one fault on two clips of 2 s,
// runs the built command, reads what it says, and checks the folder and the
// disc with readers of its own (isoinfo, lsdvd), never with zorbex's code.

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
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
    std::function<void(AuthorFaults&)> check = {}; // more checks of the run's disc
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
                                               const std::vector<std::string>& extra = {}, const std::string& mode = "cq")
    {
        std::vector<std::string> words = {ZORBEX_ESTIMATE_BINARY, "--mode", mode, "--size", "352x240", "--fit", "20",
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
        // Sources of a while ago, as a user's are: a file changed in the last
        // moments is watched before it is planned, and the rows that signal
        // the run at a moment mean the moments of its work.
        for (const char* name : {"a.mkv", "b.mkv"})
            fs::last_write_time(work_ / name, fs::file_time_type::clock::now() - std::chrono::hours(1));
        disc_ = work_ / "disc";
        plan_ = {work_ / "a.mkv", work_ / "b.mkv"};
    }

    void TearDown() override
    {
        for (pid_t* pid : {&background_, &planter_})
            if (*pid > 0) {
                kill(*pid, SIGKILL);
                Wait(*pid);
            }
    }

    std::vector<std::string> Command() const { return CommandFor(disc_, plan_, extra_, mode_); }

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

    // A file of someone else's outside the folder, which the run must not
    // change; checked byte for byte after it.
    fs::path Victim(const std::string& name, const std::string& content)
    {
        const fs::path path = work_ / "elsewhere" / name;
        fs::create_directories(path.parent_path());
        Write(path, content);
        victims_[path] = content;
        return path;
    }

    // Once the run has made its work folder, symbolic links (name, target)
    // are planted in the folder again and again, until the run ends.
    void PlantLinksDuringTheRun(const std::vector<std::pair<std::string, fs::path>>& links)
    {
        fs::create_directories(disc_);
        std::string script = "cd '" + disc_.string() + "' || exit 1\n"
                             "until ls -d zorbex-work-* >/dev/null 2>&1; do sleep 0.01; done\n"
                             "while :; do\n";
        for (const auto& [name, target] : links) {
            script += "ln -sfn '" + target.string() + "' '" + name + "' 2>/dev/null\n";
            planted_.push_back(name);
        }
        script += "done";
        planter_ = Start({"sh", "-c", script}, work_ / "planter.out", work_ / "planter.err", "");
    }

    fs::path work_;
    fs::path disc_;
    std::vector<fs::path> plan_;
    std::vector<std::string> extra_; // more options of the command
    std::string mode_ = "cq";
    std::string path_;     // the faulty run's PATH; empty: the real tools
    int signal_ = 0;       // sent to the faulty run after `signalAfter_` seconds
    double signalAfter_ = 0;
    pid_t background_ = -1; // a run going on beside the faulty one
    pid_t planter_ = -1;    // a loop planting links during the faulty run
    std::vector<std::string> planted_;
    std::map<fs::path, std::string> victims_;
    std::map<std::string, std::string> users_;
    std::string savedImage_; // the image before the faulty run, when a row keeps it
    std::string oldFrame_;   // a picture of title 1 on the disc before the row's change
    std::string freshFrame_; // the same picture on the disc of a first run of the changed sources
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
    const auto began = fs::file_time_type::clock::now();
    const Ran run = RunProgram(Command(), work_, path_, signal_, signalAfter_);
    EXPECT_EQ(run.status, fault.status) << run.out << run.err;
    // The analysis's pieces live in the run's work folder, whatever ends it.
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(fs::temp_directory_path(), error))
        if (entry.path().filename().string().starts_with("zorbex-analysis-") && entry.last_write_time(error) >= began)
            ADD_FAILURE() << entry.path() << " was left in the system's temporary folder";
    const std::string said = run.out + run.err;
    EXPECT_NE(said.find(Filled(fault.message, *this)), std::string::npos) << said;
    EXPECT_EQ(said.find("\\n"), std::string::npos) << "a literal \\n in: " << said;

    if (planter_ > 0) {
        kill(planter_, SIGKILL);
        Wait(planter_);
        planter_ = -1;
        // An ln started by the loop may still be planting its link.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        for (const std::string& name : planted_)
            fs::remove(disc_ / name); // the user removes the links
    }
    for (const auto& [name, content] : users_)
        EXPECT_EQ(Slurp(disc_ / name), content) << name << " of the user's was changed";
    for (const auto& [path, content] : victims_) {
        EXPECT_EQ(Slurp(path), content) << path << ", outside the folder, was changed";
        if (fs::is_directory(path.parent_path() / "folder")) {
            EXPECT_TRUE(fs::is_empty(path.parent_path() / "folder")) << "a folder outside the folder was written into";
        }
    }
    if (!savedImage_.empty()) {
        EXPECT_TRUE(Slurp(disc_ / "dvd.iso") == savedImage_) << "the finished image was not kept";
    }
    if (background_ > 0) {
        EXPECT_EQ(Wait(background_), 0) << "the run holding the folder";
        background_ = -1;
    }
    if (fault.check)
        fault.check(*this);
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
    test.Stub("ffmpeg", "for last; do :; done\ncase $last in\n*/zorbex-work-*/title-01.mpg) " + body +
                            " ;;\n*) exec $real \"$@\" ;;\nesac");
}

// Zeros over a tenth of the finished first title, a third of the way in,
// just before dvdauthor reads it: damage that the title's check could not
// see. `once`: before the first authoring only.
void DamageBeforeDvdauthor(AuthorFaults& test, bool once)
{
    const std::string flag = (test.work_ / "damaged").string();
    test.Stub("dvdauthor", (once ? "[ -e '" + flag + "' ] || " : std::string()) + "{ touch '" + flag +
                               "'; size=$(stat -c %s ../title-01.mpg); dd if=/dev/zero of=../title-01.mpg bs=2048 "
                               "seek=$((size / 6144)) count=$((size / 20480)) conv=notrunc 2>/dev/null; }\n"
                               "exec $real \"$@\"");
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

// A clip of 2 s of uncompressed pictures and sound (7.8 MB, more than the
// first and last MiB), made once: clips of other pictures have the same
// bytes of layout, so that one's frames written over another's still decode.
fs::path RawClip(const std::string& picture)
{
    const fs::path clip = AuthorFaults::clips_ / (picture + "-2s-raw.avi");
    if (fs::exists(clip))
        return clip;
    const fs::path part = AuthorFaults::clips_ / (picture + "-raw.part.avi");
    const std::string command = "ffmpeg -nostdin -v error -y -f lavfi -i " + picture +
                                "=size=352x240:rate=30000/1001 -f lavfi -i sine=sample_rate=48000 -t 2 -c:v rawvideo "
                                "-pix_fmt yuv420p -c:a pcm_s16le -fflags +bitexact '" + part.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    fs::rename(part, clip);
    return clip;
}

// The MD5 of the picture at 0.5 s of the disc's title set, which title 1 starts.
std::string FrameAtHalfASecond(const fs::path& image, const fs::path& work)
{
    Write(work / "title-set.vob", ReadDisc(image, work).vob);
    return RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-i", (work / "title-set.vob").string(), "-ss", "0.5",
                       "-frames:v", "1", "-f", "md5", "-"},
                      work)
        .out;
}

// A clean run on uncompressed sources, then the middle of source 1 rewritten
// in place with other pictures: its size, inode, time of change and first and
// last MiB are those of the first run. The bytes rewritten are the pictures
// of about 0.36 to 0.64 s, before the piece that CQ's analysis encodes (0.7
// to 1.3 s of a title of 2 s), so that the plan's rates, and so the encode's
// arguments, are those of the first run. A first run of the changed sources
// in a folder of its own gives the disc to compare with.
void MiddleOfSourceRewritten(AuthorFaults& t, const std::string& mode)
{
    constexpr std::int64_t kMiB = 1024 * 1024;
    t.mode_ = mode;
    t.plan_ = {t.work_ / "a.avi", t.work_ / "b.avi"};
    fs::copy_file(RawClip("testsrc2"), t.plan_[0]);
    fs::copy_file(RawClip("smptebars"), t.plan_[1]);
    const std::string other = Slurp(RawClip("rgbtestsrc"));
    t.RunClean();
    t.oldFrame_ = FrameAtHalfASecond(t.disc_ / "dvd.iso", t.work_);

    const std::string path = t.plan_[0].string();
    const std::string before = Slurp(path);
    struct stat was {};
    ASSERT_EQ(stat(path.c_str(), &was), 0);
    ASSERT_EQ(other.size(), before.size());
    ASSERT_GT(before.size(), static_cast<std::size_t>(5 * kMiB));
    constexpr std::int64_t kFrom = 1'400'000;
    constexpr std::int64_t kTo = 2'500'000;
    {
        // Written over, not replaced: the inode stays.
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(kFrom);
        file.write(other.data() + kFrom, kTo - kFrom);
    }
    const struct timespec times[2] = {was.st_atim, was.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    struct stat now {};
    ASSERT_EQ(stat(path.c_str(), &now), 0);
    const std::string after = Slurp(path);
    ASSERT_EQ(now.st_ino, was.st_ino);
    ASSERT_EQ(now.st_size, was.st_size);
    ASSERT_EQ(now.st_mtim.tv_sec, was.st_mtim.tv_sec);
    ASSERT_EQ(now.st_mtim.tv_nsec, was.st_mtim.tv_nsec);
    ASSERT_EQ(after.substr(0, kMiB), before.substr(0, kMiB));
    ASSERT_EQ(after.substr(after.size() - kMiB), before.substr(before.size() - kMiB));
    ASSERT_NE(after, before);

    const fs::path fresh = t.work_ / "fresh";
    fs::create_directories(fresh);
    fs::copy_file(t.plan_[0], fresh / "a.avi");
    fs::copy_file(t.plan_[1], fresh / "b.avi");
    const Ran first = RunProgram(AuthorFaults::CommandFor(fresh / "disc", {fresh / "a.avi", fresh / "b.avi"}, {}, mode), fresh);
    ASSERT_EQ(first.status, 0) << first.err;
    t.freshFrame_ = FrameAtHalfASecond(fresh / "disc" / "dvd.iso", fresh);
    // The picture checked is one of those rewritten.
    ASSERT_NE(t.freshFrame_, t.oldFrame_);
}

// Title 1 on the disc is encoded from its source as it now is.
void TitleOneFromTheNewSource(AuthorFaults& t)
{
    EXPECT_EQ(FrameAtHalfASecond(t.disc_ / "dvd.iso", t.work_), t.freshFrame_);
    EXPECT_NE(t.freshFrame_.find("MD5="), std::string::npos) << t.freshFrame_;
}

// The clips moved into the authoring folder and authored there once: the
// run that meets the fault is a second one, which leaves the titles out.
void ClipsInTheAuthoringFolder(AuthorFaults& t)
{
    fs::create_directories(t.disc_);
    fs::rename(t.work_ / "a.mkv", t.disc_ / "a.mkv");
    fs::rename(t.work_ / "b.mkv", t.disc_ / "b.mkv");
    t.plan_ = {t.disc_};
    t.RunClean();
}

// A plan of the authoring folder (no --author) lists the two clips alone, and
// names the encodes as skipped: with --json and --encoder-args ...
void PlanOfTheFolderInJson(AuthorFaults& t)
{
    const Ran plan = RunProgram({ZORBEX_ESTIMATE_BINARY, "--mode", "cq", "--size", "352x240", "--fit", "20", "--json",
                                 "--plan", t.disc_.string(), "--encoder-args", "ffmpeg"},
                                t.work_);
    ASSERT_EQ(plan.status, 0) << plan.out << plan.err;
    const nlohmann::json answer = nlohmann::json::parse(plan.out);
    std::vector<std::string> files;
    for (const nlohmann::json& title : answer["titles"])
        files.push_back(title["file"]["file"].get<std::string>());
    EXPECT_EQ(files, (std::vector<std::string>{(t.disc_ / "a.mkv").string(), (t.disc_ / "b.mkv").string()}));
    EXPECT_EQ(answer["skipped"], nlohmann::json::array({(t.disc_ / "title-01.mpg").string(), (t.disc_ / "title-02.mpg").string()}));
}

// ... and as text, where each encode has a row of its own.
void PlanOfTheFolderAsText(AuthorFaults& t)
{
    const Ran plan = RunProgram({ZORBEX_ESTIMATE_BINARY, "--mode", "cq", "--size", "352x240", "--fit", "20", "--plan",
                                 t.disc_.string()},
                                t.work_);
    ASSERT_EQ(plan.status, 0) << plan.out << plan.err;
    for (const char* name : {"title-01.mpg", "title-02.mpg"})
        EXPECT_NE(plan.out.find("Skipped:           " + (t.disc_ / name).string() +
                                " (an output of this authoring folder, not a title)\n"),
                  std::string::npos)
            << plan.out;
    EXPECT_NE(plan.out.find("a.mkv"), std::string::npos) << plan.out;
    EXPECT_NE(plan.out.find("b.mkv"), std::string::npos) << plan.out;
    // Named in its row of skipped files alone, neither in the table nor read from.
    const std::string name = "title-01.mpg";
    EXPECT_EQ(plan.out.find(name), plan.out.rfind(name)) << plan.out;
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
                      t.Stub("ffmpeg", "for last; do :; done\n$real \"$@\" || exit\ncase $last in\n*/zorbex-work-*/title-02.mpg) "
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
        // The run after the one that encoded title 1 again reuses title 2:
        // a title reused after an encode stays recorded.
        FaultCase{"RunAfterATitleWasEncodedAgain",
                  [](AuthorFaults& t) {
                      DamageTitleOne(t, [](std::string& bytes) { std::fill_n(bytes.begin() + 100000, 200000, '\0'); });
                      const Ran again = RunProgram(t.Command(), t.work_);
                      ASSERT_EQ(again.status, 0) << again.err;
                      ASSERT_NE(again.out.find("\"reused\":false},{\"file\""), std::string::npos) << again.out;
                  },
                  0, "\"reused\":true}]"},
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
        // The middle of a source rewritten in place, its size, inode, time of
        // change and first and last MiB kept: title 1 is encoded again.
        FaultCase{"SourceMiddleRewrittenCbr", [](AuthorFaults& t) { MiddleOfSourceRewritten(t, "cbr"); }, 0,
                  "\"reused\":false},{\"file\"", false, "", TitleOneFromTheNewSource},
        FaultCase{"SourceMiddleRewrittenCq", [](AuthorFaults& t) { MiddleOfSourceRewritten(t, "cq"); }, 0,
                  "\"reused\":false},{\"file\"", false, "", TitleOneFromTheNewSource},
        // A manifest of an earlier version, with no hash of the whole source:
        // read, its titles encoded again.
        FaultCase{"ManifestWithoutSourceHashes",
                  [](AuthorFaults& t) {
                      t.RunClean();
                      nlohmann::json manifest = nlohmann::json::parse(Slurp(t.disc_ / "zorbex-author.json"));
                      ASSERT_EQ(manifest["titles"].size(), 2u);
                      for (nlohmann::json& title : manifest["titles"])
                          ASSERT_EQ(title.erase("inputHash"), 1u);
                      Write(t.disc_ / "zorbex-author.json", manifest.dump());
                  },
                  0, "\"reused\":false},{\"file\""},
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
                  // The names that earlier versions wrote to are left alone: the work folder holds them now.
                  "in {disc}, zorbex-author.json, dvd.iso, title-01.mpg are in the way: "
                  "this program did not "
                  "make them and never removes or overwrites what it did not make",
                  false},
        // Links in the folder, which may be shared: nothing outside it is written.
        FaultCase{"HardLinkAtTheLock",
                  [](AuthorFaults& t) {
                      fs::create_directories(t.disc_);
                      fs::create_hard_link(t.Victim("empty-notes.txt", ""), t.disc_ / "zorbex-author.lock");
                  },
                  1,
                  "{disc}/zorbex-author.lock is in the way: it is a hard link, and this program never writes through a "
                  "link; remove it or author into another folder",
                  false},
        FaultCase{"HardLinkAtALog",
                  [](AuthorFaults& t) {
                      t.extra_ = {"--measure-quality"};
                      t.RunClean();
                      fs::remove(t.disc_ / "title-01.mpg.quality.log");
                      fs::create_hard_link(t.Victim("notes.txt", "my notes\n"), t.disc_ / "title-01.mpg.quality.log");
                  },
                  1,
                  "in {disc}, title-01.mpg.quality.log is a hard link: this program never writes through a link nor "
                  "replaces one; remove the link or author into another folder",
                  false},
        FaultCase{"SymbolicLinksPlantedAtTemporaryNamesDuringTheRun",
                  [](AuthorFaults& t) {
                      const fs::path victim = t.Victim("film.mkv", "a film of someone else's\n");
                      // A folder, which must stay empty: dvdauthor would write a VIDEO_TS into it.
                      fs::create_directories(victim.parent_path() / "folder");
                      t.PlantLinksDuringTheRun({{"title-01.mpg.part", victim},
                                                {"title-02.mpg.part", victim},
                                                {"dvd.iso.part", victim},
                                                {"zorbex-author.json.part", victim},
                                                {"dvdauthor.xml", victim},
                                                {"dvdauthor.xml.part", victim},
                                                {"dvd.part", victim.parent_path() / "folder"}});
                  },
                  0, "\"image\":"},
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
        // The folder's encodes are no titles of a plan of it, in any mode.
        FaultCase{"AuthoringFolderAuthoredAgain", ClipsInTheAuthoringFolder, 0,
                  "\"text\":\"{disc}/title-01.mpg is an output of this authoring folder, not a title; left out\"", false,
                  "", PlanOfTheFolderInJson},
        FaultCase{"AuthoringFolderPlannedAsText", ClipsInTheAuthoringFolder, 0,
                  "\"text\":\"{disc}/title-02.mpg is an output of this authoring folder, not a title; left out\"", false,
                  "", PlanOfTheFolderAsText},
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
        // A title damaged after its check is encoded once more; one damaged
        // again is not recorded, so that the rerun encodes it afresh.
        FaultCase{"TitleDamagedAfterItsCheck", [](AuthorFaults& t) { DamageBeforeDvdauthor(t, true); }, 0,
                  "title 1 ({a}): dvdauthor gave "},
        FaultCase{"TitleDamagedAfterEachEncode", [](AuthorFaults& t) { DamageBeforeDvdauthor(t, false); }, 1,
                  "title 1 ({a}) is still damaged after it was encoded again: dvdauthor gave "},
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
                  0, "\"text\":\"title 1: audio stream 9 of 9 is left out: a DVD title holds at most 8\"", false,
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
                  0, "\"text\":\"title 1: its 1 subtitle stream is left out: the disc carries no subtitles\"", false,
                  "Subpictures: 00"},
        // A full disk at each stage, and too little space before the first encode.
        FaultCase{"DiskFullInAnEncode", [](AuthorFaults& t) { FullDiskAt(t, "ffmpeg", "*/zorbex-work-*/title-02.mpg"); }, 1,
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
                      if (!t.disk_.Mount(t.disc_, 4))
                          GTEST_SKIP() << "no tmpfs can be mounted here (not root)";
                  },
                  // The titles at the averages CQ plans for them (the run's note: 3777 and
                  // 194 kbit/s, the finest quantiser), not at the fit's 9999 kbit/s: with
                  // 224 kbit/s of audio over the files' 2.016 s, in packs of 2048 bytes
                  // carrying 2018 and 28 kbit/s of navigation packs,
                  // ((3777 + 224) x 2048 / 2018 + 28) x 2.016 x 125 = 1030296.8 -> 1030297
                  // ((194 + 224) x 2048 / 2018 + 28) x 2.016 x 125 = 113957.9 -> 113958,
                  // 1144255 bytes; 3 x 1144255 + 1081344 for the IFO files and the file
                  // system = 4514109; 4 MiB less the pages of the lock and the manifest
                  // (4194304 - 8192) are free.
                  1,
                  "not enough space in {disc}: the titles, dvdauthor's folder and the image take about 4514109 bytes "
                  "at their peak (3 x 1144255 bytes of titles, less 0 bytes of earlier files), and 4186112 bytes are free",
                  false}),
    [](const testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

} // namespace
