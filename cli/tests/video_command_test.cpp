/*
 * Runs the command line on video files made for the tests, and checks the JSON and readable
 * answers built from what the files hold. The fixture tests cover a single --input, a folder given
 * as --plan, and a plan file whose names resolve against its own folder. They also cover summed
 * audio tracks, disc presets and reserves, locale-dependent number forms and refused option
 * values. The two parametrized suites make a fresh clip with ffmpeg in a temporary folder for each
 * row. They then compare the printed ffmpeg encode's audio rates, frame size and aspect with the
 * row. A last test makes a clip with nine audio streams and checks that only eight are mapped.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <vector>

#include "cli/command.h"
#include "cli/exit_status.h"
#include "cli/tests/command_run.h"
#include "cli/tests/locale_environment.h"
#include "media/tests/fixture_videos.h"

// zorbex-estimate on real video files made by ffmpeg for the tests.

namespace zorbex::cli {
namespace {

// The full path of a named file in the folder of standard test videos, as a string for argument
// lists and comparisons.
std::string Video(const char* name) { return (media::testing::StandardVideoFolder() / name).string(); }

class VideoCommandTest : public testing::Test {
protected:
    // Runs before each test body, since every test here has the command read media files.
    void SetUp() override { media::testing::UseBuiltMediaModule(); }

private:
    // Built before each test body and destroyed after it, so the C-locale number forms in the
    // expected text hold.
    ScopedLocaleEnvironment locale_{"C"};
};

// The running time read from the file is a measurement: 3.4 s is estimated
// as 0:04, while a typed 0:04 keeps the window's rule of at least a minute.
TEST_F(VideoCommandTest, InputTakesTheRunningTimeFromTheFile)
{
    const CommandRun fromFile = RunArguments({"--input", Video("dvd.mpg"), "--mode", "cbr", "--json"});
    ASSERT_EQ(fromFile.status, kExitSuccess) << fromFile.err;
    const auto answer = nlohmann::json::parse(fromFile.out);
    EXPECT_EQ(answer["input"]["file"], Video("dvd.mpg"));
    // The file lasts 3.4 s and is answered as 0 minutes 4 seconds: the fraction is raised to the
    // next whole second.
    EXPECT_EQ(answer["input"]["minutes"], 0);
    EXPECT_EQ(answer["input"]["seconds"], 4);
    EXPECT_EQ(answer["input"]["width"], 720);
    EXPECT_EQ(answer["input"]["height"], 480);
    // The frame rate is kept as an exact fraction, not as a rounded decimal.
    EXPECT_EQ(answer["input"]["frameRate"], "30000/1001");
    // The file holds no audio stream, so the 224 in the size below is not read from the file.
    EXPECT_EQ(answer["input"]["audio"].size(), 0u);

    // (3400 + 224) kbit/s x 2048/2018 x 4 s = 1.75 MB.
    EXPECT_EQ(answer["E7"], "1.75");
    EXPECT_EQ(answer["E8"], "1.8");
    // A running time read from the file is taken as measured, so nothing is written back into the
    // time fields.
    EXPECT_EQ(answer["writeBacks"], nlohmann::json::array());

    const CommandRun typed = RunArguments({"--time", "0:04", "--mode", "cbr", "--json"});
    // The typed 0:04 is raised by a write-back of "1" into E4, and the estimate becomes 28.06
    // instead of the 1.75 from the file.
    EXPECT_EQ(typed.out, R"({"writeBacks":[{"control":"E4","text":"1"}],"E8Color":"windowText","E7":"28.06","E8":"28.9"})"
                         "\n");

    const CommandRun readable = RunArguments({"--input", Video("films.mkv")});
    ASSERT_EQ(readable.status, kExitSuccess);
    EXPECT_NE(readable.out.find("File:              " + Video("films.mkv") + "\n"), std::string::npos);
    // 2.53 s is shown with its fraction and taken as 3 s, the same upward step as 3.4 s to 4.
    EXPECT_NE(readable.out.find("Running time:      0:02.53, taken as 0:03\n"), std::string::npos) << readable.out;
    // Each audio stream is listed with its codec, language and bit rate.
    EXPECT_NE(readable.out.find("Audio streams:     2 (ac3 eng 192 kbit/s; ac3 jpn 192 kbit/s)\n"), std::string::npos);
    EXPECT_NE(readable.out.find("Subtitle streams:  1 (subrip)\n"), std::string::npos);
}

TEST_F(VideoCommandTest, AFileThatCannotBeReadIsNamedWithTheCause)
{
    const CommandRun missing = RunArguments({"--input", "/nonexistent/film.mkv"});
    EXPECT_EQ(missing.status, kExitEstimateError);
    EXPECT_EQ(missing.out, "");
    // A missing file is reported on standard error with the estimate-error status, and nothing is
    // printed on standard output.
    EXPECT_EQ(missing.err, "zorbex-estimate: /nonexistent/film.mkv: no such file\n");

    const CommandRun json = RunArguments({"--input", "/nonexistent/film.mkv", "--json"});
    // With --json the same cause goes to standard output as an error object, without the
    // program-name prefix.
    EXPECT_EQ(json.out, "{\"error\":\"/nonexistent/film.mkv: no such file\"}\n");

    const CommandRun withTime = RunArguments({"--input", Video("dvd.mpg"), "--time", "1:00"});
    // --input already supplies the running time, so giving --time as well is refused as a usage
    // error.
    EXPECT_EQ(withTime.status, kExitUsage);
}

TEST_F(VideoCommandTest, FolderPlanAnswersWithEncoderArgumentsForEveryFile)
{
    const std::string folder = media::testing::StandardVideoFolder().string();
    const CommandRun run = RunArguments({"--plan", folder, "--fit", "dvd5", "--encoder-args", "ffmpeg", "--json"});
    ASSERT_EQ(run.status, kExitSuccess) << run.err;
    const auto answer = nlohmann::json::parse(run.out);
    // 4,700,372,992 bytes / 1,048,576 = 4482.625 MB; the limit keeps only the whole 4482 MB.
    EXPECT_EQ(answer["disc"]["bytes"], 4'700'372'992LL);
    EXPECT_EQ(answer["disc"]["megabytes"], "4482.625");
    EXPECT_EQ(answer["limit"], "4482");
    ASSERT_EQ(answer["titles"].size(), media::testing::StandardVideos().size());
    for (const auto& title : answer["titles"]) {
        SCOPED_TRACE(title["file"]["file"].get<std::string>());
        // Titles taken from a folder have no plan line, so line is null.
        EXPECT_TRUE(title["line"].is_null());
        ASSERT_EQ(title["encoderArgs"].size(), 2u); // the output folder, then one pass
        // The first command creates the dvd-encodes output folder; the -- keeps mkdir from reading
        // a name that starts with a dash as an option.
        EXPECT_EQ(title["encoderArgs"][0], nlohmann::json::parse(R"(["mkdir","-p","--","dvd-encodes"])"));
        // Word 4 of the encode command is the input file, and it must match the file each title
        // was read from.
        EXPECT_EQ(title["encoderArgs"][1][4], title["file"]["file"]);
    }
    // Short clips leave the disc room beyond the video ceiling for the most
    // audio of a title: two stereo tracks of a file, each counted at 224
    // kbit/s, 10,080 x 2018/2048 - 28 - 448.
    EXPECT_EQ(answer["fit"], 9456);
    // The fit equals the video ceiling: the clips are short enough that the ceiling, not the disc,
    // sets the rate.
    EXPECT_EQ(answer["videoCeiling"], 9456);

    const CommandRun readable = RunArguments({"--plan", folder, "--fit", "dvd5", "--encoder-args", "ffmpeg"});
    ASSERT_EQ(readable.status, kExitSuccess);
    // The readable answer groups the byte count with commas in the C locale.
    EXPECT_NE(readable.out.find("4,700,372,992 bytes = 4482.625 MB"), std::string::npos);
    EXPECT_NE(readable.out.find("Read from the files:"), std::string::npos);
    EXPECT_NE(readable.out.find("Encoder arguments (ffmpeg):"), std::string::npos);
}

// A plan names files relative to its own folder, whatever the working
// folder; names with blanks and non-ASCII characters are quoted.
TEST_F(VideoCommandTest, PlanLinesNameFilesRelativeToThePlan)
{
    // A fresh folder holds the plan and its copied files, so names with blanks and non-ASCII
    // letters exist on disk.
    media::testing::TemporaryFolder folder;
    std::filesystem::create_directory(folder.path() / "extras");
    std::filesystem::copy_file(Video("films.mkv"), folder.path() / "映画 第1部.mkv");
    std::filesystem::copy_file(Video("silent.mkv"), folder.path() / "extras" / "making of.mkv");
    // There are three titles. The first is a quoted name with two audio rates, cbr and a trailing
    // # comment. The second is a quoted name in a subfolder with only a frame rate. The third is a
    // typed 1:30 with 192 kbit/s audio and no file.
    std::ofstream(folder.path() / "disc.txt") << "\"映画 第1部.mkv\" 224,192 cbr   # main feature\n"
                                                 "\"extras/making of.mkv\" 23.976\n"
                                                 "1:30 192\n";
    // The plan is given by full path while the working folder stays elsewhere, so its names must
    // resolve against the plan's own folder.
    const CommandRun run = RunArguments({"--plan", (folder.path() / "disc.txt").string(), "--fit", "dvd9", "--audio", "160",
                                "--json", "--encoder-args", "ffmpeg"});
    ASSERT_EQ(run.status, kExitSuccess) << run.err << run.out;
    const auto titles = nlohmann::json::parse(run.out)["titles"];
    ASSERT_EQ(titles.size(), 3u);
    EXPECT_EQ(titles[0]["file"]["file"], (folder.path() / "映画 第1部.mkv").string());
    EXPECT_EQ(titles[0]["line"], 1);
    // films.mkv lasts 2.53 s, counted as 3 s.
    EXPECT_EQ(titles[0]["file"]["seconds"], 3);
    EXPECT_EQ(titles[0]["encoderArgs"].size(), 2u); // the output folder, then one pass
    EXPECT_EQ(titles[1]["file"]["file"], (folder.path() / "extras/making of.mkv").string());
    // A title given by time alone has no file object in its JSON.
    EXPECT_FALSE(titles[2].contains("file"));

    std::ofstream(folder.path() / "bad.txt") << "1:00 224\n\"missing.mkv\" 224\n";
    const CommandRun bad = RunArguments({"--plan", (folder.path() / "bad.txt").string(), "--fit", "dvd5"});
    EXPECT_EQ(bad.status, kExitEstimateError);
    EXPECT_EQ(bad.err, "zorbex-estimate: " + (folder.path() / "bad.txt").string() + ": line 2, title 2: " +
                           (folder.path() / "missing.mkv").string() + ": no such file\n");
}

TEST_F(VideoCommandTest, SeveralAudioTracksAnswerAsTheirSum)
{
    // In each mode, 224,192 must answer exactly as a single 416 (224 + 192 = 416), both for the
    // plain estimate and with --fit dvd5.
    for (const char* mode : {"cq", "cbr"}) {
        SCOPED_TRACE(mode);
        const CommandRun tracks = RunArguments({"--mode", mode, "--audio", "224,192", "--time", "95:30"});
        const CommandRun sum = RunArguments({"--mode", mode, "--audio", "416", "--time", "95:30"});
        EXPECT_EQ(tracks.status, kExitSuccess);
        EXPECT_EQ(tracks.out, sum.out);
        const CommandRun fitTracks = RunArguments({"--mode", mode, "--audio", "224,192", "--time", "95:30", "--fit", "dvd5"});
        const CommandRun fitSum = RunArguments({"--mode", mode, "--audio", "416", "--time", "95:30", "--fit", "dvd5"});
        EXPECT_EQ(fitTracks.out, fitSum.out);
    }
}

TEST_F(VideoCommandTest, DiscPresetsFitAsTheirWholeMegabytes)
{
    struct Case {
        const char* disc;
        const char* megabytes;
    };
    // Each preset fits to its whole megabytes: dvd5 to 4482 of its 4482.625, and dvd9 to 8147.
    for (const Case& c : {Case{"dvd5", "4482"}, Case{"dvd9", "8147"}}) {
        SCOPED_TRACE(c.disc);
        const CommandRun disc = RunArguments({"--time", "150:00", "--fit", c.disc, "--json"});
        const CommandRun size = RunArguments({"--time", "150:00", "--fit", c.megabytes, "--json"});
        const auto a = nlohmann::json::parse(disc.out);
        const auto b = nlohmann::json::parse(size.out);
        EXPECT_EQ(a["fit"], b["fit"]);
        EXPECT_EQ(a["E8"], b["E8"]);
    }
    // The reserve comes off the disc before fitting.
    const CommandRun reserved = RunArguments({"--time", "150:00", "--fit", "dvd5", "--reserve", "182", "--json"});
    const CommandRun smaller = RunArguments({"--time", "150:00", "--fit", "4300", "--json"});
    EXPECT_EQ(nlohmann::json::parse(reserved.out)["fit"], nlohmann::json::parse(smaller.out)["fit"]);
}

// A readable answer writes every number with the user's decimal separator,
// the disc's and the reserve's too, and groups digits with the other mark.
TEST_F(VideoCommandTest, DiscAndReserveFollowTheUsersDecimalSeparator)
{
    // de_DE.UTF-8 writes a decimal comma and groups digits with dots; it also reads the typed
    // "62,5" as 62.5.
    const ScopedLocaleEnvironment german("de_DE.UTF-8");
    const CommandRun run = RunArguments({"--time", "100:00", "--fit", "dvd5", "--reserve", "62,5"});
    ASSERT_EQ(run.status, kExitSuccess) << run.err;
    // The reserve comes off the whole-MB limit, not off 4482.625: 4482 - 62.5 = 4419.5.
    EXPECT_EQ(run.out.substr(0, run.out.find("Highest")),
              "Disc:              dvd5, single-layer recordable DVD, 4.700.372.992 bytes = 4482,625 MB; "
              "fits stay below 4482 MB\n"
              "Reserve:           62,5 MB kept free; the titles stay below 4419,5 MB\n");
    const CommandRun json = RunArguments({"--time", "100:00", "--fit", "dvd5", "--reserve", "62,5", "--json"});
    const auto answer = nlohmann::json::parse(json.out);
    // JSON keeps the dot as decimal mark whatever the locale.
    EXPECT_EQ(answer["disc"]["megabytes"], "4482.625");
    EXPECT_EQ(answer["reserve"], "62.5");
    EXPECT_EQ(answer["limit"], "4419.5");
}

TEST_F(VideoCommandTest, BadOptionValuesAreRefused)
{
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    // Each case must end with the usage status, and its standard error must contain the text.
    // --reserve and --encoder-args need --fit, a reserve of 4482 uses all of dvd5's whole limit,
    // and x264 is refused as an encoder name.
    const Case cases[] = {
        {{"--audio", "224,"}, "track 2 is empty"},
        {{"--audio", "224,0"}, "track 2 must be above 0"},
        {{"--audio", "224,x"}, "track 2 is not a whole number"},
        {{"--fit", "dvd5", "--reserve", "4482"}, "leaves nothing of the disc's 4482 MB"},
        {{"--fit", "dvd5", "--reserve", "-5"}, "--reserve"},
        {{"--reserve", "100"}, "--reserve requires --fit"},
        {{"--encoder-args", "ffmpeg"}, "--encoder-args requires --fit"},
        {{"--fit", "dvd5", "--encoder-args", "x264"}, "--encoder-args"},
        {{"--fit", "dvd10"}, "expected dvd5, dvd9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const CommandRun run = RunArguments(c.arguments);
        EXPECT_EQ(run.status, kExitUsage);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

} // namespace
} // namespace zorbex::cli

namespace zorbex::cli {
namespace {

// A file of a 5.1 track in French and a mono one: without --audio each track
// is encoded, the 5.1 one at 448 kbit/s, and the estimate counts both; the
// rates given by --audio or the plan line hold where there are some.
struct SourceAudioRow {
    const char* name;
    std::vector<std::string> arguments; // FILE stands for the file, PLAN for a plan naming it
    const char* planLine;               // the plan's line after the file's name
    const char* rates;                  // the encode's -b:a words
    const char* sameAs;                 // the --audio that gives the same sizes
    const char* streams;                // the JSON's audio streams: channels, language, default
};

// Each row gets a new fixture object, so folder_ is a fresh temporary folder and the clip is made
// again for every row.
class SourceAudioTest : public testing::TestWithParam<SourceAudioRow> {
protected:
    void SetUp() override { media::testing::UseBuiltMediaModule(); }
    media::testing::TemporaryFolder folder_;

private:
    ScopedLocaleEnvironment locale_{"C"};
};

// Joins each "-b:a:N" flag of an encode command with the word after it, e.g. "-b:a:0 448k -b:a:1
// 224k".
std::string RateWords(const nlohmann::json& command)
{
    std::string words;
    // i + 1 < size skips a trailing flag that has no value, and stays false for an empty command,
    // where size() - 1 would wrap.
    for (std::size_t i = 0; i + 1 < command.size(); ++i)
        if (command[i].get<std::string>().starts_with("-b:a:"))
            words += (words.empty() ? "" : " ") + command[i].get<std::string>() + " " + command[i + 1].get<std::string>();
    return words;
}

TEST_P(SourceAudioTest, CountsTheTracksAsTheyAreEncoded)
{
    const SourceAudioRow& row = GetParam();
    const std::string file = (folder_.path() / "surround.mkv").string();
    // Makes a 1.5 s clip: 352x240 MPEG-2 video, a 5.1 AC-3 track tagged fre, then a mono AC-3
    // track. The three -map options keep all inputs, so the file has two audio streams.
    ASSERT_EQ(media::testing::RunProgram(
                  {media::testing::FfmpegProgram(), "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                   "testsrc=size=352x240:rate=30000/1001:duration=1.5", "-f", "lavfi", "-i",
                   "sine=sample_rate=48000:duration=1.5,aformat=channel_layouts=5.1", "-f", "lavfi", "-i",
                   "sine=sample_rate=48000:duration=1.5,aformat=channel_layouts=mono", "-map", "0", "-map", "1",
                   "-map", "2", "-c:v", "mpeg2video", "-c:a", "ac3", "-metadata:s:a:0", "language=fre", file}),
              0);
    const std::string plan = (folder_.path() / "disc.txt").string();
    // With an empty planLine, the plan line is just the file name and a blank.
    std::ofstream(plan) << "surround.mkv " << row.planLine << "\n";
    auto run = [&](std::vector<std::string> arguments) {
        for (std::string& word : arguments)
            word = word == "FILE" ? file : word == "PLAN" ? plan : word;
        arguments.insert(arguments.end(), {"--fit", "dvd5", "--encoder-args", "ffmpeg", "--json"});
        const CommandRun result = RunArguments(arguments);
        EXPECT_EQ(result.status, kExitSuccess) << result.err;
        const auto answer = nlohmann::json::parse(result.out);
        // A plan answer lists titles, while an --input answer is itself the title, so the same
        // checks serve both.
        return answer.contains("titles") ? answer["titles"][0] : answer;
    };
    const auto title = run(row.arguments);
    // encoderArgs[1] is the encode command, which comes after the folder-making command.
    EXPECT_EQ(RateWords(title["encoderArgs"][1]), row.rates);
    std::string streams;
    // Builds a summary such as "6 fr default, 1": channels, then the language if present, then
    // default if flagged.
    for (const auto& stream : title["audioStreams"])
        streams += std::string(streams.empty() ? "" : ", ") + std::to_string(stream["channels"].get<int>()) +
                   (stream["language"].is_null() ? "" : " " + stream["language"].get<std::string>()) +
                   (stream["default"].get<bool>() ? " default" : "");
    // The fre tag is answered as fr, and rows given a single rate encode only the 5.1 stream.
    EXPECT_EQ(streams, row.streams);
    EXPECT_EQ(title["aspect"], "4:3");
    // What was read from the file, as the JSON gives it.
    const auto& read = title.contains("file") ? title["file"] : title["input"];
    EXPECT_EQ(read["sampleAspect"], "1:1");
    EXPECT_EQ(read["rotation"], 0);
    EXPECT_EQ(read["fieldOrder"], "progressive");
    ASSERT_EQ(read["audio"].size(), 2u);
    // What was read lists both source streams even when fewer are encoded; the 5.1 stream is first
    // and marked default.
    EXPECT_EQ(read["audio"][0]["channels"], 6);
    EXPECT_EQ(read["audio"][0]["default"], true);
    EXPECT_EQ(read["audio"][1]["channels"], 1);
    EXPECT_EQ(read["audio"][1]["default"], false);
    // The same file with the row's rates given to --audio must give the same E7 and E2, so the
    // tracks are counted at the rates the encode uses.
    const std::vector<std::string> same = {"--plan", "FILE", "--audio", row.sameAs};
    const auto counted = run(same);
    EXPECT_EQ(title["E7"], counted["E7"]);
    EXPECT_EQ(title["E2"], counted["E2"]);
}

// Without a rate, the 5.1 track takes 448 and the mono one 224. A single rate from --audio or the
// plan line encodes only the first stream, and two rates cover both.
INSTANTIATE_TEST_SUITE_P(
    Files, SourceAudioTest,
    testing::Values(SourceAudioRow{"PlannedFile", {"--plan", "FILE"}, "", "-b:a:0 448k -b:a:1 224k", "448,224",
                                   "6 fr default, 1"},
                    SourceAudioRow{"PlannedFileAtTheGivenRate", {"--plan", "FILE", "--audio", "192"}, "",
                                   "-b:a:0 192k", "192", "6 fr default"},
                    SourceAudioRow{"PlannedFileAtTheGivenTracks", {"--plan", "FILE", "--audio", "384,96"}, "",
                                   "-b:a:0 384k -b:a:1 96k", "384,96", "6 fr default, 1"},
                    SourceAudioRow{"PlanLineWithoutAudio", {"--plan", "PLAN"}, "", "-b:a:0 448k -b:a:1 224k",
                                   "448,224", "6 fr default, 1"},
                    SourceAudioRow{"PlanLineWithAudio", {"--plan", "PLAN"}, "256", "-b:a:0 256k", "256",
                                   "6 fr default"},
                    SourceAudioRow{"InputFile", {"--input", "FILE"}, "", "-b:a:0 448k -b:a:1 224k", "448,224",
                                   "6 fr default, 1"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zorbex::cli

namespace zorbex::cli {
namespace {

// Without --size, a title read from a file is made at the frame size that
// keeps its picture: an HD film fills a 16:9 frame at full width.
struct SourceSizeRow {
    const char* name;
    const char* source;                 // ffmpeg's testsrc size
    std::vector<std::string> arguments; // after --plan FILE
    const char* planWords;              // the plan line's words after the file, with PLAN
    const char* frameSize;              // the encode's -s
    const char* aspect;
    const char* chosen;                 // the answer's "frameSizeChosen"; "" when none
};

// Like SourceAudioTest, each row gets a fresh temporary folder and a newly made clip.
class SourceSizeTest : public testing::TestWithParam<SourceSizeRow> {
protected:
    void SetUp() override { media::testing::UseBuiltMediaModule(); }
    media::testing::TemporaryFolder folder_;

private:
    ScopedLocaleEnvironment locale_{"C"};
};

// Returns the word after the first one equal to word, or "" when none matches or the match is the
// last word.
std::string WordAfter(const nlohmann::json& command, const std::string& word)
{
    for (std::size_t i = 0; i + 1 < command.size(); ++i)
        if (command[i] == word)
            return command[i + 1];
    return "";
}

TEST_P(SourceSizeTest, KeepsThePictureOfTheSource)
{
    const SourceSizeRow& row = GetParam();
    const std::string file = (folder_.path() / "clip.mkv").string();
    // Makes a 0.5 s video-only MPEG-2 clip at the row's source size.
    ASSERT_EQ(media::testing::RunProgram({media::testing::FfmpegProgram(), "-nostdin", "-loglevel", "error", "-y",
                                          "-f", "lavfi", "-i",
                                          std::string("testsrc=size=") + row.source + ":rate=30000/1001:duration=0.5",
                                          "-c:v", "mpeg2video", file}),
              0);
    std::vector<std::string> arguments = {"--plan", file};
    // A non-empty planWords swaps the file argument for a plan that names clip.mkv at 224 kbit/s,
    // followed by those words.
    if (*row.planWords) {
        const std::string plan = (folder_.path() / "disc.txt").string();
        std::ofstream(plan) << "clip.mkv 224 " << row.planWords << "\n";
        arguments = {"--plan", plan};
    }
    // The row's options go after the plan argument, then the fixed fit and JSON options.
    arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
    arguments.insert(arguments.end(), {"--fit", "dvd5", "--encoder-args", "ffmpeg", "--json"});
    const CommandRun run = RunArguments(arguments);
    ASSERT_EQ(run.status, kExitSuccess) << run.err;
    const auto title = nlohmann::json::parse(run.out)["titles"][0];
    EXPECT_EQ(WordAfter(title["encoderArgs"][1], "-s"), row.frameSize);
    EXPECT_EQ(title["aspect"], row.aspect);
    // value() yields "" when the key is absent, which matches the rows where a size was given.
    EXPECT_EQ(title.value("frameSizeChosen", ""), row.chosen);
}

// Without a size, 1920x1080 and 640x480 go to 720x480 (16:9 and 4:3), 352x240 stays, and 320x240
// is raised to 352x240. A size from --size or the plan line wins and adds no frameSizeChosen.
INSTANTIATE_TEST_SUITE_P(
    Files, SourceSizeTest,
    testing::Values(
        SourceSizeRow{"HdFilm", "1920x1080", {}, "", "720x480", "16:9",
                      "720x480, chosen for the 1920x1080 source (no --size given)"},
        SourceSizeRow{"WiderThanHalfWidth", "640x480", {}, "", "720x480", "4:3",
                      "720x480, chosen for the 640x480 source (no --size given)"},
        SourceSizeRow{"VideoCdSized", "352x240", {}, "", "352x240", "4:3",
                      "352x240, chosen for the 352x240 source (no --size given)"},
        SourceSizeRow{"SmallWeb", "320x240", {}, "", "352x240", "4:3",
                      "352x240, chosen for the 320x240 source (no --size given)"},
        SourceSizeRow{"SizeGiven", "1920x1080", {"--size", "352x480"}, "", "352x480", "4:3", ""},
        SourceSizeRow{"PlanLineStatesIt", "1920x1080", {}, "352x480", "352x480", "4:3", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A DVD title holds 8 audio streams: the printed encode keeps the same 8 as
// --author, and says which it leaves out; a ninth would be muxed as a stream
// that players take for DTS.
TEST_F(SourceSizeTest, ANinthAudioTrackIsLeftOutAndSaidSo)
{
    const std::string file = (folder_.path() / "nine.mkv").string();
    std::vector<std::string> make = {media::testing::FfmpegProgram(), "-nostdin", "-loglevel", "error", "-y", "-f",
                                     "lavfi", "-i", "testsrc=size=352x240:rate=30000/1001:duration=0.5"};
    // Adds nine sine inputs after the video input.
    for (int i = 0; i < 9; ++i)
        make.insert(make.end(), {"-f", "lavfi", "-i", "sine=sample_rate=48000:duration=0.5"});
    // Maps inputs 0 to 9, the video and all nine sine inputs, so the file holds nine audio
    // streams.
    for (int i = 0; i <= 9; ++i)
        make.insert(make.end(), {"-map", std::to_string(i)});
    make.insert(make.end(), {"-c:v", "mpeg2video", "-c:a", "ac3", file});
    ASSERT_EQ(media::testing::RunProgram(make), 0);

    const CommandRun json = RunArguments({"--plan", file, "--fit", "dvd5", "--encoder-args", "ffmpeg", "--json"});
    ASSERT_EQ(json.status, kExitSuccess) << json.err;
    const auto title = nlohmann::json::parse(json.out)["titles"][0];
    std::string maps;
    // Collects the 0:a:N map targets of the encode command, each followed by a blank.
    for (const auto& word : title["encoderArgs"][1])
        if (word.get<std::string>().starts_with("0:a:"))
            maps += word.get<std::string>() + " ";
    EXPECT_EQ(maps, "0:a:0 0:a:1 0:a:2 0:a:3 0:a:4 0:a:5 0:a:6 0:a:7 ");
    // The ninth stream is named as left out, with the at-most-8 rule as the reason.
    EXPECT_EQ(title["leftOut"], nlohmann::json::parse(R"(["audio stream 9 of 9 is left out: a DVD title holds at most 8"])"));

    const CommandRun text = RunArguments({"--plan", file, "--fit", "dvd5", "--encoder-args", "ffmpeg"});
    // The readable answer prints the same note as a # line among the encoder arguments.
    EXPECT_NE(text.out.find("\n# audio stream 9 of 9 is left out: a DVD title holds at most 8\n"), std::string::npos)
        << text.out;
}

} // namespace
} // namespace zorbex::cli
