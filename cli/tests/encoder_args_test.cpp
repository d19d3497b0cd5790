/*
 * Checks how encode settings become an ffmpeg command and an output path. The test searches
 * FfmpegCommand's words with ValueAfter, checks the CQ average rate against the size estimator's
 * Recalculate, and checks EncodeVideoRates' ceilings against the audio rates they leave room for.
 * It checks EncodeOutputPath's names against a 255-byte name limit, and FfmpegPathWord and
 * ShellCommandLine against words that ffmpeg or a shell would misread. The last test runs the
 * command itself and probes the file it makes.
 */
#include <algorithm>
#include <gtest/gtest.h>

#include "cli/shell_word.h"
#include "encoding/encoder_args.h"
#include "estimator/recalculation.h"
#include "media/media_info.h"
#include "media/tests/fixture_videos.h"

namespace zorbex::cli {
using namespace zorbex::encoding;
namespace {

// The word after `option` in a command, or "" when it is not there.
std::string ValueAfter(const std::vector<std::string>& words, const std::string& option)
{
    // std::find compares whole words, so "-maxrate" never matches "-maxrate:v", and only the first
    // occurrence of an option is seen.
    const auto at = std::find(words.begin(), words.end(), option);
    // An option that is the last word has no value, and it also gives "".
    return at == words.end() || at + 1 == words.end() ? "" : *(at + 1);
}

// Shared settings: 180 minutes (10800 s) of 720x480 film at 23.976 fps with audio tracks of 224
// and 192 kbit/s (416 in all), a fitted CBR rate of 5000 kbit/s and a CQ size of 4312.67 MB. Each
// test changes single fields of these.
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

// The ":v" forms: -target ntsc-dvd sets maxrate:v 9000k and minrate:v 0 as
// stream options, which win over unqualified -maxrate and -minrate.
TEST(EncoderArgs, RatesAreGivenAsVideoStreamOptions)
{
    struct Case {
        const char* name;
        EncodingMode mode;
        const char* average;
        const char* maximum;
        const char* minimum;
    };
    // CQ: 4312.67 MB in 180 min with 416 kbit/s of audio is 2884 kbit/s of
    // video, the maximum; the average is 3 % below it.
    const Case cases[] = {{"cbr", EncodingMode::ModeCBR, "5000k", "5000k", "5000k"},
                          {"cq", EncodingMode::ModeCQ, "2797k", "2884k", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto words = FfmpegCommand(TwoTracks(c.mode), "dvd-encodes/OUTPUT.mpg");
        EXPECT_EQ(ValueAfter(words, "-b:v"), c.average);
        EXPECT_EQ(ValueAfter(words, "-maxrate:v"), c.maximum);
        EXPECT_EQ(ValueAfter(words, "-minrate:v"), c.minimum);
        // The buffer size is the same in both modes.
        EXPECT_EQ(ValueAfter(words, "-bufsize:v"), "1835008");
        // Neither a plain -maxrate nor a -pass option appears: the rates are given only in their
        // ":v" form, in a single pass.
        EXPECT_EQ(ValueAfter(words, "-maxrate"), "");
        EXPECT_EQ(ValueAfter(words, "-pass"), "");
        // words[0] is the program, and "-nostdin" and "-y" come right after it, before the input.
        EXPECT_EQ(words[1], "-nostdin");
        EXPECT_EQ(words[2], "-y");
        EXPECT_EQ(ValueAfter(words, "-target"), "ntsc-dvd");
        // The output rate is 29.97 fps even though the settings ask for 23.976.
        EXPECT_EQ(ValueAfter(words, "-r"), "30000/1001");
        // The async resampling filter is given while audio is mapped; a silent input gets no -af
        // at all, as the test below shows.
        EXPECT_EQ(ValueAfter(words, "-af"), "aresample=async=1");
        EXPECT_EQ(words.back(), "dvd-encodes/OUTPUT.mpg");
    }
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
    // These durations give 10800, 3630 and 5707 seconds; std::stoi reads "00" and "07" as 0 and 7.
    const Case cases[] = {{"3400", "224", "180", "00"}, {"8000", "448", "60", "30"}, {"2500", "192", "95", "07"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maximum);
        FieldTexts texts;
        texts.maxBitRate = c.maximum;
        texts.audioBitRate = c.audio;
        texts.minutes = c.minutes;
        texts.seconds = c.seconds;
        // Selections{} keeps the default mode, whose estimate this test treats as the CQ size.
        const Recalculation cq = Recalculate(texts, Selections{}, ".");
        // The case stops here if the texts gave no result, before result is dereferenced.
        ASSERT_TRUE(cq.result);
        const double mpg = std::stod(cq.result->mpgText);
        const std::int64_t seconds = std::stoi(c.minutes) * 60 + std::stoi(c.seconds);
        const std::int32_t average = AverageVideoRateFor(mpg, seconds, std::stoi(c.audio));

        Selections cbr;
        cbr.mode = EncodingMode::ModeCBR;
        // The CBR estimate's size for the same texts, with only the video rate replaced.
        auto cbrMpgAt = [&](std::int32_t rate) {
            FieldTexts at = texts;
            at.maxBitRate = std::to_string(rate);
            return std::stod(Recalculate(at, cbr, ".").result->mpgText);
        };
        // Together, the two checks pin the average to the largest whole kbit/s whose CBR size
        // stays at or below the CQ size.
        EXPECT_LE(cbrMpgAt(average), mpg);
        EXPECT_GT(cbrMpgAt(average + 1), mpg);
    }
}

// The mux rate of 10,080 kbit/s holds the video, the audio and the packs'
// headers; 9800 is the video's own limit.
TEST(EncoderArgs, RatesLeaveRoomForTheAudioInTheMuxRate)
{
    struct Case {
        const char* name;
        std::vector<std::int32_t> audio;
        std::int32_t ceiling;
        std::int32_t cqAverage; // 3 % below the ceiling, rounded down
    };
    // Worked numbers: 9800 × 0.97 = 9506 exactly, and 9680 × 0.97 = 9389.6, kept as 9389. The
    // ceiling drops by 120 for 224 kbit/s of audio, by 312 for 416 and by 1240 for 1344.
    const Case cases[] = {{"no audio", {}, 9800, 9506},
                          {"224", {224}, 9680, 9389},
                          {"224+192", {224, 192}, 9488, 9203},
                          {"3 x 448", {448, 448, 448}, 8560, 8303}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EncodeSettings settings = TwoTracks(EncodingMode::ModeCBR);
        settings.audioRates = c.audio;
        // 9999 is above every ceiling, so the CBR maximum checked is the ceiling and not the
        // fitted rate.
        settings.fittedBitRate = 9999;
        EXPECT_EQ(EncodeVideoRates(settings).maximum, c.ceiling);
        settings.mode = EncodingMode::ModeCQ;
        // 40000 MB over 10800 s asks about 30 Mbit/s, far above any ceiling, so the CQ maximum is
        // capped and the average falls 3 % below the cap.
        settings.mpgMegabytes = 40000;
        const VideoRates rates = EncodeVideoRates(settings);
        EXPECT_EQ(rates.average, c.cqAverage);
        EXPECT_EQ(rates.maximum, c.ceiling);
    }
}

TEST(EncoderArgs, AudioMapsOnlyTheTracksTheInputHas)
{
    EncodeSettings settings = TwoTracks(EncodingMode::ModeCBR);
    settings.input = "films/silent.mkv";
    // With no audio stream in the input, the two configured audio rates are ignored: only the
    // video is mapped, and -an turns the audio off.
    settings.inputAudioStreams = 0;
    // No outputFolder is set, so the name lands in "dvd-encodes" and is built from the input's
    // base name.
    auto words = FfmpegCommand(settings, EncodeOutputPath(settings));
    EXPECT_EQ(std::count(words.begin(), words.end(), "-map"), 1);
    EXPECT_NE(std::find(words.begin(), words.end(), "-an"), words.end());
    EXPECT_EQ(ValueAfter(words, "-af"), "");
    EXPECT_EQ(words.back(), "dvd-encodes/silent-mkv-dvd.mpg");

    // With one input stream there is a second map, but no rate for a second track, though the
    // settings list two.
    settings.inputAudioStreams = 1;
    words = FfmpegCommand(settings, "out.mpg");
    EXPECT_EQ(std::count(words.begin(), words.end(), "-map"), 2);
    EXPECT_EQ(ValueAfter(words, "-b:a:1"), "");
}

TEST(EncoderArgs, OutputsGoToTheOutputFolderNumberedInAPlan)
{
    struct Case {
        const char* name;
        std::optional<std::string> input;
        std::string folder;
        std::optional<int> number;
        std::string output;
    };
    // "映" is three bytes in UTF-8.
    std::string ja78; // 234 bytes
    for (int i = 0; i < 78; ++i)
        ja78 += "映";
    // This adds 22 more characters, making 100 characters and 300 bytes.
    const std::string ja100 = ja78 + ja78.substr(0, 22 * 3);
    // A name is the input's base name with its dot turned into "-" and "-dvd.mpg" appended. In a
    // plan it is preceded by a two-digit title number and "-". The input's folders are dropped, so
    // only the plan's numbers keep "a/film.mkv" and "b/film.mkv" apart. With no input, the name is
    // OUTPUT.mpg.
    const Case cases[] = {
        {"template", std::nullopt, "dvd-encodes", std::nullopt, "dvd-encodes/OUTPUT.mpg"},
        {"file", "films/dvd.mpg", "dvd-encodes", std::nullopt, "dvd-encodes/dvd-mpg-dvd.mpg"},
        {"no extension", "film", "out", std::nullopt, "out/film-dvd.mpg"},
        {"plan title", "a/film.mkv", "dvd-encodes", 3, "dvd-encodes/03-film-mkv-dvd.mpg"},
        {"same name, other folder", "b/film.mkv", "dvd-encodes", 4, "dvd-encodes/04-film-mkv-dvd.mpg"},
        // File systems take names of up to 255 bytes: a longer one is cut and
        // marked with a hash of the whole, so that it stays apart from others.
        {"longest name that fits", std::string(243, 'a') + ".mpg", "dvd-encodes", std::nullopt,
         "dvd-encodes/" + std::string(243, 'a') + "-mpg-dvd.mpg"},
        {"too long", "films/" + std::string(300, 'a') + ".mkv", "dvd-encodes", 3,
         "dvd-encodes/03-" + std::string(235, 'a') + "~2775d383-dvd.mpg"},
        {"differs beyond the cut", "films/" + std::string(299, 'a') + "b.mkv", "dvd-encodes", 3,
         "dvd-encodes/03-" + std::string(235, 'a') + "~1004f891-dvd.mpg"},
        {"cut between characters", ja100 + ".mkv", "dvd-encodes", 5, "dvd-encodes/05-" + ja78 + "~972ea905-dvd.mpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EncodeSettings settings = TwoTracks(EncodingMode::ModeCBR);
        settings.input = c.input;
        settings.outputFolder = c.folder;
        settings.titleNumber = c.number;
        // Byte counts: 243 a's plus "-mpg-dvd.mpg" make 255. "03-", 235 a's, "~", 8 hex digits and
        // "-dvd.mpg" also make 255. The Japanese cut keeps 234 bytes (254 in all), because a 235th
        // byte would split a character.
        EXPECT_EQ(EncodeOutputPath(settings), c.output);
    }
}

TEST(EncoderArgs, PathWordsAreFilesAndQuotedForTheShell)
{
    struct Case {
        const char* path;
        const char* word;
    };
    // A relative path that starts with "-" gets "./", so it is not read as an option. A path with
    // a colon gets "file:", so its start is not taken as a protocol; "-a:b.mkv" gets both. A path
    // starting with "/" is left as it is.
    const Case cases[] = {{"-", "./-"},
                          {"-y.mkv", "./-y.mkv"},
                          {"-o/x.mpg", "./-o/x.mpg"},
                          {"a:b.mkv", "file:a:b.mkv"},
                          {"-a:b.mkv", "file:./-a:b.mkv"},
                          {"/films/-y.mkv", "/films/-y.mkv"},
                          {"films/main.mkv", "films/main.mkv"}};
    for (const Case& c : cases)
        EXPECT_EQ(FfmpegPathWord(c.path), c.word) << c.path;
    // Words holding characters the shell treats specially are put in single quotes; words such as
    // -b:v stay bare.
    EXPECT_EQ(ShellCommandLine({"ffmpeg", "-i", "my film.mkv", "-b:v", "5000k"}), "ffmpeg -i 'my film.mkv' -b:v 5000k");
    // A quote inside a word closes the quoting, adds an escaped quote and reopens the quoting. The
    // empty word becomes '' so that it stays a word.
    EXPECT_EQ(ShellCommandLine({"it's", ""}), "'it'\\''s' ''");
    // Bytes outside ASCII are quoted too.
    EXPECT_EQ(ShellCommandLine({"映画.mkv"}), "'映画.mkv'");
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
    // Every title comes out at 29.97 fps, a 23.976 one telecined.
    const Case cases[] = {
        {EncodingMode::ModeCBR, FrameRate::Fps29_97, FrameSize::Size352x240, 352, 240, {30000, 1001}},
        {EncodingMode::ModeCQ, FrameRate::Fps23_976, FrameSize::Size720x480, 720, 480, {30000, 1001}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode == EncodingMode::ModeCQ ? "CQ" : "CBR");
        EncodeSettings settings = TwoTracks(c.mode);
        settings.frameRate = c.rate;
        settings.frameSize = c.size;
        settings.input = input.string();
        settings.inputAudioStreams = 2;
        settings.outputFolder = (folder.path() / "encodes").string();
        const std::string output = EncodeOutputPath(settings);
        // The "encodes" folder does not exist yet, so its command must succeed before ffmpeg can
        // write there.
        ASSERT_EQ(media::testing::RunProgram(MakeOutputFolderCommand(settings.outputFolder)), 0);
        const auto command = FfmpegCommand(settings, output);
        // On failure, the command is shown as one shell line so it can be rerun by hand.
        ASSERT_EQ(media::testing::RunProgram(command), 0) << ShellCommandLine(command);

        const media::MediaInfo encoded = media::ProbeMedia(output);
        EXPECT_EQ(encoded.container, "mpeg");
        EXPECT_EQ(encoded.videoCodec, "mpeg2video");
        EXPECT_EQ(encoded.width, c.width);
        EXPECT_EQ(encoded.height, c.height);
        // Both cases expect 30000/1001: the 29.97 case as set, and the 23.976 case after telecine.
        EXPECT_EQ(encoded.frameRate, c.frameRate);
        ASSERT_EQ(encoded.audio.size(), 2u);
        EXPECT_EQ(encoded.audio[0].codec, "ac3");
        // Probed rates are in bit/s, so 224 and 192 kbit/s come back as 224000 and 192000.
        EXPECT_EQ(encoded.audio[0].bitRate, 224000);
        EXPECT_EQ(encoded.audio[1].bitRate, 192000);
        // The encode may be up to 0.2 s longer or shorter than the 2 s source.
        EXPECT_NEAR(encoded.durationMicroseconds / 1e6, 2.0, 0.2);
    }
}

} // namespace
} // namespace zorbex::cli
