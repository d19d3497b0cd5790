/*
 * Tests audio track input. ParseAudioTracks keeps a single rate exactly as typed, turns a comma
 * list into its sum plus separate rates, and refuses bad lists with a reason. SourceAudioTracks
 * counts a file's tracks. A recalculation with several tracks matches one track of their summed
 * rate. The reserve parsers take a reserve off a disc limit in hundredths.
 */
#include <gtest/gtest.h>

#include "planning/audio_tracks.h"
#include "planning/reserve.h"
#include "estimator/recalculation.h"

namespace zorbex::planning {
namespace {

// Text without a comma is never refused here. Each case, whether empty, zero, negative or not a
// number, comes back with fieldText equal to its input and no per-track rates.
TEST(AudioTracks, OneRateIsTheFieldTextAsTyped)
{
    // The window's conversion decides about these later, as it does for the box.
    for (const char* text : {"224", "$E0", " 224", "0", "-5", "12a", ""}) {
        const AudioTracksParse parse = ParseAudioTracks(text);
        ASSERT_TRUE(parse.tracks.has_value()) << text;
        EXPECT_EQ(parse.tracks->fieldText, text);
        EXPECT_TRUE(parse.tracks->rates.empty());
    }
}

// A file's tracks without --audio: one rate per track, in the file's order,
// 448 kbit/s for more than two channels; the default's one track otherwise.
struct SourceRow {
    // Becomes the instantiated test's name suffix.
    const char* name;
    std::vector<int> channels; // per track, in the file's order
    const char* counted;       // "field text: rates", or "default"
};

class SourceAudioTest : public ::testing::TestWithParam<SourceRow> {};

// Builds one aac track per listed channel count. It then writes the result as field text, a colon
// and each rate, or "default" when SourceAudioTracks returns nothing. For example, {6, 1} gives
// 448 + 224 = "672: 448 224".
TEST_P(SourceAudioTest, CountsEachTrackAsItIsEncoded)
{
    std::vector<media::TrackInfo> audio;
    for (int channels : GetParam().channels) {
        media::TrackInfo track;
        track.codec = "aac";
        track.channels = channels;
        audio.push_back(track);
    }
    const std::optional<AudioTracks> tracks = SourceAudioTracks(audio);
    std::string counted = "default";
    if (tracks) {
        counted = tracks->fieldText + ":";
        for (std::int32_t rate : tracks->rates)
            counted += " " + std::to_string(rate);
    }
    EXPECT_EQ(counted, GetParam().counted);
}

// A single track of two channels or fewer, and no track at all, fall back to the default. Two or
// more tracks always get a list, and tracks whose channels are unstated (0) count at 224, like
// stereo.
INSTANTIATE_TEST_SUITE_P(Files, SourceAudioTest,
                         ::testing::Values(SourceRow{"Silent", {}, "default"},
                                           SourceRow{"Stereo", {2}, "default"},
                                           SourceRow{"Mono", {1}, "default"},
                                           SourceRow{"FivePointOne", {6}, "448: 448"},
                                           SourceRow{"SevenPointOne", {8}, "448: 448"},
                                           SourceRow{"SurroundThenMono", {6, 1}, "672: 448 224"},
                                           SourceRow{"MonoThenSurround", {1, 6}, "672: 224 448"},
                                           SourceRow{"TwoStereo", {2, 2}, "448: 224 224"},
                                           SourceRow{"ChannelsNotStated", {0, 0}, "448: 224 224"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AudioTracks, AListEntersAsItsSum)
{
    // 224 + 192 + 64 = 480 becomes the field text, while the rates are kept separately in the
    // order typed.
    const AudioTracksParse parse = ParseAudioTracks("224,192,64");
    ASSERT_TRUE(parse.tracks.has_value()) << parse.problem;
    EXPECT_EQ(parse.tracks->fieldText, "480");
    EXPECT_EQ(parse.tracks->rates, (std::vector<std::int32_t>{224, 192, 64}));
}

TEST(AudioTracks, BadListsAreRefusedWithTheReason)
{
    struct Case {
        const char* text;
        const char* reason;
    };
    // Tracks are numbered from 1. A space or a $ prefix inside a list is refused, even though "
    // 224" and "$E0" pass alone. The last case has rates that each fit but a sum that overflows 32
    // bits.
    const Case cases[] = {
        {"224,", "track 2 is empty"},
        {",224", "track 1 is empty"},
        {"224,,192", "track 2 is empty"},
        {"224,0", "track 2 must be above 0"},
        {"224,-192", "track 2 must be above 0"},
        {"224,19a", "track 2 is not a whole number"},
        {"224, 192", "track 2 is not a whole number"},
        {"224,$C0", "track 2 is not a whole number"},
        {"224,99999999999", "track 2 is too large"},
        {"2147483647,1", "add up to more"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const AudioTracksParse parse = ParseAudioTracks(c.text);
        EXPECT_FALSE(parse.tracks.has_value());
        EXPECT_NE(parse.problem.find(c.reason), std::string::npos) << parse.problem;
        // The problem message must also quote the whole text as given, not just the reason.
        EXPECT_NE(parse.problem.find(c.text), std::string::npos) << parse.problem;
    }
}

// Both estimates take audio linearly, so several tracks are exactly one
// track of their summed rate, to the last digit, in either mode.
TEST(AudioTracks, SeveralTracksGiveExactlyWhatOneTrackOfTheirSumGives)
{
    struct Case {
        const char* tracks;
        const char* sum;
        const char* minutes;
        const char* seconds;
    };
    // The sum column must equal each list's total, or the comparison tests nothing.
    const Case cases[] = {
        {"224,192", "416", "118", "30"},
        {"448,192,192,64", "896", "95", "07"},
        {"1,1", "2", "1", "00"},
        {"384,384", "768", "999", "59"},
    };
    for (const EncodingMode mode : {EncodingMode::ModeCQ, EncodingMode::ModeCBR}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.tracks) + (mode == EncodingMode::ModeCQ ? " CQ" : " CBR"));
            FieldTexts several;
            several.audioBitRate = ParseAudioTracks(c.tracks).tracks->fieldText;
            several.minutes = c.minutes;
            several.seconds = c.seconds;
            // Copying the first fields means audio is the only difference between the two
            // recalculations.
            FieldTexts one = several;
            one.audioBitRate = c.sum;
            Selections selections;
            selections.mode = mode;
            const Recalculation a = Recalculate(several, selections, ".");
            const Recalculation b = Recalculate(one, selections, ".");
            // Both must produce a result before their texts are compared.
            ASSERT_TRUE(a.result && b.result);
            EXPECT_EQ(a.result->mpgText, b.result->mpgText);
            EXPECT_EQ(a.result->vobText, b.result->vobText);
        }
    }
}

TEST(Reserve, IsTakenOffTheDiscAndMustLeaveRoom)
{
    // A reserve is held in hundredths: 150 gives 15000 and 62.5 gives 6250, with at most two
    // decimals.
    EXPECT_EQ(ParseReserve("0")->hundredths, 0);
    EXPECT_EQ(ParseReserve("0.00")->hundredths, 0);
    EXPECT_EQ(ParseReserve("150")->hundredths, 15000);
    EXPECT_EQ(ParseReserve("62.5")->hundredths, 6250);
    // Refused: empty, negative, exponent form, letters, a dangling point, and three decimals.
    for (const char* bad : {"", "-1", "1e3", "abc", "0.", "1.234"})
        EXPECT_FALSE(ParseReserve(bad).has_value()) << bad;

    // 448200 - 15000 = 433200. A reserve leaving even 1 hundredth passes, while one equal to or
    // above the limit gives nothing.
    EXPECT_EQ(LimitAfterReserve(FitLimit{448200}, FitLimit{15000})->hundredths, 433200);
    EXPECT_EQ(LimitAfterReserve(FitLimit{448200}, FitLimit{0})->hundredths, 448200);
    EXPECT_EQ(LimitAfterReserve(FitLimit{448200}, FitLimit{448199})->hundredths, 1);
    EXPECT_FALSE(LimitAfterReserve(FitLimit{448200}, FitLimit{448200}).has_value());
    EXPECT_FALSE(LimitAfterReserve(FitLimit{448200}, FitLimit{900000}).has_value());
}

} // namespace
} // namespace zorbex::planning
