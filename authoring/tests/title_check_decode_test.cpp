// The title check on DVD streams made by ffmpeg at test time: it decodes a
// second at each of five places (the start, a quarter, a half, three
// quarters, the end), so damage there refuses the title, and damage between
// them is not read: it is what dvdauthor's warnings find later, at no cost
// of a whole decode per title.

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "authoring/title_check.h"
#include "media/tests/fixture_videos.h"

namespace zorbex::authoring {
namespace {

namespace fs = std::filesystem;
using media::testing::FfmpegProgram;
using media::testing::RunProgram;
using media::testing::TemporaryFolder;

struct DamageRow {
    const char* name;
    double at;            // where the zeros begin, as a share of the file; negative: none
    bool refused;
};

class TitleCheckDecodeTest : public testing::TestWithParam<DamageRow> {};

TEST_P(TitleCheckDecodeTest, DecodesTheSecondsItNamesAndNoMore)
{
    const TemporaryFolder folder;
    const fs::path title = folder.path() / "title-01.mpg";
    // 40 s: the places checked are 0, 10, 20, 30 and 39 s.
    ASSERT_EQ(RunProgram({FfmpegProgram(), "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                          "testsrc2=s=352x240:r=30000/1001", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000",
                          "-t", "40", "-target", "ntsc-dvd", "-s", "352x240", "-aspect", "4:3", "-b:v", "3000k",
                          title.string()}),
              0);
    if (GetParam().at >= 0) {
        const auto size = fs::file_size(title);
        std::fstream file(title, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(static_cast<std::streamoff>(static_cast<double>(size) * GetParam().at));
        const std::string zeros(200000, '\0');
        file.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
    }
    ChildContext context;
    context.environment = {"PATH=" + fs::path(FfmpegProgram()).parent_path().string() + ":/usr/bin:/bin"};
    const std::optional<std::string> problem = CheckTitle(title, {40'000'000, 1}, folder.path() / "check.log", context);
    if (GetParam().refused) {
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->rfind("it does not decode cleanly: ", 0), 0u) << *problem;
    } else
        EXPECT_EQ(problem, std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Titles, TitleCheckDecodeTest,
                         testing::Values(DamageRow{"Clean", -1, false},
                                         DamageRow{"ZerosInTheFirstSecond", 0.008, true},
                                         // About 16 s in: between the places at 10 and 20 s.
                                         DamageRow{"ZerosBetweenThePlacesChecked", 0.4, false}),
                         [](const testing::TestParamInfo<DamageRow>& info) { return std::string(info.param.name); });

} // namespace
} // namespace zorbex::authoring
