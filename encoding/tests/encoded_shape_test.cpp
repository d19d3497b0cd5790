// The printed command run by Debian's ffmpeg on 1 s clips that show a drawn
// circle, each encode read back by readers of its own: ffprobe for the
// display aspect, the field order and the audio channels, and a decoded
// frame, with that display aspect applied, for the circle's shape.

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "encoding/encoder_args.h"
#include "media/media_info.h"
#include "media/tests/fixture_videos.h"

namespace zorbex::encoding {
namespace {

namespace fs = std::filesystem;
using media::testing::RunProgram;

void Ffmpeg(const fs::path& folder, std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), {media::testing::FfmpegProgram(), "-nostdin", "-loglevel", "error", "-y"});
    for (std::string& word : arguments)
        if (word.starts_with("@"))
            word = (folder / word.substr(1)).string();
    ASSERT_EQ(RunProgram(arguments), 0);
}

// What ffprobe says of each stream of `file`: "video 16:9 progressive",
// "audio 6".
std::vector<std::string> ProbedStreams(const fs::path& file)
{
    const std::string command = std::string(ZORBEX_FFPROBE) +
                                " -v error -show_entries stream=codec_type,display_aspect_ratio,field_order,channels"
                                " -of default=nw=1 '" + file.string() + "'";
    std::vector<std::string> streams;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return streams;
    char line[256];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::string text(line);
        text.erase(text.find_last_not_of("\n") + 1);
        const std::string key = text.substr(0, text.find('='));
        const std::string value = text.substr(text.find('=') + 1);
        // The DVD muxer's navigation packets show as a data stream.
        if (key == "codec_type")
            streams.push_back(value);
        else if (!streams.empty() && value != "N/A")
            streams.back() += " " + value;
    }
    pclose(pipe);
    std::erase(streams, "data");
    return streams;
}

// The frame of `file` at 0.5 s in shades of grey, `width` by `height`.
std::string GreyFrame(const fs::path& folder, const fs::path& file)
{
    Ffmpeg(folder, {"-ss", "0.5", "-i", file.string(), "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "gray",
                    "@frame.gray"});
    return media::testing::ReadBytes(folder / "frame.gray");
}

struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    void Add(int x, int y)
    {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
    }
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};

// The bright picture's box, and the dark circle's box within it.
std::pair<Box, Box> PictureAndCircle(const std::string& grey, int width, int height)
{
    Box picture;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (static_cast<unsigned char>(grey[static_cast<std::size_t>(y * width + x)]) > 200)
                picture.Add(x, y);
    Box circle;
    for (int y = picture.top + 3; y <= picture.bottom - 3; ++y)
        for (int x = picture.left + 3; x <= picture.right - 3; ++x)
            if (static_cast<unsigned char>(grey[static_cast<std::size_t>(y * width + x)]) < 100)
                circle.Add(x, y);
    return {picture, circle};
}

double AspectValue(const std::string& text)
{
    const auto colon = text.find(':');
    return std::stod(text.substr(0, colon)) / std::stod(text.substr(colon + 1));
}

// A white picture of `size` whose pixels are `shape` wide, with a black
// circle as the display shows it, two thirds of the height across.
std::string Circle(const std::string& size, const std::string& rate, const std::string& shape)
{
    return "color=c=white:s=" + size + ":r=" + rate + ":d=1,format=yuv420p,geq=lum='if(lt(hypot((X-W/2)*" + shape +
           ",Y-H/2),H/3),16,235)':cb=128:cr=128,setsar=" + shape;
}

std::string Tone(const char* layout) { return "sine=sample_rate=48000:duration=1,aformat=channel_layouts=" + std::string(layout); }

struct EncodedRow {
    const char* name;
    std::vector<std::vector<std::string>> runs; // ffmpeg's runs, the last making the clip
    const char* clip;
    FrameSize frameSize;
    std::vector<std::int32_t> audioRates;
    std::vector<std::string> streams; // as ffprobe shows the encode
    int pictureWidth;                 // of the picture between the bars
    int pictureHeight;
};

class EncodedShapeTest : public ::testing::TestWithParam<EncodedRow> {
protected:
    media::testing::TemporaryFolder folder_;
};

