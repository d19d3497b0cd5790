// What a file says about how its picture is shown and how its sound is laid
// out: the pixel shape, the display matrix's turn, the field order, and each
// audio track's channels, language and default mark, in the file's order.
// Each row's file is made by ffmpeg with the property set by hand; the
// expected texts are what ffprobe prints for the same file (its rotation is
// counterclockwise: 90 for a "rotate=90" tag written by ffmpeg 5.1, which a
// player turns 270 clockwise; its "bt" for the bottom-first encode is read
// as ffmpeg writes it, bottom field first).

#include <gtest/gtest.h>

#include "media/media_info.h"
#include "media/tests/fixture_videos.h"

namespace zorbex::media {
namespace {

namespace fs = std::filesystem;
using testing::TemporaryFolder;

void Ffmpeg(const fs::path& folder, std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), {testing::FfmpegProgram(), "-nostdin", "-loglevel", "error", "-y"});
    for (std::string& word : arguments)
        if (word.starts_with("@"))
            word = (folder / word.substr(1)).string();
    ASSERT_EQ(testing::RunProgram(arguments), 0);
}

std::string Picture(const char* size, const char* rate = "30000/1001")
{
    return "testsrc=size=" + std::string(size) + ":rate=" + rate + ":duration=0.5";
}

// 59.94 pictures a second of a white bar moving 8 pixels a picture.
const std::string kMovingBar = "color=c=black:s=720x480:r=60000/1001:d=0.5,format=yuv420p,"
                               "geq=lum='if(between(X-8*N-40,0,15),235,16)':cb=128:cr=128,setsar=8/9";

std::string Tone(const char* layout) { return "sine=sample_rate=48000:duration=0.5,aformat=channel_layouts=" + std::string(layout); }

// "bottom first", or "bottom first (measured)" where the file states none.
std::string FieldOrderText(const MediaInfo& info)
{
    const std::string measured = info.fieldOrderMeasured ? " (measured)" : "";
    switch (info.fieldOrder) {
    case FieldOrder::Progressive: return "progressive" + measured;
    case FieldOrder::TopFirst: return "top first" + measured;
    case FieldOrder::BottomFirst: return "bottom first" + measured;
    case FieldOrder::Unknown: break;
    }
    return "unknown";
}

// "6 fre default", "1 und": channels, language, the default mark.
std::string TrackText(const TrackInfo& track)
{
    return std::to_string(track.channels) + " " + track.language.value_or("und") + (track.isDefault ? " default" : "");
}

struct ShownFile {
    const char* name;
    // ffmpeg's runs, in order; "@NAME" is a file in the row's folder. The last
    // run's output is "@clip" with the row's extension.
    std::vector<std::vector<std::string>> runs;
    const char* extension;
    const char* size;          // as stored
    const char* sampleAspect;  // "32:27"; "0:1" when not stated
    int rotation;
    const char* fieldOrder;
    std::vector<std::string> audio;
};

class PictureAndTracksTest : public ::testing::TestWithParam<ShownFile> {
protected:
    TemporaryFolder folder_;
};

TEST_P(PictureAndTracksTest, AreReadAsTheFileStatesThem)
{
    const ShownFile& row = GetParam();
    for (const auto& run : row.runs)
        Ffmpeg(folder_.path(), run);
    const MediaInfo info = ProbeMedia(folder_.path() / (std::string("clip.") + row.extension));
    EXPECT_EQ(std::to_string(info.width) + "x" + std::to_string(info.height), row.size);
    EXPECT_EQ(std::to_string(info.sampleAspect.numerator) + ":" + std::to_string(info.sampleAspect.denominator),
              row.sampleAspect);
    EXPECT_EQ(info.rotation, row.rotation);
    EXPECT_EQ(FieldOrderText(info), row.fieldOrder);
    std::vector<std::string> audio;
    for (const TrackInfo& track : info.audio)
        audio.push_back(TrackText(track));
    EXPECT_EQ(audio, row.audio);
}

