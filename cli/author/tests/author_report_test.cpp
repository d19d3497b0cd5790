// The --author report as a person reads it: the table of titles with the
// planned and real video rates, and the SSIM column only when measured.

#include <gtest/gtest.h>

#include "cli/author/author_report.h"

namespace zorbex::cli::author {
namespace {

using authoring::AuthorResult;
using authoring::TitleResult;

// Worked ratios: 34100000 / 33000000 = 1.03333, shown as 1.0333; 1180000 / 1200000 = 0.98333,
// shown as 0.9833. The second title leaves realRate unset, which both reports show as unknown.
AuthorResult TwoTitles()
{
    AuthorResult result;
    TitleResult grain;
    grain.file = "films/grain.mkv";
    grain.plannedRate = 8598;
    grain.realRate = 8986;
    grain.plannedBytes = 33'000'000;
    grain.realBytes = 34'100'000;
    grain.tries = {{8598, 34'100'000}};
    TitleResult head;
    head.file = "films/head.mkv";
    head.plannedRate = 249;
    head.plannedBytes = 1'200'000;
    head.realBytes = 1'180'000;
    head.tries = {{249, 1'180'000}};
    head.reused = true;
    result.titles = {grain, head};
    return result;
}

// Each title has one entry in tries, and the table shows 0 under Re-encodes for both.
TEST(AuthorReportText, TitlesWithTheirRatesAndWhenMeasuredTheirSsim)
{
    AuthorResult result = TwoTitles();
    EXPECT_EQ(AuthorReportText(result),
              "\n"
              "Title  Rate  Real   Planned bytes     Real bytes  Real/planned  Re-encodes  File\n"
              "    1  8598  8986        33000000       34100000        1.0333           0  films/grain.mkv\n"
              "    2   249     -         1200000        1180000        0.9833           0  films/head.mkv (reused)\n"
              "\n");
    // Measuring one title adds the SSIM column to every row: 0.90321 prints with four decimals as
    // 0.9032, and the unmeasured title shows "-".
    result.titles[0].ssim = 0.90321;
    EXPECT_EQ(AuthorReportText(result),
              "\n"
              "Title  Rate  Real   Planned bytes     Real bytes  Real/planned  Re-encodes    SSIM  File\n"
              "    1  8598  8986        33000000       34100000        1.0333           0  0.9032  films/grain.mkv\n"
              "    2   249     -         1200000        1180000        0.9833           0       -  films/head.mkv (reused)\n"
              "\n");
}

TEST(AuthorReportJson, RealRateAndSsimOnlyWhereKnown)
{
    AuthorResult result = TwoTitles();
    result.titles[0].ssim = 0.90321;
    const std::string json = AuthorReportJson(result, std::nullopt);
    // The text shows the unset real rate as "-", while the JSON writes null, checked below for the
    // second title.
    EXPECT_NE(json.find(R"("file":"films/grain.mkv","plannedRate":8598,"realRate":8986,)"), std::string::npos) << json;
    // Only the measured title gets an "ssim" key; the second title's object closes right after
    // "reused".
    EXPECT_NE(json.find(R"("reused":false,"ssim":0.9032})"), std::string::npos) << json;
    EXPECT_NE(json.find(R"("file":"films/head.mkv","plannedRate":249,"realRate":null,)"), std::string::npos) << json;
    EXPECT_NE(json.find(R"("reused":true})"), std::string::npos) << json;
}

} // namespace
} // namespace zorbex::cli::author
