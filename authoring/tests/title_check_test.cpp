/*
 * Table-driven tests for the title checks and the manifest reader. ProbedTitleProblem and
 * DecodeDamage take their input as text. CauseLine and ReadManifest read files that the
 * ScratchFolder fixture writes into a fresh folder for each test. Each parameterized suite names
 * its cases after the row's `name` field, so a failure names the case.
 */
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "authoring/child_log.h"
#include "authoring/manifest.h"
#include "authoring/title_check.h"

namespace zorbex::authoring {
namespace {

// One ffprobe answer to judge. `problem` is the exact text expected, or empty when the encode is
// kept.
struct ProbedCase {
    const char* name;
    // Source running time in microseconds: 2'020'000 is 2.02 s, and 600'000'000 is ten minutes.
    std::int64_t sourceMicroseconds;
    std::size_t audioStreams;
    const char* ffprobeJson;
    std::optional<std::string> problem;
};

class ProbedTitleTest : public testing::TestWithParam<ProbedCase> {};

// The drift rule traced through the rows. For 2.02 s the limit is max(0.5 s, 2.02/200 s), which is
// 0.5 s. So 1.52 s, exactly 0.5 s apart, passes, and 1.034 s fails. For 600 s it is 3 s, so 598 s
// passes and 596 s fails. Video is counted before audio and audio before duration. That is why
// NoRunningTime plans 0 audio streams, and why the data stream in SameLength counts as neither.
TEST_P(ProbedTitleTest, KeepsOnlyAnEncodeOfItsSourcesLengthAndStreams)
{
    const ProbedCase& row = GetParam();
    EXPECT_EQ(ProbedTitleProblem(row.ffprobeJson, {row.sourceMicroseconds, row.audioStreams}), row.problem);
}

// Answers of ffprobe 5.1 (-show_entries format=duration:stream=codec_type)
// on ffmpeg's DVD streams: a navigation data stream, the video, the audio.
// The drift allowed is 0.5 s up to 100 s, then 0.5 % (3 s of 600 s).
INSTANTIATE_TEST_SUITE_P(
    Answers, ProbedTitleTest,
    testing::Values(
        ProbedCase{"SameLength", 2'020'000, 1,
                   R"({"streams":[{"codec_type":"data"},{"codec_type":"video"},{"codec_type":"audio"}],"format":{"duration":"2.035000"}})",
                   std::nullopt},
        ProbedCase{"HalfASecondShortOfAShortSource", 2'020'000, 1,
                   R"({"streams":[{"codec_type":"video"},{"codec_type":"audio"}],"format":{"duration":"1.520000"}})",
                   std::nullopt},
        ProbedCase{"StoppedAfterOneSecond", 2'020'000, 1,
                   R"({"streams":[{"codec_type":"video"},{"codec_type":"audio"}],"format":{"duration":"1.034000"}})",
                   "it runs 1.03 s of its source's 2.02 s (at most 0.50 s apart)"},
        ProbedCase{"TwoSecondsShortOfTenMinutes", 600'000'000, 1,
                   R"({"streams":[{"codec_type":"video"},{"codec_type":"audio"}],"format":{"duration":"598.000000"}})",
                   std::nullopt},
        ProbedCase{"FourSecondsShortOfTenMinutes", 600'000'000, 1,
                   R"({"streams":[{"codec_type":"video"},{"codec_type":"audio"}],"format":{"duration":"596.000000"}})",
                   "it runs 596.00 s of its source's 600.00 s (at most 3.00 s apart)"},
        ProbedCase{"SecondAudioStreamMissing", 60'000'000, 2,
                   R"({"streams":[{"codec_type":"video"},{"codec_type":"audio"}],"format":{"duration":"60.000000"}})",
                   "1 audio streams of the 2 planned"},
        ProbedCase{"NoVideo", 60'000'000, 1,
                   R"({"streams":[{"codec_type":"audio"}],"format":{"duration":"60.000000"}})", "0 video streams, not 1"},
        ProbedCase{"NoRunningTime", 60'000'000, 0, R"({"streams":[{"codec_type":"video"}],"format":{}})",
                   "ffprobe finds no running time in it"},
        ProbedCase{"NoAnswer", 60'000'000, 0, "", "ffprobe cannot read it"}),
    [](const testing::TestParamInfo<ProbedCase>& info) { return info.param.name; });

// A scratch folder of the test's own.
class ScratchFolder : public testing::Test {
protected:
    // The name joins the process id and the test's name, so runs and tests never share a folder.
    // remove_all clears anything left at that path before the folder is made anew, and
    // create_directories makes every missing folder along the path.
    void SetUp() override
    {
        folder_ = std::filesystem::temp_directory_path() /
                  ("zorbex-authoring-" + std::to_string(getpid()) + "-" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    // Removes the folder with everything the test wrote into it.
    void TearDown() override { std::filesystem::remove_all(folder_); }
    // The temporary stream truncates any earlier file of that name, so a second Write replaces the
    // first.
    void Write(const std::string& name, const std::string& text) const { std::ofstream(folder_ / name) << text; }
    std::filesystem::path folder_;
};

// One log to read. `cause` is the line expected, or empty when no line says why.
struct LogCase {
    const char* name;
    const char* log;
    std::optional<std::string> cause;
};

// Adds row parameters to the scratch-folder fixture, because CauseLine reads a path rather than
// text.
class CauseLineTest : public ScratchFolder, public testing::WithParamInterface<LogCase> {};

TEST_P(CauseLineTest, IsTheLastLineThatSaysWhy)
{
    Write("child.log", GetParam().log);
    EXPECT_EQ(CauseLine(folder_ / "child.log"), GetParam().cause);
}

// These rows show three things. Banner lines and dvdauthor's "Error 0 -- Success" give no cause.
// The last line that says why is kept. Carriage returns and tabs become spaces, so "10\rframe"
// becomes "10 frame", "\r\t" becomes two spaces, and the final "\r\n" is dropped.
INSTANTIATE_TEST_SUITE_P(
    Logs, CauseLineTest,
    testing::Values(
        LogCase{"BannerOnly", "ffmpeg version 5.1.4-0+deb12u1 Copyright (c) 2000-2023 the FFmpeg developers\n  built with gcc 12\n",
                std::nullopt},
        LogCase{"FullDisk",
                "ffmpeg version 5.1.4\nInput #0, matroska,webm, from 'a.mkv':\n"
                "[mpeg @ 0x55d] Error writing trailer of disc/title-01.mpg.part: No space left on device\n"
                "Conversion failed!\n",
                "[mpeg @ 0x55d] Error writing trailer of disc/title-01.mpg.part: No space left on device"},
        LogCase{"DvdauthorsSuccessError", "STAT: Processing title-01.mpg...\nERR: Error 0 -- Success\n", std::nullopt},
        LogCase{"DvdauthorsError", "STAT: Processing title-01.mpg...\nERR:  Cannot open title-01.mpg\n",
                "ERR:  Cannot open title-01.mpg"},
        LogCase{"CarriageReturnsAndTabs", "frame=  10\rframe=  20\r\tError while decoding stream #0:1\r\n",
                "frame=  10 frame=  20  Error while decoding stream #0:1"}),
    [](const testing::TestParamInfo<LogCase>& info) { return info.param.name; });

// The quick decode's log, as ffmpeg writes it at its error level: a seek
// that lands inside a picture's header is where a decode began, not damage.
struct DecodeLogCase {
    const char* name;
    const char* log;
    // The damage line expected, or empty when the decode is clean.
    std::optional<std::string> damage;
};

class DecodeDamageTest : public testing::TestWithParam<DecodeLogCase> {};

// DamageAfterASeek expects the ac-tex line, not the later warning: the first damage line wins,
// once the seek line before it has been passed over.
TEST_P(DecodeDamageTest, IsTheFirstLineThatTellsOfDamage)
{
    EXPECT_EQ(DecodeDamage(GetParam().log), GetParam().damage);
}

INSTANTIATE_TEST_SUITE_P(
    Logs, DecodeDamageTest,
    testing::Values(
        DecodeLogCase{"Clean", "", std::nullopt},
        DecodeLogCase{"BlankLines", "\n  \n", std::nullopt},
        DecodeLogCase{"SeekInsideAPictureHeader", "[mpeg2video @ 0x5581c4a0] ignoring pic cod ext after 0\n",
                      std::nullopt},
        DecodeLogCase{"DamageAfterASeek",
                      "[mpeg2video @ 0x5581c4a0] ignoring pic cod ext after 0\n"
                      "[mpeg2video @ 0x5581c4b8] ac-tex damaged at 12 7\n"
                      "[mpeg2video @ 0x5581c4b8] Warning MVs not available\n",
                      "[mpeg2video @ 0x5581c4b8] ac-tex damaged at 12 7"},
        DecodeLogCase{"AudioDamage", "[ac3 @ 0x55d0] incomplete frame\n", "[ac3 @ 0x55d0] incomplete frame"}),
    [](const testing::TestParamInfo<DecodeLogCase>& info) { return info.param.name; });

using ManifestTest = ScratchFolder;

// Only plain names of the folder are made: a damaged or hostile manifest
// cannot point a removal outside it.
TEST_F(ManifestTest, NamesMadeAreOnlyPlainNamesOfTheFolder)
{
    // Each list entry tries a different way out of the folder: a parent step, an absolute path, a
    // nested path, "." and "..". Only the bare file name survives. A manifest that has a `made`
    // list is not older.
    Write(kManifestName, R"({"made":["title-01.mpg","../outside.mpg","/etc/passwd","dvd.part/VIDEO_TS",".",".."],"titles":[]})");
    const Manifest manifest = ReadManifest(folder_);
    EXPECT_EQ(manifest.made, std::vector<std::string>{"title-01.mpg"});
    EXPECT_FALSE(manifest.older);
}

// A manifest of the version before the list: its title cannot be reused (it
// has no hash), but its output is still this program's.
TEST_F(ManifestTest, AnOlderManifestsOutputsCountAsMade)
{
    // A title entry with no `made` list and no hash: the title is dropped, yet its `output` still
    // joins `made`.
    Write(kManifestName,
          R"({"titles":[{"input":"/films/a.mkv","inputSize":1,"inputModifiedNanoseconds":2,"requested":[["ffmpeg"]],)"
          R"("plannedRate":5000,"plannedBytes":3,"tries":[{"bitRate":5000,"bytes":4}],"output":"title-01.mpg","outputSize":4}]})");
    const Manifest manifest = ReadManifest(folder_);
    EXPECT_TRUE(manifest.titles.empty());
    EXPECT_EQ(manifest.made, std::vector<std::string>{"title-01.mpg"});
    EXPECT_TRUE(manifest.older);
}

// A file of the manifest's name that no run of this program wrote is the
// user's: it is neither read for titles nor overwritten.
TEST_F(ManifestTest, AFileOfItsNameThatIsNoManifestIsForeign)
{
    // Plain text at the manifest's path marks it foreign. Rewriting the same file as a valid
    // manifest clears that mark.
    Write(kManifestName, "my notes on zorbex");
    EXPECT_TRUE(ReadManifest(folder_).foreign);
    Write(kManifestName, R"({"made":[],"titles":[]})");
    EXPECT_FALSE(ReadManifest(folder_).foreign);
}

} // namespace
} // namespace zorbex::authoring
