// Chapters on an authored disc: one disc of three titles of 8 s, each plan
// line with its own chapter setting, read back by lsdvd (the chapters'
// lengths, summed into their starts) and from the run's manifest and the
// plan's JSON answer. A chapter must start within a frame of its time: the
// encode's key frame, the VOBU and dvdauthor's chapter on the same picture.

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "author_run.h"

namespace {

namespace fs = std::filesystem;
using zorbex::author_tests::Ran;
using zorbex::author_tests::RunProgram;
using zorbex::author_tests::Slurp;

// Each title's chapter starts in seconds, as the sums of the chapters'
// lengths that lsdvd gives ("Chapter: 02, Length: 00:00:02.500, ...").
std::vector<std::vector<double>> ChapterStartsOnDisc(const fs::path& image, const fs::path& work)
{
    // Captures a chapter's length as hours, minutes, seconds and the digits after the point; the
    // last group is read as milliseconds, so "02.500" gives 2.5 s.
    const std::regex chapter(R"(Chapter: \d+, Length: (\d+):(\d+):(\d+)\.(\d+),)");
    std::vector<std::vector<double>> titles;
    double at = 0;
    // lsdvd's exit status is not checked: a failed run yields no titles, which the size assertions
    // in the test then catch.
    std::istringstream lines(RunProgram({"lsdvd", "-c", image.string()}, work).out);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        // A "Title: " line opens a new title and resets the running sum, so each title's starts
        // count from 0.
        if (line.rfind("Title: ", 0) == 0) {
            titles.emplace_back();
            at = 0;
        } else if (!titles.empty() && std::regex_search(line, match, chapter)) {
            // The start is pushed before its own length is added, so the first chapter is always
            // at 0; lengths 2, 2.5, 1.5 and 2 s give starts 0, 2, 4.5 and 6.
            titles.back().push_back(at);
            at += std::stoi(match[1]) * 3600.0 + std::stoi(match[2]) * 60.0 + std::stoi(match[3]) +
                  std::stoi(match[4]) / 1000.0;
        }
    }
    // Chapter lines seen before any title line are dropped by the emptiness check above.
    return titles;
}

constexpr const char* kPlan = "# one title each: the file's marks, off, a list by hand\n"
                              "marked.mkv\n"
                              "marked.mkv chapters=off\n"
                              "plain.mkv chapters=0:00,0:03,0:05.5\n";

class AuthorChapters : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The work folder is cleared on every run, so no disc or manifest from an earlier run can
        // be read back.
        work_ = fs::path(ZORBEX_AUTHOR_CLIPS) / "chapters";
        fs::remove_all(work_);
        fs::create_directories(work_);
        // Four named marks at 0, 2, 4.5 and 6 s.
        std::ofstream(work_ / "marks.txt") << ";FFMETADATA1\n"
                                              "[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=2000\ntitle=Opening\n"
                                              "[CHAPTER]\nTIMEBASE=1/1000\nSTART=2000\nEND=4500\ntitle=Storm\n"
                                              "[CHAPTER]\nTIMEBASE=1/1000\nSTART=4500\nEND=6000\ntitle=Harbour\n"
                                              "[CHAPTER]\nTIMEBASE=1/1000\nSTART=6000\nEND=8000\ntitle=Night\n";
        for (const char* name : {"marked", "plain"}) {
            // Only the marked clip takes marks.txt as a third input, and its chapters come from
            // input index 2, after the two lavfi inputs.
            const std::string marked = std::string(name) == "marked" ? " -i marks.txt -map_chapters 2" : "";
            const std::string command = "cd '" + work_.string() +
                                        "' && ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=352x240:rate=30000/1001 "
                                        "-f lavfi -i sine=sample_rate=48000" +
                                        marked + " -map 0:v -map 1:a -t 8 -c:v mpeg2video -q:v 4 -c:a ac3 " + name + ".mkv";
            // An ASSERT in the static setup only returns from it; the tests still run and fail on
            // the empty results.
            ASSERT_EQ(std::system(command.c_str()), 0) << command;
        }
        std::ofstream(work_ / "plan.txt") << kPlan;
        // Authors the disc at 352x240 with the JSON answer; the manifest and the ISO are read from
        // the disc folder after it.
        const Ran authored = RunProgram({ZORBEX_ESTIMATE_BINARY, "--size", "352x240", "--fit", "20", "--json", "--plan",
                                         (work_ / "plan.txt").string(), "--author", (work_ / "disc").string()},
                                        work_);
        ASSERT_EQ(authored.status, 0) << authored.out << authored.err;
        disc_ = ChapterStartsOnDisc(work_ / "disc" / "dvd.iso", work_);
        manifest_ = nlohmann::json::parse(Slurp(work_ / "disc" / "zorbex-author.json"));
        // The same plan without --author or --size, for the JSON answer compared against the
        // manifest.
        const Ran planned =
            RunProgram({ZORBEX_ESTIMATE_BINARY, "--fit", "20", "--json", "--plan", (work_ / "plan.txt").string()}, work_);
        ASSERT_EQ(planned.status, 0) << planned.out << planned.err;
        plan_ = nlohmann::json::parse(planned.out);
        // The readable answer, without --json; its status is not checked, only its text is
        // searched.
        planText_ = RunProgram({ZORBEX_ESTIMATE_BINARY, "--fit", "20", "--plan", (work_ / "plan.txt").string()}, work_).out;
    }

    // Static, so every parameter shares the one setup's results.
    static inline fs::path work_;
    static inline std::vector<std::vector<double>> disc_;
    static inline nlohmann::json manifest_;
    static inline nlohmann::json plan_;
    static inline std::string planText_;
};

