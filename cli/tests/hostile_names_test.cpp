#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/exit_status.h"
#include "cli/tests/bash_script.h"
#include "cli/tests/command_run.h"
#include "cli/tests/locale_environment.h"
#include "media/tests/fixture_videos.h"

// Video files whose names were made to fool a terminal or a shell: what the
// command prints about them must show every byte harmlessly, and the encoder
// arguments, pasted into bash, must run ffmpeg with exactly the names and
// nothing else.

namespace zorbex::cli {
namespace {

using namespace std::string_literals;

// The working folder, changed for the object's life: the names below are
// given relative, as a user types them.
class ScopedWorkingFolder {
public:
    explicit ScopedWorkingFolder(const std::filesystem::path& folder) : previous_(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~ScopedWorkingFolder() { std::filesystem::current_path(previous_); }

private:
    std::filesystem::path previous_;
};

struct HostileName {
    const char* what;
    std::string name;   // the file's name in the folder "films"
    std::string shown;  // how the readable answer shows it
    std::string input;  // the encode's input and output words, as ffmpeg must get them
    std::string output;
};

// In the order of their bytes, as a folder's titles are sorted.
const std::vector<HostileName>& HostileNames()
{
    static const std::string longName = std::string(251, 'a') + ".mpg"; // 255 bytes, the most a name may have
    static const std::vector<HostileName> names = {
        {"line ends running a command", "\ntouch MARKER\n.mpg", "\\ntouch MARKER\\n.mpg",
         "films/\ntouch MARKER\n.mpg", "dvd-encodes/01-\ntouch MARKER\n-mpg-dvd.mpg"},
        {"terminal escape", "\x1b[31mred\x1b]0;title\x07.mpg", "\\x1b[31mred\\x1b]0;title\\x07.mpg",
         "films/\x1b[31mred\x1b]0;title\x07.mpg", "dvd-encodes/02-\x1b[31mred\x1b]0;title\x07-mpg-dvd.mpg"},
        {"command substitution", "$(touch MARKER).mpg", "$(touch MARKER).mpg", "films/$(touch MARKER).mpg",
         "dvd-encodes/03-$(touch MARKER)-mpg-dvd.mpg"},
        {"leading dash", "-dash.mpg", "-dash.mpg", "films/-dash.mpg", "dvd-encodes/04--dash-mpg-dvd.mpg"},
        {"backticks", "`touch MARKER`.mpg", "`touch MARKER`.mpg", "films/`touch MARKER`.mpg",
         "dvd-encodes/05-`touch MARKER`-mpg-dvd.mpg"},
        // Its output's name would be 262 bytes: it is cut and marked with a hash.
        {"longest name", longName, longName, "films/" + longName,
         "dvd-encodes/06-" + std::string(235, 'a') + "~f309ba0c-dvd.mpg"},
        {"Latin-1", "caf\xe9.mpg", "caf\\xe9.mpg", "films/caf\xe9.mpg", "dvd-encodes/07-caf\xe9-mpg-dvd.mpg"},
        {"single quotes", "it's 'here'.mpg", "it's 'here'.mpg", "films/it's 'here'.mpg",
         "dvd-encodes/08-it's 'here'-mpg-dvd.mpg"},
        {"Latin-1 with a quote", "l'\xe9t\xe9.mpg", "l'\\xe9t\\xe9.mpg", "films/l'\xe9t\xe9.mpg",
         "dvd-encodes/09-l'\xe9t\xe9-mpg-dvd.mpg"},
        // The colon makes ffmpeg take "file:" as the protocol, not "films/x\nVOB size".
        {"a forged row", "x\nVOB size:          1.00 MB\n.mpg", "x\\nVOB size:          1.00 MB\\n.mpg",
         "file:films/x\nVOB size:          1.00 MB\n.mpg",
         "file:dvd-encodes/10-x\nVOB size:          1.00 MB\n-mpg-dvd.mpg"},
        // In bash's $'...' quoting, which dash does not know, this name ran "touch".
        {"quote, command and Latin-1", "x'; touch MARKER; #\xe9.mpg", "x'; touch MARKER; #\\xe9.mpg",
         "films/x'; touch MARKER; #\xe9.mpg", "dvd-encodes/11-x'; touch MARKER; #\xe9-mpg-dvd.mpg"},
        {"direction control", "\xe2\x80\xaegpm.mpg", "<U+202E direction control>gpm.mpg",
         "films/\xe2\x80\xaegpm.mpg", "dvd-encodes/12-\xe2\x80\xaegpm-mpg-dvd.mpg"},
        {"not UTF-8", "\xff\xfe.mpg", "\\xff\\xfe.mpg", "films/\xff\xfe.mpg", "dvd-encodes/13-\xff\xfe-mpg-dvd.mpg"},
    };
    return names;
}

// The words after "ffmpeg" of the one CBR pass, for a 352x240 file with one
// audio track fitted on a DVD-5: the video rate is the ceiling that leaves
// room for the audio within the DVD's multiplex rate.
std::vector<std::string> CbrWords(const std::string& input, const std::string& output)
{
    // The film is 352x480 with square pixels, a picture 352/480 wide: in the
    // 4:3 frame it is 352 x (352/480) / (4/3) = 193.6 columns, pillarboxed.
    return {"-nostdin", "-y", "-i", input, "-map", "0:v:0", "-target", "ntsc-dvd", "-vf", "scale=194:480,pad=352:480:78:0",
            "-r", "30000/1001", "-s", "352x480", "-aspect", "4:3", "-b:v", "9680k", "-maxrate:v", "9680k",
            "-minrate:v", "9680k", "-bufsize:v", "1835008", "-non_linear_quant:v", "1", "-qmax:v", "28",
            "-rc_init_occupancy:v", "917504", "-map", "0:a:0", "-c:a", "ac3", "-b:a:0", "224k", "-af",
            "aresample=async=1", output};
}

std::string NulSeparated(const std::vector<std::string>& words)
{
    std::string joined;
    for (const std::string& word : words)
        joined += word + '\0';
    return joined;
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

class HostileNamesTest : public testing::Test {
protected:
    void SetUp() override
    {
        media::testing::UseBuiltMediaModule();
        std::filesystem::create_directory(films());
        for (const HostileName& name : HostileNames())
            std::filesystem::copy_file(media::testing::StandardVideoFolder() / "one audio.mpg", films() / name.name);
        // A stub ffmpeg, first on PATH, writes each call's arguments, NUL
        // after each, to the files 0, 1, 2... of "calls", and exits with 7
        // where a file "fail-N" says so.
        std::filesystem::create_directory(root() / "bin");
        std::filesystem::create_directory(root() / "calls");
        const std::string calls = "'" + (root() / "calls").string() + "'";
        std::ofstream(root() / "bin" / "ffmpeg") << "#!/bin/sh\n"
                                                    "i=0\n"
                                                    "while [ -e " + calls + "/$i ]; do i=$((i+1)); done\n"
                                                    "printf '%s\\0' \"$@\" > " + calls + "/$i\n"
                                                    "if [ -e " + calls + "/fail-$i ]; then exit 7; fi\n";
        std::filesystem::permissions(root() / "bin" / "ffmpeg", std::filesystem::perms::owner_all);
    }

    const std::filesystem::path& root() const { return folder_.path(); }
    std::filesystem::path films() const { return root() / "films"; }

    // The block after "Encoder arguments (ffmpeg):", pasted into bash in
    // `folder`; the argument lists of the ffmpeg calls it made, in order.
    std::vector<std::string> PasteEncoderArguments(const std::string& answer, const std::filesystem::path& folder)
    {
        const std::string heading = "Encoder arguments (ffmpeg):\n";
        const std::size_t block = answer.find(heading);
        if (block == std::string::npos)
            return {};
        test_support::RunBashScript(answer.substr(block + heading.size()), folder, (root() / "bin").string());
        return TakeCalls();
    }

    // The argument lists of the stub's calls so far, in order; the next
    // calls start again at 0.
    std::vector<std::string> TakeCalls()
    {
        std::vector<std::string> calls;
        for (int i = 0; std::filesystem::exists(root() / "calls" / std::to_string(i)); ++i)
            calls.push_back(ReadFile(root() / "calls" / std::to_string(i)));
        std::filesystem::remove_all(root() / "calls");
        std::filesystem::create_directory(root() / "calls");
        return calls;
    }

    std::string StubFolder() const { return (root() / "bin").string(); }

private:
    media::testing::TemporaryFolder folder_;
    ScopedLocaleEnvironment locale_{"C"};
};

TEST_F(HostileNamesTest, PastedEncoderArgumentsRunFfmpegWithTheExactNamesAndNothingElse)
{
    const ScopedWorkingFolder working(root());
    const CommandRun run = RunArguments({"--plan", "films", "--mode", "cbr", "--fit", "dvd5", "--encoder-args", "ffmpeg"});
    ASSERT_EQ(run.status, kExitSuccess) << run.err;
    const std::vector<std::string> calls = PasteEncoderArguments(run.out, root());
    ASSERT_EQ(calls.size(), HostileNames().size()) << run.out;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const HostileName& name = HostileNames()[i];
        SCOPED_TRACE(name.what);
        EXPECT_EQ(calls[i], NulSeparated(CbrWords(name.input, name.output)));
    }
    EXPECT_FALSE(std::filesystem::exists(root() / "MARKER"));

    // A name given bare, as ffmpeg would read it as an option, is kept a file name.
    const ScopedWorkingFolder inFilms(films());
    const CommandRun bare =
        RunArguments({"--input=-dash.mpg", "--mode", "cbr", "--fit", "dvd5", "--encoder-args", "ffmpeg"});
    ASSERT_EQ(bare.status, kExitSuccess) << bare.err;
    EXPECT_EQ(PasteEncoderArguments(bare.out, films()),
              std::vector<std::string>{NulSeparated(CbrWords("./-dash.mpg", "dvd-encodes/-dash-mpg-dvd.mpg"))});
    EXPECT_FALSE(std::filesystem::exists(films() / "MARKER"));
}

std::size_t RawControlBytes(const std::string& text)
{
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7f;
    }));
}