const ShownFile kShownFiles[] = {
    {"SquarePixels352x240",
     {{"-f", "lavfi", "-i", Picture("352x240"), "-f", "lavfi", "-i", Tone("stereo"), "-c:v", "mpeg2video", "-c:a",
       "ac3", "@clip.mkv"}},
     "mkv", "352x240", "1:1", 0, "progressive", {"2 und"}},
    {"Anamorphic720x480",
     {{"-f", "lavfi", "-i", Picture("720x480"), "-vf", "setsar=32/27", "-c:v", "mpeg2video", "-an", "@clip.mkv"}},
     "mkv", "720x480", "32:27", 0, "progressive", {}},
    // A phone's portrait clip: stored lying down, turned by its display matrix.
    {"PhoneTurnedThreeQuarters",
     {{"-f", "lavfi", "-i", Picture("1280x720", "30"), "-c:v", "mpeg4", "-an", "@stored.mp4"},
      {"-i", "@stored.mp4", "-c", "copy", "-metadata:s:v:0", "rotate=90", "@clip.mp4"}},
     "mp4", "1280x720", "1:1", 270, "progressive (measured)", {}},
    {"PhoneTurnedAQuarter",
     {{"-f", "lavfi", "-i", Picture("1280x720", "30"), "-c:v", "mpeg4", "-an", "@stored.mp4"},
      {"-i", "@stored.mp4", "-c", "copy", "-metadata:s:v:0", "rotate=270", "@clip.mp4"}},
     "mp4", "1280x720", "1:1", 90, "progressive (measured)", {}},
    {"InterlacedTopFirst",
     {{"-f", "lavfi", "-i", Picture("720x480"), "-f", "lavfi", "-i", Tone("stereo"), "-vf", "setfield=tff",
       "-flags", "+ilme+ildct", "-c:v", "mpeg2video", "-c:a", "mp2", "-f", "vob", "@clip.mpg"}},
     "mpg", "720x480", "1:1", 0, "top first", {"2 und"}},
    {"InterlacedBottomFirst",
     {{"-f", "lavfi", "-i", Picture("720x480"), "-vf", "setfield=bff", "-flags", "+ilme+ildct", "-c:v", "mpeg2video",
       "-aspect", "4:3", "-an", "@clip.mkv"}},
     "mkv", "720x480", "8:9", 0, "bottom first", {}},
    // A camcorder's DV file states no field order: its moving pictures show
    // it. Woven bottom first from pictures of a bar moving across.
    {"CamcorderDvStatesNone",
     {{"-f", "lavfi", "-i", kMovingBar, "-vf", "tinterlace=mode=interleave_bottom,setfield=bff", "-c:v", "dvvideo",
       "-pix_fmt", "yuv411p", "-f", "dv", "@clip.dv"}},
     "dv", "720x480", "8:9", 0, "bottom first (measured)", {}},
    {"Mpeg4WovenTopFirst",
     {{"-f", "lavfi", "-i", kMovingBar, "-vf", "tinterlace=mode=interleave_top,setfield=tff", "-c:v", "mpeg4",
       "-flags", "+ilme+ildct", "-q:v", "2", "@clip.avi"}},
     "avi", "720x480", "8:9", 0, "top first (measured)", {}},
    // 59.94 whole pictures a second, stating nothing: their movement from
    // one to the next is that of fields, yet they are whole pictures.
    {"DoubleRateStatesNone",
     {{"-f", "lavfi", "-i", "testsrc2=size=720x480:rate=60000/1001:duration=0.5", "-c:v", "mpeg4", "-q:v", "2",
       "@clip.mp4"}},
     "mp4", "720x480", "1:1", 0, "unknown", {}},
    // A still picture shows no order either way.
    {"StillDv",
     {{"-f", "lavfi", "-i", "color=c=gray:s=720x480:r=30000/1001:d=0.5", "-c:v", "dvvideo", "-pix_fmt", "yuv411p",
       "-f", "dv", "@clip.dv"}},
     "dv", "720x480", "8:9", 0, "unknown", {}},
    // Tracks keep the file's order; "und" is no language.
    {"SurroundMonoAndLanguages",
     {{"-f", "lavfi", "-i", Picture("352x240"), "-f", "lavfi", "-i", Tone("mono"), "-f", "lavfi", "-i",
       Tone("5.1"), "-map", "0:v", "-map", "1:a", "-map", "2:a", "-c:v", "mpeg2video", "-c:a", "ac3",
       "-metadata:s:a:0", "language=und", "-metadata:s:a:1", "language=fre", "-disposition:a:0", "0",
       "-disposition:a:1", "default", "@clip.mkv"}},
     "mkv", "352x240", "1:1", 0, "progressive", {"1 und", "6 fre default"}},
};

INSTANTIATE_TEST_SUITE_P(Media, PictureAndTracksTest, ::testing::ValuesIn(kShownFiles),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zorbex::media
