#include <algorithm>
#include <gtest/gtest.h>

#include "cli/encoder_args.h"
#include "estimator/recalculation.h"
#include "media/media_info.h"
#include "media/tests/fixture_videos.h"

namespace zorbex::cli {
namespace {

// The word after `option` in a command, or "" when it is not there.
std::string ValueAfter(const std::vector<std::string>& words, const std::string& option)
{
    const auto at = std::find(words.begin(), words.end(), option);
    return at == words.end() || at + 1 == words.end() ? "" : *(at + 1);
}

EncodeSettings TwoTracks(EncodingMode mode)
{
    EncodeSettings settings;
    settings.mode = mode;
    settings.frameRate = FrameRate::Fps23_976;
    settings.frameSize = FrameSize::Size720x480;
    settings.fittedBitRate = 5000;
    settings.mpgMegabytes = 4312.67;
    settings.seconds = 10800;
    settings.audioRates = {224, 192};
    return settings;
}

TEST(EncoderArgs, CbrIsOnePassAtTheFittedRate)
{
    const auto commands = FfmpegCommands(TwoTracks(EncodingMode::ModeCBR), "OUTPUT.mpg");
    ASSERT_EQ(commands.size(), 1u);
    const auto& words = commands[0];
    EXPECT_EQ(words.front(), "ffmpeg");
    EXPECT_EQ(words.back(), "OUTPUT.mpg");
    EXPECT_EQ(ValueAfter(words, "-i"), "INPUT");
    EXPECT_EQ(ValueAfter(words, "-target"), "ntsc-dvd");
    EXPECT_EQ(ValueAfter(words, "-r"), "24000/1001");
    EXPECT_EQ(ValueAfter(words, "-s"), "720x480");
    EXPECT_EQ(ValueAfter(words, "-b:v"), "5000k");
    EXPECT_EQ(ValueAfter(words, "-maxrate"), "5000k");
    EXPECT_EQ(ValueAfter(words, "-minrate"), "5000k");
    EXPECT_EQ(ValueAfter(words, "-bufsize"), "1835008");
    EXPECT_EQ(ValueAfter(words, "-c:a"), "ac3");
    EXPECT_EQ(ValueAfter(words, "-b:a:0"), "224k");
    EXPECT_EQ(ValueAfter(words, "-b:a:1"), "192k");
    EXPECT_EQ(std::count(words.begin(), words.end(), "-map"), 3);
    EXPECT_EQ(ShellCommandLine(words).find("-pass"), std::string::npos);
}

TEST(EncoderArgs, CqIsTwoPassesAtTheAverageOfTheEstimatedSize)
{
    const EncodeSettings settings = TwoTracks(EncodingMode::ModeCQ);
    const auto commands = FfmpegCommands(settings, "OUTPUT.mpg");
    ASSERT_EQ(commands.size(), 2u);
    const std::string average = std::to_string(EncodeVideoRates(settings).average) + "k";
    for (const auto& words : commands) {
        EXPECT_EQ(ValueAfter(words, "-b:v"), average);
        EXPECT_EQ(ValueAfter(words, "-maxrate"), "5000k");
        EXPECT_EQ(ValueAfter(words, "-minrate"), "");
    }
    EXPECT_EQ(ValueAfter(commands[0], "-pass"), "1");
    EXPECT_EQ(commands[0].back(), "/dev/null");
    EXPECT_EQ(ValueAfter(commands[1], "-pass"), "2");
    EXPECT_EQ(ValueAfter(commands[1], "-b:a:1"), "192k");
    EXPECT_EQ(commands[1].back(), "OUTPUT.mpg");
}

// The average comes from the CBR size formula solved for the video rate: the
// CBR estimate at that average gives the CQ estimate's size, just not more.
TEST(EncoderArgs, AverageRateReproducesTheEstimatedSize)
{
    struct Case {
        const char* maximum;
        const char* audio;
        const char* minutes;
        const char* seconds;
    };
    const Case cases[] = {{"3400", "224", "180", "00"}, {"8000", "448", "60", "30"}, {"2500", "192", "95", "07"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maximum);
        FieldTexts texts;
        texts.maxBitRate = c.maximum;
        texts.audioBitRate = c.audio;
        texts.minutes = c.minutes;
        texts.seconds = c.seconds;
        const Recalculation cq = Recalculate(texts, Selections{}, ".");
        ASSERT_TRUE(cq.result);
        const double mpg = std::stod(cq.result->mpgText);
        const std::int64_t seconds = std::stoi(c.minutes) * 60 + std::stoi(c.seconds);
        const std::int32_t average = AverageVideoRateFor(mpg, seconds, std::stoi(c.audio));

        Selections cbr;
        cbr.mode = EncodingMode::ModeCBR;
        auto cbrMpgAt = [&](std::int32_t rate) {
            FieldTexts at = texts;
            at.maxBitRate = std::to_string(rate);
            return std::stod(Recalculate(at, cbr, ".").result->mpgText);
        };
        EXPECT_LE(cbrMpgAt(average), mpg);
        EXPECT_GT(cbrMpgAt(average + 1), mpg);
    }
}

TEST(EncoderArgs, RatesStayWithinWhatADvdPlayerTakes)
{
    EncodeSettings settings = TwoTracks(EncodingMode::ModeCBR);
    settings.fittedBitRate = 9999;
    EXPECT_EQ(EncodeVideoRates(settings).maximum, kDvdMaxVideoRate);
    settings.mode = EncodingMode::ModeCQ;
    settings.mpgMegabytes = 40000;
    const VideoRates rates = EncodeVideoRates(settings);
    EXPECT_EQ(rates.average, kDvdMaxVideoRate);
    EXPECT_EQ(rates.maximum, kDvdMaxVideoRate);
}

TEST(EncoderArgs, AudioMapsOnlyTheTracksTheInputHas)
{
    EncodeSettings settings = TwoTracks(EncodingMode::ModeCBR);
    settings.input = "films/silent.mkv";
    settings.inputAudioStreams = 0;
    auto words = FfmpegCommands(settings, EncodeOutputName(settings.input))[0];
    EXPECT_EQ(std::count(words.begin(), words.end(), "-map"), 1);
    EXPECT_NE(std::find(words.begin(), words.end(), "-an"), words.end());
    EXPECT_EQ(words.back(), "films/silent-mkv-dvd.mpg");

    settings.inputAudioStreams = 1;
    words = FfmpegCommands(settings, "out.mpg")[0];
    EXPECT_EQ(std::count(words.begin(), words.end(), "-map"), 2);
    EXPECT_EQ(ValueAfter(words, "-b:a:1"), "");
}

TEST(EncoderArgs, NamesAreKeptFilesAndQuotedForTheShell)
{
    EXPECT_EQ(EncodeOutputName(std::nullopt), "OUTPUT.mpg");
    EXPECT_EQ(EncodeOutputName("dvd.mpg"), "dvd-mpg-dvd.mpg");
    EXPECT_EQ(EncodeOutputName("film"), "film-dvd.mpg");
    EXPECT_EQ(ShellCommandLine({"ffmpeg", "-i", "my film.mkv", "-b:v", "5000k"}), "ffmpeg -i 'my film.mkv' -b:v 5000k");
    EXPECT_EQ(ShellCommandLine({"it's", ""}), "'it'\\''s' ''");
    EXPECT_EQ(ShellCommandLine({"映画.mkv"}), "'映画.mkv'");
    EncodeSettings settings = TwoTracks(EncodingMode::ModeCBR);
    settings.input = "a:b.mkv";
    const auto words = FfmpegCommands(settings, EncodeOutputName(settings.input))[0];
    EXPECT_EQ(ValueAfter(words, "-i"), "file:a:b.mkv");
    EXPECT_EQ(words.back(), "file:a:b-mkv-dvd.mpg");
}

// The printed arguments run: Debian's ffmpeg encodes 2 s of its own test
// picture and tones with them, and the result reads as a DVD's MPEG-2
// program stream with the chosen size, rate and AC-3 tracks.
TEST(EncoderArgs, PrintedArgumentsMakeADvdProgramStream)
{
    using media::testing::TemporaryFolder;
    TemporaryFolder folder;
    const auto input = media::testing::MakeVideo(folder.path(), {"source film.mkv", 2.0, "640x480", "25", 2, false, {}});
    struct Case {
        EncodingMode mode;
        FrameRate rate;
        FrameSize size;
        int width;
        int height;
        media::Rational frameRate;
    };
    const Case cases[] = {
        {EncodingMode::ModeCBR, FrameRate::Fps29_97, FrameSize::Size352x240, 352, 240, {30000, 1001}},
        {EncodingMode::ModeCQ, FrameRate::Fps23_976, FrameSize::Size720x480, 720, 480, {24000, 1001}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode == EncodingMode::ModeCQ ? "two passes" : "CBR");
        EncodeSettings settings = TwoTracks(c.mode);
        settings.frameRate = c.rate;
        settings.frameSize = c.size;
        settings.input = input.string();
        settings.inputAudioStreams = 2;
        const std::string output = EncodeOutputName(settings.input);
        std::filesystem::remove(output);
        for (const auto& command : FfmpegCommands(settings, output))
            ASSERT_EQ(media::testing::RunProgram(command), 0) << ShellCommandLine(command);

        const media::MediaInfo encoded = media::ProbeMedia(output);
        EXPECT_EQ(encoded.container, "mpeg");
        EXPECT_EQ(encoded.videoCodec, "mpeg2video");
        EXPECT_EQ(encoded.width, c.width);
        EXPECT_EQ(encoded.height, c.height);
        EXPECT_EQ(encoded.frameRate, c.frameRate);
        ASSERT_EQ(encoded.audio.size(), 2u);
        EXPECT_EQ(encoded.audio[0].codec, "ac3");
        EXPECT_EQ(encoded.audio[0].bitRate, 224000);
        EXPECT_EQ(encoded.audio[1].bitRate, 192000);
        EXPECT_NEAR(encoded.durationMicroseconds / 1e6, 2.0, 0.2);
    }
}

} // namespace
} // namespace zorbex::cli