// --commands-only writes the commands alone, for "| sh": dash, bash, zsh and
// busybox's sh each run ffmpeg with exactly the names, make the outputs where
// the commands say, and run nothing else. The plan goes to standard error.
TEST_F(HostileNamesTest, CommandsAloneRunAlikeInEveryPosixShell)
{
    const ScopedWorkingFolder working(root());
    const CommandRun run = RunArguments(
        {"--plan", "films", "--mode", "cbr", "--fit", "dvd5", "--encoder-args", "ffmpeg", "--commands-only"});
    ASSERT_EQ(run.status, kExitSuccess) << run.err;
    EXPECT_EQ(run.out.rfind("mkdir -p -- dvd-encodes &&\n# films/\\ntouch MARKER\\n.mpg: CBR at 9680 kbit/s\n", 0), 0u)
        << run.out;
    EXPECT_EQ(RawControlBytes(run.out), 0u);
    EXPECT_NE(run.err.find("Highest common bit rate at which the titles stay below 4482 MB: 9680 kbit/s\n"),
              std::string::npos);
    EXPECT_EQ(run.err.find("Encoder arguments"), std::string::npos);
    for (const char* shell : test_support::kPosixShells) {
        SCOPED_TRACE(shell);
        const test_support::ShellRun piped = test_support::PipeIntoShell(shell, run.out, root(), StubFolder());
        EXPECT_EQ(piped.status, 0);
        const std::vector<std::string> calls = TakeCalls();
        ASSERT_EQ(calls.size(), HostileNames().size());
        for (std::size_t i = 0; i < calls.size(); ++i) {
            SCOPED_TRACE(HostileNames()[i].what);
            EXPECT_EQ(calls[i], NulSeparated(CbrWords(HostileNames()[i].input, HostileNames()[i].output)));
        }
        EXPECT_TRUE(std::filesystem::is_directory(root() / "dvd-encodes"));
        EXPECT_FALSE(std::filesystem::exists(root() / "MARKER"));
        std::filesystem::remove_all(root() / "dvd-encodes");
    }
}

