// The encode of each kind of source: how its picture is turned, scaled and
// padded to keep its shape, how its frames and fields reach 29.97 fps, and
// how its audio tracks are carried, as the literal ffmpeg words and notes a
// person reads. The sizes were worked out by hand from the source's shape
// and the DVD frame's (e.g. 22:15 in a 4:3 frame of 480 lines: 480 x (4/3) /
// (22/15) = 436.4, so 436 lines and 22 black ones above and below).

#include <algorithm>
#include <gtest/gtest.h>

#include "encoding/tests/command_words.h"

#include "encoding/encoder_args.h"

namespace zorbex::encoding {
namespace {

using testing_words::ValueAfter;

using media::FieldOrder;
using media::Rational;

// The rows' source rates as exact fractions: 30000/1001 is 29.97 fps, 24000/1001 is 23.976 and
// PAL's is 25.
constexpr Rational kNtsc{30000, 1001};
constexpr Rational kFilm{24000, 1001};
constexpr Rational kPal{25, 1};

struct PictureRow {
    const char* name;
    // Given in the order width, height, frame rate, pixel shape, then turn in degrees and field
    // order where a row needs them; a row that leaves these out keeps their defaults.
    SourcePicture source;
    FrameSize frameSize;
    const char* filters;     // -vf
    const char* aspect;      // -aspect
    // ValueAfter gives an empty string where an option is absent, so false means the command has
    // no -flags:v at all.
    bool fields;             // -flags:v +ilme+ildct
    bool noAutorotate;
    const char* frames;      // the note on the frames
    const char* picture;     // the note on the picture
};

class PictureTest : public ::testing::TestWithParam<PictureRow> {};

bool Has(const std::vector<std::string>& words, const std::string& word)
{
    return std::find(words.begin(), words.end(), word) != words.end();
}

TEST_P(PictureTest, KeepsTheShapeAndTheFields)
{
    const PictureRow& row = GetParam();
    // Settings not set here keep their defaults, so the frame rate used at the
    // ChoosePictureHandling check below is the default one.
    EncodeSettings settings;
    settings.input = "clip.mkv";
    settings.source = row.source;
    settings.frameSize = row.frameSize;
    settings.audioRates = {224};
    const auto words = FfmpegCommand(settings, "out.mpg");
    EXPECT_EQ(ValueAfter(words, "-vf"), row.filters);
    EXPECT_EQ(ValueAfter(words, "-aspect"), row.aspect);
    EXPECT_EQ(ValueAfter(words, "-flags:v"), row.fields ? "+ilme+ildct" : "");
    // -noautorotate is expected exactly when the source is turned by 90 or 270 degrees and the
    // filters start with transpose.
    EXPECT_EQ(Has(words, "-noautorotate"), row.noAutorotate);
    // The picture is turned by the filters on a file ffmpeg has not turned.
    if (row.noAutorotate) {
        // An ffmpeg input option applies only to the -i that follows it, so it must come before
        // the first -i.
        EXPECT_LT(std::find(words.begin(), words.end(), "-noautorotate"), std::find(words.begin(), words.end(), "-i"));
    }
    const PictureHandling handling = ChoosePictureHandling(row.source, settings.frameRate, row.frameSize);
    // The rate notes follow from the filters: telecine's pattern 23 makes 4 film frames into 10
    // fields, that is 5 frames, so 23.976 x 5/4 = 29.97; PAL's 25 frames brought to 59.94 pictures
    // hold each for 2 or 3 fields (about 2.4), and its 50 fields a second become 59.94 with one in
    // six shown twice (59.94 / 50 is about 1.2).
    EXPECT_EQ(handling.frameRateNote, row.frames);
    EXPECT_EQ(handling.pictureNote, row.picture);
    // The aspect TitleLayoutOf gives must be the one the command writes, so the title's layout and
    // its stream agree.
    EXPECT_EQ(TitleLayoutOf(settings).aspect, row.aspect);
}

// Bars centre the picture. The turned phone: 720 - 304 = 416 spare columns, 208 on each side. The
// wide film: 480 - 358 = 122 spare lines, split 60 above and 62 below rather than 61 and 61, which
// would leave the picture starting on an odd line. Fields that are kept are padded by fours of
// lines, so 60 suits both cases.
const PictureRow kPictures[] = {
    {"SquarePixels352x240",
     {352, 240, kNtsc, {1, 1}},
     FrameSize::Size352x480,
     "scale=352:436,pad=352:480:0:22",
     "4:3",
     false,
     false,
     "29.97 fps source, kept at 29.97 fps",
     "352x240 source shown at 4:3 in 352x480, letterboxed: 352x436 picture, 22 black lines above and below"},
    {"SquarePixels640x480",
     {640, 480, kNtsc, {1, 1}},
     FrameSize::Size720x480,
     "scale=720:480",
     "4:3",
     false,
     false,
     "29.97 fps source, kept at 29.97 fps",
     "640x480 source shown at 4:3 in 720x480"},
    {"Anamorphic16by9",
     {720, 480, kNtsc, {32, 27}, 0, FieldOrder::Progressive},
     FrameSize::Size720x480,
     "scale=720:480",
     "16:9",
     false,
     false,
     "29.97 fps source, kept at 29.97 fps",
     "720x480 source with 32:27 pixels (16:9) shown at 16:9 in 720x480"},
    // A 352-wide frame is shown at 4:3 only.
    {"Anamorphic16by9InAHalfFrame",
     {720, 480, kNtsc, {32, 27}, 0, FieldOrder::Progressive},
     FrameSize::Size352x480,
     "scale=352:360,pad=352:480:0:60",
     "4:3",
     false,
     false,
     "29.97 fps source, kept at 29.97 fps",
     "720x480 source with 32:27 pixels (16:9) shown at 4:3 in 352x480, letterboxed: 352x360 picture, 60 black lines "
     "above and below"},
    // Stored lying down; upright it is 720x1280, 9:16: 720 x (9/16) / (4/3) = 303.75 columns.
    {"PhoneTurnedAQuarter",
     {1280, 720, kNtsc, {1, 1}, 90},
     FrameSize::Size720x480,
     "transpose=clock,scale=304:480,pad=720:480:208:0",
     "4:3",
     false,
     true,
     "29.97 fps source, kept at 29.97 fps",
     "1280x720 source turned 90° (9:16) shown at 4:3 in 720x480, pillarboxed: 304x480 picture"},
    {"PhoneTurnedThreeQuarters",
     {1280, 720, kNtsc, {1, 1}, 270},
     FrameSize::Size720x480,
     "transpose=cclock,scale=304:480,pad=720:480:208:0",
     "4:3",
     false,
     true,
     "29.97 fps source, kept at 29.97 fps",
     "1280x720 source turned 270° (9:16) shown at 4:3 in 720x480, pillarboxed: 304x480 picture"},
    // 2.39:1 in 16:9: 480 x (16/9) / (1920/804) = 357.3 lines, moved to even lines.
    {"WideFilm",
     {1920, 804, kFilm, {1, 1}},
     FrameSize::Size720x480,
     "scale=720:358,pad=720:480:0:60,telecine=first_field=top:pattern=23,setfield=tff",
     "16:9",
     true,
     false,
     "23.976 fps source, telecined to 29.97 fps (3:2 pull-down)",
     "1920x804 source shown at 16:9 in 720x480, letterboxed: 720x358 picture, 60 black lines above and 62 below"},
    {"InterlacedTopFirst",
     {720, 480, kNtsc, {8, 9}, 0, FieldOrder::TopFirst},
     FrameSize::Size720x480,
     "scale=720:480:interl=1,setfield=tff",
     "4:3",
     true,
     false,
     "29.97 fps interlaced source, kept at 29.97 fps, interlaced, top field first",
     "720x480 source with 8:9 pixels (4:3) shown at 4:3 in 720x480"},
    {"InterlacedBottomFirstWide",
     {720, 480, kNtsc, {32, 27}, 0, FieldOrder::BottomFirst},
     FrameSize::Size720x480,
     "scale=720:480:interl=1,setfield=bff",
     "16:9",
     true,
     false,
     "29.97 fps interlaced source, kept at 29.97 fps, interlaced, bottom field first",
     "720x480 source with 32:27 pixels (16:9) shown at 16:9 in 720x480"},
    // Kept fields are padded by fours of lines: 480 x (4/3) / (16/9) = 360, 60 above.
    {"InterlacedWideInAHalfFrame",
     {720, 480, kNtsc, {32, 27}, 0, FieldOrder::TopFirst},
     FrameSize::Size352x480,
     "scale=352:360:interl=1,pad=352:480:0:60,setfield=tff",
     "4:3",
     true,
     false,
     "29.97 fps interlaced source, kept at 29.97 fps, interlaced, top field first",
     "720x480 source with 32:27 pixels (16:9) shown at 4:3 in 352x480, letterboxed: 352x360 picture, 60 black lines "
     "above and below"},
    {"Pal25Progressive",
     {720, 576, kPal, {16, 15}, 0, FieldOrder::Progressive},
     FrameSize::Size720x480,
     "scale=720:480,fps=60000/1001,tinterlace=mode=interleave_top,setfield=tff",
     "4:3",
     true,
     false,
     "25 fps source, converted to 29.97 fps interlaced, top field first: each frame shown for 2 or 3 fields in turn, "
     "a slight judder in movement",
     "720x576 source with 16:15 pixels (4:3) shown at 4:3 in 720x480"},
    {"Pal25Interlaced",
     {720, 576, kPal, {64, 45}, 0, FieldOrder::TopFirst},
     FrameSize::Size720x480,
     "yadif=mode=send_field,scale=720:480,fps=60000/1001,tinterlace=mode=interleave_top,setfield=tff",
     "16:9",
     true,
     false,
     "25 fps interlaced source, converted to 29.97 fps interlaced, top field first: its 50 fields a second shown as "
     "59.94, one in six twice",
     "720x576 source with 64:45 pixels (16:9) shown at 16:9 in 720x480"},
    // A DVD frame that states no pixel shape fills 4:3, as DVDs and video CDs do.
    {"UnstatedBroadcastFrame",
     {352, 240, kNtsc},
     FrameSize::Size352x240,
     "scale=352:240",
     "4:3",
     false,
     false,
     "29.97 fps source, kept at 29.97 fps",
     "352x240 source (no pixel shape stated: taken as 4:3) shown at 4:3 in 352x240"},
};

// Each instance is named after its row, so a failure shows which source it was.
INSTANTIATE_TEST_SUITE_P(Encoding, PictureTest, ::testing::ValuesIn(kPictures),
                         [](const auto& info) { return std::string(info.param.name); });

// The audio words of a command: from the first audio map to -af.
std::string AudioWords(const std::vector<std::string>& words)
{
    std::string text;
    // Scanning starts after 0:v:0, the video's map. If -an comes before the next -map, the command
    // has no audio and that word alone is returned; if there is neither, the result is empty.
    auto at = std::find(words.begin(), words.end(), "0:v:0") + 1;
    for (; at != words.end(); ++at) {
        if (*at == "-an")
            return *at;
        if (*at == "-map")
            break;
    }
    // The words from the first audio -map up to -af, or up to the end, joined by single spaces;
    // the audio filter and the words after it are left out.
    for (; at != words.end() && *at != "-af"; ++at)
        text += (text.empty() ? "" : " ") + *at;
    return text;
}

media::TrackInfo Track(int channels, std::optional<std::string> language, bool isDefault)
{
    // An aac track where only the channels, the language and the default flag vary between rows.
    media::TrackInfo track;
    track.codec = "aac";
    track.channels = channels;
    track.language = std::move(language);
    track.isDefault = isDefault;
    return track;
}

struct AudioRow {
    const char* name;
    std::vector<media::TrackInfo> tracks;
    std::vector<std::int32_t> rates;
    const char* words;
    // The streams TitleLayoutOf must give: channels after any mixing down (8 become 6), two-letter
    // languages and the default flag.
    std::vector<AudioStreamLayout> layout;
    const char* note;
};

class AudioTest : public ::testing::TestWithParam<AudioRow> {};

TEST_P(AudioTest, KeepsTracksInOrderWithTheirChannelsAndLanguages)
{
    const AudioRow& row = GetParam();
    EncodeSettings settings;
    settings.input = "clip.mkv";
    // All audio rows share one 4:3 NTSC picture, so only the audio differs between them.
    settings.source = SourcePicture{720, 480, kNtsc, {8, 9}};
    settings.audioRates = row.rates;
    // The stream count is kept equal to the tracks described, as a probe of the source would give
    // it.
    settings.inputAudioStreams = row.tracks.size();
    settings.inputAudio = row.tracks;
    EXPECT_EQ(AudioWords(FfmpegCommand(settings, "out.mpg")), row.words);
    EXPECT_EQ(TitleLayoutOf(settings).audio, row.layout);
    EXPECT_EQ(AudioNote(settings), row.note);
}

// Each output stream gets its own rate as -b:a:N. An 8-channel source is mixed down with -ac:a:0
// 6. Dispositions are written only when some track is the default, and then every other track is
// set to 0. The Silent row asks for a rate but has no track, and gets -an and the note "none".
const AudioRow kAudio[] = {
    {"SurroundWithLanguageThenMono",
     {Track(6, "fre", true), Track(1, std::nullopt, false)},
     {448, 192},
     "-map 0:a:0 -map 0:a:1 -c:a ac3 -b:a:0 448k -metadata:s:a:0 language=fre -disposition:a:0 default -b:a:1 192k "
     "-disposition:a:1 0",
     {{6, "fr", true}, {1, std::nullopt, false}},
     "AC-3: 1. 5.1 at 448 kbit/s, fre, default; 2. mono at 192 kbit/s"},
    {"StereoEnglishAndGerman",
     {Track(2, "eng", false), Track(2, "ger", false)},
     {224, 224},
     "-map 0:a:0 -map 0:a:1 -c:a ac3 -b:a:0 224k -metadata:s:a:0 language=eng -b:a:1 224k -metadata:s:a:1 "
     "language=ger",
     {{2, "en", false}, {2, "de", false}},
     "AC-3: 1. stereo at 224 kbit/s, eng; 2. stereo at 224 kbit/s, ger"},
    {"SevenOneMixedDown",
     {Track(8, "jpn", false)},
     {448},
     "-map 0:a:0 -c:a ac3 -b:a:0 448k -ac:a:0 6 -metadata:s:a:0 language=jpn",
     {{6, "ja", false}},
     "AC-3: 1. 5.1 at 448 kbit/s, mixed down from 8 channels, jpn"},
    {"Mono", {Track(1, std::nullopt, false)}, {192}, "-map 0:a:0 -c:a ac3 -b:a:0 192k", {{1, std::nullopt, false}},
     "AC-3: 1. mono at 192 kbit/s"},
    {"Silent", {}, {224}, "-an", {}, "none"},
};

INSTANTIATE_TEST_SUITE_P(Encoding, AudioTest, ::testing::ValuesIn(kAudio),
                         [](const auto& info) { return std::string(info.param.name); });

// A plan of 4:3 and 16:9 titles, of 5.1, stereo, mono and silent ones: a
// title set for each layout, its titles in the plan's order.
TEST(TitleSets, GroupTitlesWhoseIfoAttributesAgree)
{
    const TitleLayout stereo{"4:3", {{2, "en", true}}};
    const TitleLayout wideSurround{"16:9", {{6, "fr", true}, {2, "en", false}}};
    const TitleLayout stereoFrench{"4:3", {{2, "fr", true}}};
    const TitleLayout mono{"4:3", {{1, std::nullopt, false}}};
    const TitleLayout silent{"4:3", {}};
    const TitleLayout wideSilent{"16:9", {}};
    const std::vector<TitleLayout> plan = {stereo, wideSurround, stereo, mono, silent, stereoFrench, wideSilent, mono};
    // The sets are printed from 1, their titles joined by commas and the sets by " | ".
    std::string sets;
    for (const auto& set : TitleSetsFor(plan)) {
        sets += sets.empty() ? "" : " | ";
        for (std::size_t i = 0; i < set.size(); ++i)
            sets += (i == 0 ? "" : ",") + std::to_string(set[i] + 1);
    }
    // Title sets come in the order of their first title. Titles 1 and 3 agree; 6 differs from them
    // only in language; 5 and 7 are both silent but differ in aspect; 4 and 8 share the mono
    // layout although 5 to 7 lie between them.
    EXPECT_EQ(sets, "1,3 | 2 | 4,8 | 5 | 6 | 7");
}

TEST(LanguageCodes, TagsGiveDvdauthorsTwoLetters)
{
    struct Case {
        const char* tag;
        std::optional<std::string> two;
    };
    // Both three-letter forms map to the same code (fre and fra, ger and deu), case is folded
    // (FR), a region is dropped (pt-BR), and "und" or an unknown tag gives none.
    const Case cases[] = {{"fre", "fr"}, {"fra", "fr"}, {"FR", "fr"}, {"ger", "de"}, {"deu", "de"},
                          {"chi", "zh"}, {"pt-BR", "pt"}, {"und", std::nullopt}, {"xyz", std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(TwoLetterLanguage(c.tag), c.two) << c.tag;
}

} // namespace
} // namespace zorbex::encoding
