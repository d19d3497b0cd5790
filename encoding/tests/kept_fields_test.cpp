// Every picture of a moving source reaches the encode: a white bar moves 8
// pixels a picture across a black frame, so each field (or frame) of the
// encode shows where it was taken from. The printed command is run by
// Debian's ffmpeg and its output read back by other readers: ffprobe for the
// field order the pictures state, ffmpeg's idet filter for the order their
// lines show, and the encode's decoded fields, in the order they are shown,
// for the bar's positions.

#include <cstdio>
#include <gtest/gtest.h>
#include <regex>
#include <set>

#include "encoding/encoder_args.h"
#include "media/media_info.h"
#include "media/tests/fixture_videos.h"

namespace zorbex::encoding {
namespace {

namespace fs = std::filesystem;

void Ffmpeg(const fs::path& folder, std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), {media::testing::FfmpegProgram(), "-nostdin", "-loglevel", "error", "-y"});
    for (std::string& word : arguments)
        if (word.starts_with("@"))
            word = (folder / word.substr(1)).string();
    ASSERT_EQ(media::testing::RunProgram(arguments), 0);
}

// Standard output and error of a shell line.
std::string Output(const std::string& command)
{
    std::string text;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return text;
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        text.append(buffer, n);
    pclose(pipe);
    return text;
}

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// 59.94 pictures a second of a 16-pixel white bar, 8 pixels further right in
// each, on black, with pixels of a 4:3 picture.
const std::string kMovingBar = "color=c=black:s=720x480:r=60000/1001:d=0.5,format=yuv420p,"
                               "geq=lum='if(between(X-8*N-40,0,15),235,16)':cb=128:cr=128,setsar=8/9";

// The left edge of the bar in each picture of `gray`, `width` by `height`.
std::vector<int> BarPositions(const std::string& gray, int width, int height)
{
    std::vector<int> positions;
    const std::size_t picture = static_cast<std::size_t>(width) * height;
    for (std::size_t start = 0; start + picture <= gray.size(); start += picture) {
        // The middle line, away from any edge of a field.
        const std::size_t line = start + static_cast<std::size_t>(height / 2) * width;
        for (int x = 0; x < width; ++x)
            if (static_cast<unsigned char>(gray[line + static_cast<std::size_t>(x)]) > 128) {
                positions.push_back(x);
                break;
            }
    }
    return positions;
}

struct KeptRow {
    const char* name;
    std::vector<std::vector<std::string>> runs; // ffmpeg's runs, the last making @clip
    const char* clip;
    bool progressive;         // --progressive
    const char* fieldOrder;   // as ffprobe gives the encode's: "bb", "tt", "progressive"
    const char* idetOrder;    // the largest of idet's multi-frame counts: "TFF", "BFF", "Progressive"
    bool fields;              // the encode is read field by field
    int pictures;             // distinct bar positions, one a source picture
    int step;                 // pixels between positions shown one after another
};

class KeptFieldsTest : public ::testing::TestWithParam<KeptRow> {
protected:
    media::testing::TemporaryFolder folder_;
};

TEST_P(KeptFieldsTest, ShowsEverySourcePictureInItsOrder)
{
    const KeptRow& row = GetParam();
    for (const auto& run : row.runs)
        Ffmpeg(folder_.path(), run);
    const media::MediaInfo info = media::ProbeMedia(folder_.path() / row.clip);
    EstimateRequest request;
    request.mode = EncodingMode::ModeCBR;
    request.frameSize = FrameSize::Size720x480;
    request.minutes = 0;
    request.seconds = 1;
    EncodeSettings settings = EncodeSettingsFor(request, 8000, 0, {}, info, folder_.path().string(), std::nullopt);
    settings.picture.progressive = row.progressive;
    const fs::path encode = folder_.path() / "encoded.mpg";
    ASSERT_EQ(media::testing::RunProgram(FfmpegCommand(settings, encode.string())), 0);

    const std::string probed = Output(std::string(ZORBEX_FFPROBE) +
                                      " -v error -select_streams v -show_entries stream=field_order -of csv=p=0 " +
                                      Quoted(encode));
    EXPECT_EQ(probed.substr(0, probed.find_first_of(",\n")), row.fieldOrder);

    const std::string idet = Output(std::string(media::testing::FfmpegProgram()) + " -nostdin -i " + Quoted(encode) +
                                    " -vf idet -an -f null -");
    std::smatch counts;
    ASSERT_TRUE(std::regex_search(idet, counts,
                                  std::regex("Multi frame detection: TFF: *([0-9]+) BFF: *([0-9]+) Progressive: *([0-9]+)")))
        << idet;
    const int tff = std::stoi(counts[1]), bff = std::stoi(counts[2]), progressive = std::stoi(counts[3]);
    const char* largest = tff >= bff && tff >= progressive ? "TFF" : bff >= progressive ? "BFF" : "Progressive";
    EXPECT_STREQ(largest, row.idetOrder) << counts[0];

    // Fields are split in the order the encode's pictures say they are shown.
    Ffmpeg(folder_.path(), {"-i", encode.string(), "-vf", row.fields ? "separatefields" : "null", "-f", "rawvideo",
                            "-pix_fmt", "gray", "@pictures.gray"});
    const std::vector<int> positions =
        BarPositions(media::testing::ReadBytes(folder_.path() / "pictures.gray"), 720, row.fields ? 240 : 480);
    ASSERT_FALSE(positions.empty());
    const std::set<int> distinct(positions.begin(), positions.end());
    EXPECT_EQ(static_cast<int>(distinct.size()), row.pictures);
    // Shown one after another, the bar never goes back, and moves one step.
    for (std::size_t i = 1; i < positions.size(); ++i) {
        EXPECT_GE(positions[i], positions[i - 1]) << "picture " << i;
        if (positions[i] != positions[i - 1]) {
            EXPECT_NEAR(positions[i] - positions[i - 1], row.step, 2) << "picture " << i;
        }
    }
}

const KeptRow kKept[] = {
    // A camcorder's DV: its 59.94 moving pictures woven bottom field first,
    // the file stating no field order.
    {"CamcorderDvBottomFirst",
     {{"-f", "lavfi", "-i", kMovingBar, "-vf", "tinterlace=mode=interleave_bottom,setfield=bff", "-c:v", "dvvideo",
       "-pix_fmt", "yuv411p", "-f", "dv", "@clip.dv"}},
     "clip.dv", false, "bb", "BFF", true, 30, 8},
    // 59.94p: every frame a field, top field first.
    {"DoubleRateKeptAsFields",
     {{"-f", "lavfi", "-i", kMovingBar, "-c:v", "ffv1", "@clip.mkv"}},
     "clip.mkv", false, "tt", "TFF", true, 30, 8},
    // --progressive: every other frame, progressive.
    {"DoubleRateHalved",
     {{"-f", "lavfi", "-i", kMovingBar, "-c:v", "ffv1", "@clip.mkv"}},
     "clip.mkv", true, "progressive", "Progressive", false, 15, 16},
};

INSTANTIATE_TEST_SUITE_P(Encoding, KeptFieldsTest, ::testing::ValuesIn(kKept),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zorbex::encoding