// An output folder named to break quoting, ending in a line end, is made with
// its exact name, and the first command that fails stops the block, whose
// status is that command's.
TEST_F(HostileNamesTest, AHostileOutputFolderIsMadeAndTheFirstFailureStopsTheBlock)
{
    const ScopedWorkingFolder working(root());
    const std::string folder = "out'\"$(touch MARKER)\xe9\t\n";
    const CommandRun run = RunArguments({"--plan", "films", "--mode", "cbr", "--fit", "dvd5", "--encoder-args",
                                         "ffmpeg", "--output-dir", folder, "--commands-only"});
    ASSERT_EQ(run.status, kExitSuccess) << run.err;
    EXPECT_EQ(RawControlBytes(run.out), 0u);
    for (const char* shell : test_support::kPosixShells) {
        SCOPED_TRACE(shell);
        std::ofstream(root() / "calls" / "fail-1");
        const test_support::ShellRun piped = test_support::PipeIntoShell(shell, run.out, root(), StubFolder());
        EXPECT_EQ(piped.status, 7);
        const std::vector<std::string> calls = TakeCalls();
        ASSERT_EQ(calls.size(), 2u);
        for (std::size_t i = 0; i < calls.size(); ++i) {
            std::string output = HostileNames()[i].output;
            output.replace(0, std::string("dvd-encodes").size(), folder);
            EXPECT_EQ(calls[i], NulSeparated(CbrWords(HostileNames()[i].input, output)));
        }
        EXPECT_TRUE(std::filesystem::is_directory(root() / folder));
        EXPECT_FALSE(std::filesystem::exists(root() / "MARKER"));
        std::filesystem::remove_all(root() / folder);
    }
}