TEST_P(EncodedShapeTest, ShowsTheCircleRoundWithTheSourcesFieldsAndChannels)
{
    const EncodedRow& row = GetParam();
    for (const auto& run : row.runs)
        Ffmpeg(folder_.path(), run);
    const media::MediaInfo info = media::ProbeMedia(folder_.path() / row.clip);
    EstimateRequest request;
    request.mode = EncodingMode::ModeCBR;
    request.frameSize = row.frameSize;
    request.minutes = 0;
    request.seconds = 1;
    const EncodeSettings settings =
        EncodeSettingsFor(request, 4000, 0, row.audioRates, info, folder_.path().string(), std::nullopt);
    const fs::path output = folder_.path() / "encoded.mpg";
    const auto command = FfmpegCommand(settings, output.string());
    ASSERT_EQ(RunProgram(command), 0);

    const std::vector<std::string> streams = ProbedStreams(output);
    EXPECT_EQ(streams, row.streams);
    ASSERT_FALSE(streams.empty());
    const int width = row.frameSize == FrameSize::Size720x480 ? 720 : 352;
    const int height = row.frameSize == FrameSize::Size352x240 ? 240 : 480;
    const std::string grey = GreyFrame(folder_.path(), output);
    ASSERT_EQ(grey.size(), static_cast<std::size_t>(width * height));
    const auto [picture, circle] = PictureAndCircle(grey, width, height);
    EXPECT_NEAR(picture.Width(), row.pictureWidth, 2);
    EXPECT_NEAR(picture.Height(), row.pictureHeight, 2);
    // The display's pixel is (display aspect) / (width / height) wide.
    const double pixel = AspectValue(streams.front().substr(6, streams.front().find(' ', 6) - 6)) * height / width;
    EXPECT_NEAR(circle.Width() * pixel / circle.Height(), 1.0, 0.02)
        << circle.Width() << "x" << circle.Height() << " pixels";
}

const EncodedRow kEncoded[] = {
    // 22:15 in 4:3: letterboxed, 436 of 480 lines.
    {"SquarePixels352x240",
     {{"-f", "lavfi", "-i", Circle("352x240", "30000/1001", "1"), "-f", "lavfi", "-i", Tone("mono"), "-c:v",
       "mpeg2video", "-q:v", "2", "-c:a", "ac3", "@clip.mkv"}},
     "clip.mkv", FrameSize::Size352x480, {224}, {"video 4:3 progressive", "audio 1"}, 352, 436},
    {"Anamorphic16by9",
     {{"-f", "lavfi", "-i", Circle("720x480", "30000/1001", "32/27"), "-f", "lavfi", "-i", Tone("5.1"), "-f",
       "lavfi", "-i", Tone("stereo"), "-map", "0", "-map", "1", "-map", "2", "-c:v", "mpeg2video", "-q:v", "2",
       "-c:a", "ac3", "-metadata:s:a:0", "language=fre", "@clip.mkv"}},
     "clip.mkv", FrameSize::Size720x480, {448, 224}, {"video 16:9 progressive", "audio 6", "audio 2"}, 720, 480},
    // Upright 180x320 (9:16) in 4:3: pillarboxed, 352 x (9/16) / (4/3) = 148.5 columns, 148 even.
    {"PhoneTurnedAQuarter",
     {{"-f", "lavfi", "-i", Circle("320x180", "30000/1001", "1"), "-c:v", "mpeg4", "-q:v", "2", "@stored.mp4"},
      {"-i", "@stored.mp4", "-c", "copy", "-metadata:s:v:0", "rotate=90", "@clip.mp4"}},
     "clip.mp4", FrameSize::Size352x480, {}, {"video 4:3 progressive"}, 148, 480},
    {"InterlacedTopFirst",
     {{"-f", "lavfi", "-i", Circle("720x480", "30000/1001", "8/9"), "-vf", "setfield=tff", "-flags", "+ilme+ildct",
       "-c:v", "mpeg2video", "-q:v", "2", "@clip.mkv"}},
     "clip.mkv", FrameSize::Size720x480, {}, {"video 4:3 tt"}, 720, 480},
    // 25 fps shown field by field at 29.97, top field first.
    {"Pal25Progressive",
     {{"-f", "lavfi", "-i", Circle("720x576", "25", "16/15"), "-c:v", "mpeg2video", "-q:v", "2", "@clip.mkv"}},
     "clip.mkv", FrameSize::Size720x480, {}, {"video 4:3 tt"}, 720, 480},
};

INSTANTIATE_TEST_SUITE_P(Encoding, EncodedShapeTest, ::testing::ValuesIn(kEncoded),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zorbex::encoding
