#include <gtest/gtest.h>

#include "planning/disc_preset.h"
#include "planning/units.h"

namespace zorbex::planning {
namespace {

// Bytes and hundredths of a megabyte of 1,048,576 bytes, worked out by hand:
// a hundredth is 10,485.76 bytes.
struct BytesCase {
    const char* name;
    std::int64_t bytes;
    std::int64_t hundredthsDown;
    std::int64_t hundredthsUp;
};

class BytesToHundredthsTest : public testing::TestWithParam<BytesCase> {};

TEST_P(BytesToHundredthsTest, RoundsEachWay)
{
    const BytesCase& c = GetParam();
    EXPECT_EQ(HundredthsOfBytes(c.bytes, Rounding::Down), c.hundredthsDown);
    EXPECT_EQ(HundredthsOfBytes(c.bytes, Rounding::Up), c.hundredthsUp);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, BytesToHundredthsTest,
    testing::Values(BytesCase{"Nothing", 0, 0, 0}, BytesCase{"OneByte", 1, 0, 1},
                    BytesCase{"JustBelowOneHundredth", 10'485, 0, 1}, BytesCase{"JustAboveOneHundredth", 10'486, 1, 2},
                    BytesCase{"WholeMegabytes4482", 4'699'717'632, 448'200, 448'200},
                    // 4482.625 MB: half a hundredth over.
                    BytesCase{"Dvd5", 4'700'372'992, 448'262, 448'263},
                    BytesCase{"Dvd9", 8'543'666'176, 814'787, 814'788}),
    [](const testing::TestParamInfo<BytesCase>& info) { return std::string(info.param.name); });

struct HundredthsCase {
    const char* name;
    std::int64_t hundredths;
    std::int64_t bytesDown;
    std::int64_t bytesUp;
};

class HundredthsToBytesTest : public testing::TestWithParam<HundredthsCase> {};

TEST_P(HundredthsToBytesTest, RoundsEachWay)
{
    const HundredthsCase& c = GetParam();
    EXPECT_EQ(BytesOfHundredths(c.hundredths, Rounding::Down), c.bytesDown);
    EXPECT_EQ(BytesOfHundredths(c.hundredths, Rounding::Up), c.bytesUp);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, HundredthsToBytesTest,
    testing::Values(HundredthsCase{"Nothing", 0, 0, 0}, HundredthsCase{"OneHundredth", 1, 10'485, 10'486},
                    HundredthsCase{"QuarterMegabyte", 25, 262'144, 262'144},
                    HundredthsCase{"WholeMegabytes4482", 448'200, 4'699'717'632, 4'699'717'632},
                    HundredthsCase{"Limit4380_51", 438'051, 4'593'297'653, 4'593'297'654},
                    // The largest size --fit takes, 99999999.99 MB, stays within 64 bits.
                    HundredthsCase{"LargestFit", 9'999'999'999, 104'857'599'989'514, 104'857'599'989'515}),
    [](const testing::TestParamInfo<HundredthsCase>& info) { return std::string(info.param.name); });

TEST(Units, VobFactorIsTheEstimatorsThreePercent) { EXPECT_DOUBLE_EQ(VobPerMpg(), 1.03); }

// The disc's fit stays below its whole megabytes: rounded down, never up to
// 4483, which dvd5's 4,700,372,992 bytes do not hold.
TEST(Units, DiscLimitIsTheCapacitysWholeMegabytes)
{
    EXPECT_EQ(DiscPresetNamed("dvd5")->Limit().hundredths, 448'200);
    EXPECT_EQ(DiscPresetNamed("dvd9")->Limit().hundredths, 814'700);
}

// The image is checked against the disc's exact bytes: no round trip through
// whole megabytes, and a reserve never rounded down into the disc's space.
struct ImageCase {
    const char* name;
    const char* target;
    std::int64_t reserveHundredths;
    std::int64_t bytes;
};

class ImageTargetTest : public testing::TestWithParam<ImageCase> {};

TEST_P(ImageTargetTest, ExactBytes)
{
    const ImageCase& c = GetParam();
    EXPECT_EQ(ImageTargetBytes(*ParseFitTarget(c.target), FitLimit{c.reserveHundredths}), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, ImageTargetTest,
    testing::Values(ImageCase{"Dvd5", "dvd5", 0, 4'700'372'992}, ImageCase{"Dvd9", "dvd9", 0, 8'543'666'176},
                    // 150 MB = 157,286,400 bytes.
                    ImageCase{"Dvd5Reserve150", "dvd5", 15'000, 4'543'086'592},
                    // A hundredth is 10,485.76 bytes: 10,486 kept free.
                    ImageCase{"Dvd5ReserveOneHundredth", "dvd5", 1, 4'700'362'506},
                    // Below 4300 MB = 4,508,876,800 bytes.
                    ImageCase{"Megabytes4300", "4300", 0, 4'508'876'799},
                    // Below 4380.51 MB = 4,593,297,653.76 bytes.
                    ImageCase{"Megabytes4380_51", "4380.51", 0, 4'593'297'653}),
    [](const testing::TestParamInfo<ImageCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace zorbex::planning