// Every name shows escaped in each place the readable answer names it; no
// control byte but the line end reaches the terminal, and no name makes a row.
TEST_F(HostileNamesTest, ReadableAnswerShowsEveryNameEscaped)
{
    const ScopedWorkingFolder working(root());
    const CommandRun run = RunArguments({"--plan", "films", "--mode", "cbr", "--fit", "dvd5", "--encoder-args", "ffmpeg"});
    ASSERT_EQ(run.status, kExitSuccess) << run.err;
    for (const HostileName& name : HostileNames()) {
        SCOPED_TRACE(name.what);
        EXPECT_NE(run.out.find("  " + name.shown + "\n"), std::string::npos) << "table row";
        EXPECT_NE(run.out.find("\nFile:              films/" + name.shown + "\n"), std::string::npos);
        EXPECT_NE(run.out.find("\n# films/" + name.shown + ": CBR at 9680 kbit/s\n"), std::string::npos);
    }
    EXPECT_EQ(RawControlBytes(run.out), 0u);
    EXPECT_EQ(run.out.find("\nVOB size:"), std::string::npos);
    EXPECT_EQ(run.out.find("\ntouch MARKER"), std::string::npos);
}

// With --json a name that is not UTF-8 keeps its bytes: Python's json.loads
// and os.fsencode give back the exact names and encoder words.
TEST_F(HostileNamesTest, JsonCarriesTheExactBytes)
{
    const ScopedWorkingFolder working(root());
    const CommandRun run =
        RunArguments({"--plan", "films", "--mode", "cbr", "--fit", "dvd5", "--encoder-args", "ffmpeg", "--json"});
    ASSERT_EQ(run.status, kExitSuccess) << run.err;
    EXPECT_NE(run.out.find(R"("file":"films/\udcff\udcfe.mpg")"), std::string::npos);
    std::ofstream(root() / "answer.json", std::ios::binary) << run.out;
    const std::string decoded = test_support::RunBashScript(
        "python3 -c '\n"
        "import json, os, sys\n"
        "out = sys.stdout.buffer\n"
        "for title in json.load(open(\"answer.json\"))[\"titles\"]:\n"
        "    out.write(os.fsencode(title[\"file\"][\"file\"]) + b\"\\0\")\n"
        "    ffmpeg = [c for c in title[\"encoderArgs\"] if c[0] == \"ffmpeg\"]\n"
        "    for word in ffmpeg[0][1:]:\n"
        "        out.write(os.fsencode(word) + b\"\\0\")\n"
        "'\n",
        root());
    std::string expected;
    for (const HostileName& name : HostileNames())
        expected += "films/" + name.name + '\0' + NulSeparated(CbrWords(name.input, name.output));
    EXPECT_EQ(decoded, expected);
}

// The "._NAME" files macOS leaves on other disks, and every other hidden
// file, are no titles: they are skipped and listed, and the plan goes on.
TEST_F(HostileNamesTest, HiddenFilesOfAFolderAreSkippedAndListed)
{
    const std::filesystem::path folder = root() / "usb";
    std::filesystem::create_directory(folder);
    std::filesystem::copy_file(media::testing::StandardVideoFolder() / "one audio.mpg", folder / "film.mpg");
    std::ofstream(folder / "._film.mpg") << std::string(4096, '\0');
    std::ofstream(folder / ".hidden.mkv") << "not a video";
    std::ofstream(folder / ".DS_Store") << "not a video either";

    const CommandRun run = RunArguments({"--plan", folder.string(), "--fit", "dvd5"});
    ASSERT_EQ(run.status, kExitSuccess) << run.err;
    EXPECT_NE(run.out.find("Unit:              1 MB = 1,048,576 bytes (a disc sold as 4.7 GB holds 4482 MB)\n"
                           "Skipped:           " + (folder / "._film.mpg").string() + " (a hidden file)\n"
                           "Skipped:           " + (folder / ".hidden.mkv").string() + " (a hidden file)\n"
                           "Frame size:        title 1: 352x480, chosen for the 352x480 source (no --size given)\n"
                           "\nRead from the files:\n"),
              std::string::npos)
        << run.out;

    const CommandRun json = RunArguments({"--plan", folder.string(), "--fit", "dvd5", "--json"});
    ASSERT_EQ(json.status, kExitSuccess) << json.err;
    EXPECT_EQ(json.out.rfind("{\"disc\":{\"name\":\"dvd5\",\"bytes\":4700372992,\"megabytes\":\"4482.625\"},"
                             "\"reserve\":\"0\",\"limit\":\"4482\",\"skipped\":[\"" + (folder / "._film.mpg").string() +
                                 "\",\"" + (folder / ".hidden.mkv").string() + "\"],\"fit\":9999,",
                             0),
              0u)
        << json.out;

    std::filesystem::remove(folder / "film.mpg");
    const CommandRun onlyHidden = RunArguments({"--plan", folder.string(), "--fit", "dvd5"});
    EXPECT_EQ(onlyHidden.status, kExitEstimateError);
    EXPECT_EQ(onlyHidden.err, "zorbex-estimate: the folder " + folder.string() +
                                  " holds no video file but hidden ones, which are skipped\n");
}

} // namespace
} // namespace zorbex::cli