struct TitleChapters {
    const char* name;
    std::size_t title; // 0 for the first
    std::vector<double> starts; // seconds
    std::vector<std::string> names;
    const char* source; // the JSON answer's
    const char* row;    // the readable answer's
};

// Deriving from the fixture keeps the costly encode and authoring to one run for all three cases.
class AuthorChaptersOfATitle : public AuthorChapters, public testing::WithParamInterface<TitleChapters> {};

// A frame at 29.97 frames a second, less a millisecond of rounding.
constexpr double kFrame = 1001.0 / 30000.0;

TEST_P(AuthorChaptersOfATitle, StartWithinAFrameOfTheirTimes)
{
    const TitleChapters& c = GetParam();
    ASSERT_EQ(disc_.size(), 3u) << "three titles on the disc";
    // disc_ is indexed by the parameter's title, so the plan's order and the disc's order must
    // agree.
    const std::vector<double>& onDisc = disc_[c.title];
    ASSERT_EQ(onDisc.size(), c.starts.size());
    for (std::size_t i = 0; i < onDisc.size(); ++i)
        EXPECT_LT(std::abs(onDisc[i] - c.starts[i]), kFrame) << "chapter " << i + 1 << " at " << onDisc[i] << " s";

    // Both the manifest and the plan answer are indexed by the same title number.
    const nlohmann::json& recorded = manifest_["titles"][c.title]["chapters"];
    const nlohmann::json& answered = plan_["titles"][c.title]["chapters"];
    ASSERT_EQ(recorded.size(), c.starts.size()) << recorded;
    ASSERT_EQ(answered["list"].size(), c.starts.size()) << answered;
    for (std::size_t i = 0; i < c.starts.size(); ++i) {
        // The manifest holds whole microseconds; dividing by 1e6 compares them in seconds under
        // the same one-frame bound.
        EXPECT_LT(std::abs(recorded[i]["microseconds"].get<double>() / 1e6 - c.starts[i]), kFrame) << recorded[i];
        EXPECT_EQ(recorded[i]["name"], c.names[i]);
        // The plan's and the manifest's "start" values must be equal as JSON, not just close.
        EXPECT_EQ(answered["list"][i]["start"], recorded[i]["start"]);
        EXPECT_EQ(answered["list"][i]["name"], c.names[i]);
    }
    EXPECT_EQ(answered["source"], c.source);
    // The row, with its line break, may appear anywhere in the readable answer.
    EXPECT_NE(planText_.find(c.row), std::string::npos) << planText_;
}

// The last argument names each case by its name field, giving names such as
// Plan/AuthorChaptersOfATitle.StartWithinAFrameOfTheirTimes/ByHand.
INSTANTIATE_TEST_SUITE_P(
    Plan, AuthorChaptersOfATitle,
    testing::Values(TitleChapters{"FromTheMarks", 0, {0, 2, 4.5, 6}, {"Opening", "Storm", "Harbour", "Night"}, "marks",
                                  "Chapters:          line 2: 4 chapters from the source's 4 marks\n"},
                    TitleChapters{"Off", 1, {0}, {""}, "off", "Chapters:          line 3: 1 chapter (chapters off)\n"},
                    TitleChapters{"ByHand", 2, {0, 3, 5.5}, {"", "", ""}, "by hand",
                                  "Chapters:          line 4: 3 chapters, by hand\n"}),
    [](const testing::TestParamInfo<TitleChapters>& info) { return info.param.name; });

} // namespace
