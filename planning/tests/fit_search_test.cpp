#include <gtest/gtest.h>

#include <vector>

#include "planning/fit_search.h"
#include "estimator/display.h"
#include "estimator/errors.h"
#include "estimator/estimate.h"

namespace zorbex::planning {
namespace {

// One title's window state, built from the texts and selections a test names.
WindowInputs Title(EncodingMode mode, FrameRate rate, FrameSize size, bool padding, const char* audio,
                   const char* minutes, const char* seconds, const char* clip = "0", const char* error = "100")
{
    WindowInputs inputs;
    inputs.texts = {"3400", audio, minutes, seconds, clip, error};
    inputs.selections = {mode, rate, size, padding};
    return inputs;
}

constexpr auto CQ = EncodingMode::ModeCQ;
constexpr auto CBR = EncodingMode::ModeCBR;
constexpr auto F2997 = FrameRate::Fps29_97;
constexpr auto F23976 = FrameRate::Fps23_976;
constexpr auto S240 = FrameSize::Size352x240;
constexpr auto S480 = FrameSize::Size352x480;
constexpr auto S720 = FrameSize::Size720x480;

// The window's own view of one bit rate: parse the six texts with E1 holding
// it, clamp, estimate, and take the VOB size as the estimator returns it.
// Empty when the window would show an error box.
std::optional<double> WindowVob(const WindowInputs& inputs, std::int32_t bitRate)
{
    FieldTexts texts = inputs.texts;
    texts.maxBitRate = std::to_string(bitRate);
    try {
        EstimateRequest request = ParseRequest(texts, inputs.selections);
        ClampInputs(request);
        return request.mode == EncodingMode::ModeCQ ? EstimateCq(request).vobMegabytes
                                                    : EstimateCbr(request).vobMegabytes;
    } catch (const EstimatorError&) {
        return std::nullopt;
    }
}

// "Below the limit" exactly as the window colours E8: for 4300 the window-text
// colour, for 4482 anything but red, else the exact comparison it uses.
bool WindowSaysBelow(double vob, std::int32_t limitMegabytes)
{
    if (limitMegabytes == kVobGreenFrom)
        return VobColor(vob) == DisplayColor::WindowText;
    if (limitMegabytes == kVobRedFrom)
        return VobColor(vob) != DisplayColor::Red;
    return vob < limitMegabytes;
}

// What the shape of the sizes over 1..9999 is, so a table row can state which
// kind of search it exercises.
enum class Shape { Rising, Falling, Flat, FailsSomewhere };

struct ScanResult {
    std::optional<std::int32_t> highestBelow;
    Shape shape = Shape::Flat;
};

ScanResult ScanEveryBitRate(const WindowInputs& inputs, std::int32_t limitMegabytes)
{
    ScanResult scan;
    bool rises = false;
    bool falls = false;
    bool fails = false;
    std::optional<double> previous;
    for (std::int32_t bitRate = kLowestBitRate; bitRate <= kHighestBitRate; ++bitRate) {
        const std::optional<double> vob = WindowVob(inputs, bitRate);
        if (!vob) {
            fails = true;
            continue;
        }
        if (previous && *vob > *previous)
            rises = true;
        if (previous && *vob < *previous)
            falls = true;
        previous = vob;
        if (WindowSaysBelow(*vob, limitMegabytes))
            scan.highestBelow = bitRate;
    }
    scan.shape = fails ? Shape::FailsSomewhere : rises && falls ? Shape::FailsSomewhere
                                             : rises           ? Shape::Rising
                                             : falls           ? Shape::Falling
                                                               : Shape::Flat;
    EXPECT_FALSE(rises && falls) << "a title's size went both up and down";
    return scan;
}

struct FitCase {
    const char* name;
    WindowInputs inputs;
    std::int32_t limitMegabytes;
    Shape shape; // what the scan must see, so the row tests what it claims to
    // The answer worked out apart from this code: a bisection over the plain
    // estimates of zorbex-estimate --max N (the VOB below the limit at N and
    // not at N + 1), and for CBR also the size formula by hand,
    // (video + audio) x 2048/2018 x s / 8 / 1.024 / 1024 x 1.03. 0: nothing
    // fits; empty: no worked figure, the scan alone decides.
    std::optional<std::int32_t> anchor = std::nullopt;
};

class FitSearchTest : public testing::TestWithParam<FitCase> {};

TEST_P(FitSearchTest, AgreesWithExhaustiveScan)
{
    const FitCase& c = GetParam();
    const ScanResult scan = ScanEveryBitRate(c.inputs, c.limitMegabytes);
    EXPECT_EQ(scan.shape, c.shape);

    const std::vector<OpenBitRateTitle> titles = {OpenBitRateTitle(c.inputs)};
    const FitLimit limit{std::int64_t{c.limitMegabytes} * 100};
    EXPECT_EQ(FindHighestFittingBitRate(titles, limit), scan.highestBelow);
    // The scan shares the estimator with the search: the figures worked out
    // by hand hold both to the numbers a person can check.
    if (c.anchor) {
        const std::optional<std::int32_t> expected =
            *c.anchor == 0 ? std::nullopt : std::optional<std::int32_t>(*c.anchor);
        EXPECT_EQ(scan.highestBelow, expected);
        EXPECT_EQ(FindHighestFittingBitRate(titles, limit), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Titles, FitSearchTest,
    testing::Values(
        FitCase{"InitialWindow4300", Title(CQ, F2997, S480, false, "224", "180", "00"), 4300, Shape::Rising, 3267},
        FitCase{"InitialWindow4482", Title(CQ, F2997, S480, false, "224", "180", "00"), 4482, Shape::Rising, 3437},
        FitCase{"InitialWindowCbr", Title(CBR, F2997, S480, false, "224", "180", "00"), 4300, Shape::Rising, 2971},
        FitCase{"Cq720PaddedFilm", Title(CQ, F23976, S720, true, "384", "95", "30", "8", "110"), 4300,
                Shape::Rising, 5631},
        FitCase{"Cq240", Title(CQ, F2997, S240, false, "448", "240", "00", "0", "80"), 4482, Shape::Rising, 2884},
        FitCase{"CbrLongFilm", Title(CBR, F23976, S720, true, "192", "150", "00"), 4482, Shape::Rising, 3804},
        FitCase{"EverythingFits", Title(CQ, F2997, S480, false, "224", "10", "00"), 4300, Shape::Rising},
        FitCase{"NothingFitsCbr", Title(CBR, F2997, S480, false, "1536", "999", "59"), 4300, Shape::Rising, 0},
        FitCase{"NothingFitsCq", Title(CQ, F2997, S720, true, "224", "500", "00"), 4300, Shape::Rising},
        FitCase{"DualLayerLimit", Title(CQ, F2997, S720, false, "224", "300", "00"), 8100, Shape::Rising, 3423},
        FitCase{"ClampedInputs", Title(CQ, F2997, S480, false, "-5", "0", "75", "-3", "150"), 4300,
                Shape::Rising},
        // A large clip makes the CQ slope negative: the size falls as the bit
        // rate rises, so the answer is 9999 or nothing.
        FitCase{"NegativeSlopeFits", Title(CQ, F2997, S480, true, "224", "90", "00", "500"), 4300,
                Shape::Falling},
        FitCase{"NegativeSlopeNothingFits", Title(CQ, F2997, S480, true, "224", "999", "00", "500"), 4300,
                Shape::Falling},
        FitCase{"NegativeSlope240", Title(CQ, F23976, S240, false, "224", "200", "00", "700"), 4482,
                Shape::Falling},
        // Clip so large that the slope is zero after rounding to ten-thousandths.
        FitCase{"FlatSlope", Title(CQ, F2997, S480, false, "224", "120", "00", "2350"), 4300, Shape::Flat},
        // Absurd running times overflow the Fixed4 counts at one end of the range.
        FitCase{"OverflowAtTopCq", Title(CQ, F2997, S480, false, "224", "35791394", "00", "2000000"), 4300,
                Shape::FailsSomewhere},
        FitCase{"OverflowAtTopCbr", Title(CBR, F2997, S480, false, "2147483000", "1", "00"), 99999999,
                Shape::FailsSomewhere}),
    [](const testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

TEST(FitSearchFailure, RaisesTheEstimateErrorWhenNoBitRateComputes)
{
    // minutes x 60 leaves the 32-bit range whatever the bit rate.
    const std::vector<OpenBitRateTitle> titles = {
        OpenBitRateTitle(Title(CQ, F2997, S480, false, "224", "2147483647", "00"))};
    EXPECT_THROW(FindHighestFittingBitRate(titles, FitLimit{430000}), FloatOverflow);
}

TEST(FitSearchFailure, TitleWhoseFieldDoesNotConvertIsRefused)
{
    try {
        OpenBitRateTitle title(Title(CQ, F2997, S480, false, "224", "1a", "00"));
        FAIL() << "no error raised";
    } catch (const ConversionError& error) {
        EXPECT_STREQ(error.what(), "'1a' は整数ではありません");
    }
}

// --- several titles: the sum of the VOB sizes against the limit ------------

std::optional<std::int32_t> ScanPlan(const std::vector<WindowInputs>& titles, std::int64_t limitHundredths)
{
    std::optional<std::int32_t> highest;
    for (std::int32_t bitRate = kLowestBitRate; bitRate <= kHighestBitRate; ++bitRate) {
        std::int64_t total = 0;
        bool computed = true;
        for (const WindowInputs& title : titles) {
            const std::optional<double> vob = WindowVob(title, bitRate);
            if (!vob) {
                computed = false;
                break;
            }
            total += SizeHundredths(*vob);
        }
        if (computed && total < limitHundredths)
            highest = bitRate;
    }
    return highest;
}

struct PlanCase {
    const char* name;
    std::vector<WindowInputs> titles;
    std::int64_t limitHundredths;
};

class PlanSearchTest : public testing::TestWithParam<PlanCase> {};

TEST_P(PlanSearchTest, AgreesWithExhaustiveScan)
{
    const PlanCase& c = GetParam();
    std::vector<OpenBitRateTitle> titles;
    for (const WindowInputs& inputs : c.titles)
        titles.emplace_back(inputs);
    EXPECT_EQ(FindHighestFittingBitRate(titles, FitLimit{c.limitHundredths}), ScanPlan(c.titles, c.limitHundredths));
}

INSTANTIATE_TEST_SUITE_P(
    Plans, PlanSearchTest,
    testing::Values(
        PlanCase{"FeatureAndExtras",
                 {Title(CQ, F2997, S480, false, "224", "118", "30"), Title(CBR, F2997, S480, false, "192", "12", "05"),
                  Title(CQ, F23976, S720, true, "128", "4", "40")},
                 430000},
        PlanCase{"TwoFilmsDualLayer",
                 {Title(CQ, F2997, S720, false, "384", "110", "00"), Title(CQ, F2997, S720, false, "384", "95", "00")},
                 810000},
        PlanCase{"FractionalLimit",
                 {Title(CBR, F2997, S480, false, "224", "60", "00"), Title(CBR, F2997, S480, false, "224", "60", "00")},
                 438050},
        // One title shrinks as the bit rate rises (large clip) while the other
        // grows a little faster: the total zigzags by a hundredth here and
        // there, so the bit rates that fit are no prefix of the range and a
        // bisection would stop early (at 400 and 3129).
        PlanCase{"OppositeSlopesLow",
                 {Title(CQ, F2997, S480, true, "224", "120", "00", "500"), Title(CBR, F2997, S480, false, "224", "14", "00")},
                 232500},
        PlanCase{"OppositeSlopesMiddle",
                 {Title(CQ, F2997, S480, true, "224", "120", "00", "500"), Title(CBR, F2997, S480, false, "224", "14", "00")},
                 233000},
        PlanCase{"NothingFits",
                 {Title(CQ, F2997, S480, false, "224", "180", "00"), Title(CQ, F2997, S480, false, "224", "180", "00")},
                 430000}),
    [](const testing::TestParamInfo<PlanCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace zorbex::planning
