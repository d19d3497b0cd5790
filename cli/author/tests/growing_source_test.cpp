// A recording still being written by ffmpeg: reading it for an estimate or
// a disc must refuse it as unfinished, not plan the seconds written so far;
// and a source that changes between the plan and its encode is not encoded.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "author_run.h"

namespace {

namespace fs = std::filesystem;
using zorbex::author_tests::Slurp;
using zorbex::author_tests::Start;
using zorbex::author_tests::Wait;

struct GrowingCase {
    const char* name;
    std::vector<std::string> options; // before the file; "{disc}" is the authoring folder
    std::vector<std::string> after;   // after the file
};

// SetUp starts a recording that keeps growing during the test; TearDown kills it and removes the
// folder.
class GrowingSource : public testing::TestWithParam<GrowingCase> {
protected:
    void SetUp() override
    {
        // The process id in the folder name keeps two test processes running at once from sharing
        // a recording.
        work_ = fs::temp_directory_path() / ("zorbex-growing-" + std::to_string(getpid()));
        fs::remove_all(work_);
        fs::create_directories(work_);
        recording_ = work_ / "growing.ts";
        // In real time, 20 s long: still being written for the whole row.
        writer_ = Start({"ffmpeg", "-nostdin", "-v", "error", "-re", "-f", "lavfi", "-i",
                         "testsrc2=size=352x240:rate=30000/1001", "-f", "lavfi", "-i", "sine=sample_rate=48000",
                         "-t", "20", "-c:v", "mpeg2video", "-b:v", "2M", "-c:a", "mp2", "-f", "mpegts",
                         recording_.string()},
                        work_ / "ffmpeg.out", work_ / "ffmpeg.err", "");
        // Waits up to 10 s, polling every 50 ms, for ffmpeg to write its first bytes, so the
        // binary meets a file that exists and is growing.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::error_code error;
        while ((!fs::exists(recording_) || fs::file_size(recording_, error) == 0) &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // On timeout the assertion shows ffmpeg's standard error to explain why nothing was
        // written.
        ASSERT_GT(fs::file_size(recording_, error), 0u) << Slurp(work_ / "ffmpeg.err");
    }

    void TearDown() override
    {
        // SIGKILL stops the 20 s recording at once, and Wait reaps the child so no zombie outlives
        // the test.
        if (writer_ > 0) {
            kill(writer_, SIGKILL);
            Wait(writer_);
        }
        fs::remove_all(work_);
    }

    fs::path work_;
    fs::path recording_;
    pid_t writer_ = -1;
};

TEST_P(GrowingSource, IsRefusedAsStillBeingWritten)
{
    const GrowingCase& row = GetParam();
    std::vector<std::string> command = {ZORBEX_ESTIMATE_BINARY};
    for (const std::string& word : row.options)
        command.push_back(word);
    command.push_back(recording_.string());
    for (const std::string& word : row.after)
        command.push_back(word == "{disc}" ? (work_ / "disc").string() : word);
    const int status = Wait(Start(command, work_ / "run.out", work_ / "run.err", ""));
    // Both outputs are searched because the refusal may be printed on either, with or without
    // --json.
    const std::string said = Slurp(work_ / "run.out") + Slurp(work_ / "run.err");

    EXPECT_NE(status, 0) << said;
    EXPECT_NE(said.find(recording_.string() + ": is still being written (its size changed from "), std::string::npos)
        << said;
    EXPECT_NE(said.find("wait until it is finished"), std::string::npos) << said;
    // Nothing was authored from the part written so far.
    EXPECT_FALSE(fs::exists(work_ / "disc" / "dvd.iso"));
}

INSTANTIATE_TEST_SUITE_P(
    Runs, GrowingSource,
    testing::Values(GrowingCase{"Estimate", {"--input"}, {}},
                    GrowingCase{"EstimateAsJson", {"--json", "--input"}, {}},
                    GrowingCase{"Author",
                                {"--mode", "cq", "--size", "352x240", "--fit", "20", "--json", "--plan"},
                                {"--author", "{disc}"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A source that changes after the plan read it, before its own encode: here
// ffmpeg, at the encode of the first title, adds a byte to the second.
TEST(SourceChangedAfterPlanning, IsRefusedBeforeItsEncode)
{
    const fs::path work = fs::temp_directory_path() / ("zorbex-changed-" + std::to_string(getpid()));
    fs::remove_all(work);
    fs::create_directories(work / "bin");
    for (const char* name : {"a", "b"})
        ASSERT_EQ(Wait(Start({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                              "testsrc2=size=352x240:rate=30000/1001", "-f", "lavfi", "-i", "sine=sample_rate=48000",
                              "-t", "2", "-c:v", "mpeg2video", "-q:v", "4", "-c:a", "ac3",
                              (work / (std::string(name) + ".mkv")).string()},
                             work / "ffmpeg.out", work / "ffmpeg.err", "")),
                  0)
            << Slurp(work / "ffmpeg.err");
    const fs::path second = work / "b.mkv";
    // The size before the stub exists is the one the plan reads, and the one the message must
    // report as the starting size.
    const std::uintmax_t planned = fs::file_size(second);
    {
        std::ofstream stub(work / "bin" / "ffmpeg");
        // Each call of the stub appends one byte "x" to b.mkv and then runs the ffmpeg at /usr/bin
        // with the same arguments.
        stub << "#!/bin/sh\nprintf x >> '" << second.string() << "'\nexec /usr/bin/ffmpeg \"$@\"\n";
    }
    // owner_all includes execute permission, which execvp needs to run the stub found through
    // PATH.
    fs::permissions(work / "bin" / "ffmpeg", fs::perms::owner_all);
    const char* path = std::getenv("PATH");

    // The stub's folder comes first in PATH so the binary's ffmpeg calls reach it; "/usr/bin:/bin"
    // stands in when PATH is unset.
    const int status = Wait(Start({ZORBEX_ESTIMATE_BINARY, "--mode", "cq", "--size", "352x240", "--fit", "20",
                                   "--json", "--plan", (work / "a.mkv").string(), "--plan", second.string(),
                                   "--author", (work / "disc").string()},
                                  work / "run.out", work / "run.err",
                                  (work / "bin").string() + ":" + (path ? path : "/usr/bin:/bin")));
    const std::string said = Slurp(work / "run.out") + Slurp(work / "run.err");

    EXPECT_NE(status, 0) << said;
    // Only the starting size is matched: the final size depends on how many ffmpeg calls added a
    // byte.
    EXPECT_NE(said.find("title 2: " + second.string() + ": changed since it was read for the plan (its size went from " +
                        std::to_string(planned) + " to "),
              std::string::npos)
        << said;
    EXPECT_NE(said.find(" bytes); if it is still being written, wait until it is finished"), std::string::npos) << said;
    EXPECT_FALSE(fs::exists(work / "disc" / "dvd.iso"));
    // Removal is reached only if no ASSERT above ended the test early.
    fs::remove_all(work);
}

} // namespace
