// The notes of --author when standard error is a file or a pipe: each one a
// plain line there, as a terminal shows it, with no control sequence.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "author_run.h"

namespace {

namespace fs = std::filesystem;
using zorbex::author_tests::Slurp;
using zorbex::author_tests::StatusOf;

// One row of the table: the clip to plan, options placed before --plan, whether standard error is
// a pipe (true) or a file (false), and the line that must appear there whole.
struct NoteCase {
    const char* name;
    const char* clip; // made by SetUpTestSuite
    std::vector<std::string> extra;
    bool pipe; // else a file
    const char* line;
};

class AuthorNotes : public testing::TestWithParam<NoteCase> {
public:
    // Clips of 2 s: one with a subtitle stream, one with nine audio streams.
    static void SetUpTestSuite()
    {
        // Clips are kept between runs: a clip already present is skipped at the loop below, so
        // only the first run pays for the ffmpeg encodes.
        const fs::path clips = ZORBEX_AUTHOR_CLIPS;
        fs::create_directories(clips);
        // Every command string ends in a space because the output path is appended to it at the
        // call to std::system.
        const std::string picture = "ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=352x240:rate=30000/1001 ";
        std::string nine = picture;
        // Inputs 1 to 9 are sine tones of 200, 400, ..., 1800 Hz, so with the picture as input 0
        // the clip has nine audio streams.
        for (int i = 1; i <= 9; ++i)
            nine += "-f lavfi -i sine=sample_rate=48000:frequency=" + std::to_string(200 * i) + " ";
        nine += "-map 0";
        // Each input is mapped by number because ffmpeg's default selection takes only one audio
        // stream, which would leave the clip with one audio stream instead of nine.
        for (int i = 1; i <= 9; ++i)
            nine += " -map " + std::to_string(i);
        nine += " -t 2 -c:v mpeg2video -q:v 4 -c:a ac3 -b:a 96k ";
        const std::string srt = (clips / "notes.srt").string();
        // A single cue gives the subtitled clip exactly one subtitle stream, the "1 subtitle
        // stream" the expected line counts.
        Write(srt, "1\n00:00:00,000 --> 00:00:01,500\nHello\n");
        const std::string subtitled =
            picture + "-f lavfi -i sine=sample_rate=48000 -i '" + srt + "' -map 0 -map 1 -map 2 -t 2 -c:v mpeg2video -q:v 4 -c:a ac3 ";
        for (const auto& [name, command] : {std::pair<std::string, std::string>{"notes-subtitled.mkv", subtitled},
                                            {"notes-nine-audio.mkv", nine}}) {
            if (fs::exists(clips / name))
                continue;
            // ffmpeg writes to a part- name that is renamed only after it exits with 0, so an
            // interrupted encode never leaves a file the exists check would take as a finished
            // clip.
            const std::string part = (clips / ("part-" + name)).string();
            ASSERT_EQ(std::system((command + "'" + part + "'").c_str()), 0) << command;
            fs::rename(part, clips / name);
        }
    }

    // ASSERT_NE here can only return from Write, not from SetUpTestSuite, when the file cannot be
    // opened.
    static void Write(const std::string& path, const std::string& text)
    {
        FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
};

// Runs the command with standard output in a file and standard error in a
// file or a pipe; returns the exit status and standard error.
std::pair<int, std::string> RunWithStandardError(const std::vector<std::string>& words, const fs::path& work, bool pipe)
{
    // After ::pipe, ends[0] is the read end and ends[1] the write end; they stay -1 for a file.
    int ends[2] = {-1, -1};
    if (pipe && ::pipe(ends) != 0)
        return {-1, "no pipe"};
    const fs::path errFile = work / "run.err";
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = open((work / "run.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = pipe ? ends[1] : open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(err, 2);
        if (pipe)
            close(ends[0]);
        std::vector<char*> argv;
        for (const std::string& word : words)
            argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        // execv does not search PATH, so words[0] must be a full path to the binary; a failed exec
        // leaves with 127.
        execv(argv[0], argv.data());
        _exit(127);
    }
    std::string err;
    if (pipe) {
        // The parent drops its write end so read returns 0 once the child ends; with it still open
        // the loop below would never finish.
        close(ends[1]);
        char buffer[4096];
        // The pipe is drained before waitpid: a child writing more than the pipe holds would
        // otherwise block while the parent waits for it.
        for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) != 0;)
            if (n > 0)
                err.append(buffer, static_cast<std::size_t>(n));
        close(ends[0]);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // The file is read only after waitpid, so it holds everything the child wrote.
    return {StatusOf(status), pipe ? err : Slurp(errFile)};
}

TEST_P(AuthorNotes, EachNoteIsAPlainLineOfStandardError)
{
    const NoteCase& row = GetParam();
    // Each row gets its own folder, cleared first so a disc left by an earlier run cannot be taken
    // for this run's output.
    const fs::path work = fs::path(ZORBEX_AUTHOR_CLIPS) / (std::string("notes.") + row.name);
    fs::remove_all(work);
    fs::create_directories(work);
    std::vector<std::string> words = {ZORBEX_ESTIMATE_BINARY, "--mode", "cq", "--size", "352x240", "--fit", "20"};
    words.insert(words.end(), row.extra.begin(), row.extra.end());
    words.insert(words.end(), {"--plan", (fs::path(ZORBEX_AUTHOR_CLIPS) / row.clip).string(), "--author",
                               (work / "disc").string()});
    const auto [status, err] = RunWithStandardError(words, work, row.pipe);
    EXPECT_EQ(status, 0) << err;
    std::vector<std::string> lines;
    std::istringstream text(err);
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    // std::find needs an exact whole line, so a note with a prefix or trailing text does not
    // match.
    EXPECT_NE(std::find(lines.begin(), lines.end(), row.line), lines.end()) << err;
    // '\033' is ESC, the first byte of a terminal control sequence.
    EXPECT_EQ(err.find('\033'), std::string::npos) << "a control sequence in: " << err;
    EXPECT_EQ(err.find('\r'), std::string::npos) << "a carriage return in: " << err;
}

// Nine comma-separated values, as many as the nine-audio clip has audio streams.
const std::vector<std::string> kNineAudio = {"--audio", "96,96,96,96,96,96,96,96,96"};

// The last argument names each test after its row's name field, e.g.
// Rows/AuthorNotes.SubtitlesToAPipe.
INSTANTIATE_TEST_SUITE_P(
    Rows, AuthorNotes,
    testing::Values(
        NoteCase{"SubtitlesToAFile", "notes-subtitled.mkv", {}, false,
                 "title 1: its 1 subtitle stream is left out: the disc carries no subtitles"},
        NoteCase{"SubtitlesToAPipe", "notes-subtitled.mkv", {}, true,
                 "title 1: its 1 subtitle stream is left out: the disc carries no subtitles"},
        NoteCase{"NineAudioStreamsToAPipe", "notes-nine-audio.mkv", kNineAudio, true,
                 "title 1: audio stream 9 of 9 is left out: a DVD title holds at most 8"}),
    [](const testing::TestParamInfo<NoteCase>& info) { return info.param.name; });

} // namespace
