/*
 * Turns an authoring job's result into the two forms --author prints: a readable report laid out
 * with Row and PaddedLeft columns, and one JSON object built with JsonWriter. Both walk the same
 * data in the same order: the first fit, one entry per title with its tries, then the disc when an
 * image was made. Only the JSON form carries the problem, under "error"; for the readable form the
 * caller writes it elsewhere. File and image names pass through VisibleText in the readable form
 * and through the JSON writer's strings otherwise.
 */
#include "cli/author/author_report.h"

#include <algorithm>
#include <cstdio>

#include "cli/answer_text.h"
#include "cli/json_writer.h"
#include "text/visible_text.h"

namespace zorbex::cli::author {
using namespace zorbex::text;

namespace {

// Both writers format their ratios here, so the readable and the JSON answer show the same four
// decimals, e.g. 1.0234.
std::string Ratio(double value, const char* format = "%.4f")
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

// Each part appears only when the result holds it: no first fit, no titles or no disc each leaves
// its part out, so an empty result gives an empty text.
std::string AuthorReportText(const authoring::AuthorResult& report)
{
    std::string text;
    if (report.firstRate)
        text += Row("First fit", std::to_string(*report.firstRate) + " kbit/s common to all titles, " +
                                     std::to_string(report.budgetBytes) + " bytes for the titles");
    if (!report.titles.empty()) {
        // The rates are the video's, in kbit/s: the average planned and the
        // one the encoder's log states for the kept encode; with
        // --measure-quality, each title's SSIM against its source.
        const bool measured =
            std::any_of(report.titles.begin(), report.titles.end(), [](const TitleResult& title) { return title.ssim; });
        // The header's column widths match the PaddedLeft widths below: 5 for the title number, 4
        // for each rate, 14 and 13 for the byte counts, 12 for the ratio and 10 for the
        // re-encodes.
        text += "\nTitle  Rate  Real   Planned bytes     Real bytes  Real/planned  Re-encodes  " +
                std::string(measured ? "  SSIM  " : "") + "File\n";
        for (std::size_t i = 0; i < report.titles.size(); ++i) {
            const TitleResult& title = report.titles[i];
            // The SSIM column appears for every title once any title was measured; a title without
            // a value then shows a dash padded to the width of a four-decimal value.
            const std::string ssim = !measured ? "" : title.ssim ? Ratio(*title.ssim) + "  " : "     -  ";
            text += PaddedLeft(std::to_string(i + 1), 5) + "  " + PaddedLeft(std::to_string(title.plannedRate), 4) + "  " +
                    PaddedLeft(title.realRate ? std::to_string(*title.realRate) : "-", 4) + "  " +
                    PaddedLeft(std::to_string(title.plannedBytes), 14) + "  " + PaddedLeft(std::to_string(title.realBytes), 13) +
                    "  " + PaddedLeft(Ratio(static_cast<double>(title.realBytes) / static_cast<double>(title.plannedBytes)), 12) +
                    "  " + PaddedLeft(std::to_string(title.tries.size() > 0 ? title.tries.size() - 1 : 0), 10) + "  " +
                    ssim + VisibleText(title.file) + (title.reused ? " (reused)" : "") + "\n";
        }
        // Each pair of consecutive tries gives one row: try t's size and rate, after try t-1 left
        // too little room. With tries at 4000 and then 3800 kbit/s, one row ends "(try 1)".
        for (std::size_t i = 0; i < report.titles.size(); ++i) {
            const auto& tries = report.titles[i].tries;
            for (std::size_t t = 1; t < tries.size(); ++t)
                text += Row("Re-encoded", "title " + std::to_string(i + 1) + ": " + std::to_string(tries[t - 1].bytes) +
                                              " bytes at " + std::to_string(tries[t - 1].bitRate) + " kbit/s left too little room; " +
                                              std::to_string(tries[t].bytes) + " bytes at " + std::to_string(tries[t].bitRate) +
                                              " kbit/s (try " + std::to_string(t) + ")");
        }
        text += "\n";
    }
    if (report.disc) {
        const DiscResult& disc = *report.disc;
        text += Row("Image", VisibleText(disc.image) + ", " + std::to_string(disc.imageBytes) + " bytes");
        text += Row("Capacity", std::to_string(disc.capacityBytes) + " bytes; the image may take " +
                                    std::to_string(disc.targetBytes) + " bytes");
        // Fill is the image over what the image may take, not over the capacity: a
        // 4,000,000,000-byte image under a 4,200,000,000-byte target gives 0.9524.
        text += Row("Fill", Ratio(static_cast<double>(disc.imageBytes) / static_cast<double>(disc.targetBytes)) +
                                " of what the image may take");
        // The reserve actually kept is what the capacity leaves beside the image, shown next to
        // the reserve asked for so the two can be compared.
        text += Row("Reserve kept", std::to_string(disc.capacityBytes - disc.imageBytes) + " bytes free on the disc, " +
                                        std::to_string(disc.reserveBytes) + " asked for");
        text += Row("Checked", std::to_string(disc.vobsChecked) +
                                   " VOB(s) with ffprobe: MPEG-2 program stream, DVD frame rate and rates; dvdauthor gave " +
                                   std::to_string(disc.dvdauthorWarnings) + " warning(s)");
    }
    return text;
}

// Keys follow the readable report's order. Each ratio goes in as a literal from Ratio rather than
// as a double, so it keeps the same four decimals, and the object ends with a line end.
std::string AuthorReportJson(const authoring::AuthorResult& report, const std::optional<std::string>& problem)
{
    std::string out;
    JsonWriter json(out);
    json.BeginObject().Key("firstRate").Optional(report.firstRate, [](JsonWriter& j, std::int32_t rate) { j.Number(rate); });
    json.Key("budgetBytes").Number(report.budgetBytes).Key("titles").BeginArray();
    for (const TitleResult& title : report.titles) {
        json.BeginObject().Key("file").String(title.file).Key("plannedRate").Number(title.plannedRate);
        json.Key("realRate").Optional(title.realRate, [](JsonWriter& j, std::int32_t rate) { j.Number(rate); });
        json.Key("plannedBytes").Number(title.plannedBytes).Key("realBytes").Number(title.realBytes);
        json.Key("realPerPlanned").Literal(Ratio(static_cast<double>(title.realBytes) / static_cast<double>(title.plannedBytes)));
        // Counted as in the readable table, the tries beyond the first and 0 with none; the full
        // list of tries follows for detail.
        json.Key("reencodes").Number(static_cast<std::int64_t>(title.tries.empty() ? 0 : title.tries.size() - 1));
        json.Key("tries").BeginArray();
        for (const EncodeTry& encode : title.tries)
            json.BeginObject().Key("bitRate").Number(encode.bitRate).Key("bytes").Number(encode.bytes).EndObject();
        json.EndArray().Key("reused").Bool(title.reused);
        // A title that was not measured has no ssim key at all rather than an empty one.
        if (title.ssim)
            json.Key("ssim").Literal(Ratio(*title.ssim));
        json.EndObject();
    }
    json.EndArray();
    if (report.disc) {
        const DiscResult& disc = *report.disc;
        json.Key("disc").BeginObject().Key("image").String(disc.image).Key("imageBytes").Number(disc.imageBytes);
        json.Key("capacityBytes").Number(disc.capacityBytes).Key("targetBytes").Number(disc.targetBytes);
        json.Key("fill").Literal(Ratio(static_cast<double>(disc.imageBytes) / static_cast<double>(disc.targetBytes)));
        json.Key("reserveBytes").Number(disc.reserveBytes);
        json.Key("reserveKeptBytes").Number(disc.capacityBytes - disc.imageBytes);
        json.Key("vobsChecked").Number(disc.vobsChecked).Key("dvdauthorWarnings").Number(disc.dvdauthorWarnings);
        json.EndObject();
    }
    // The error comes after the titles and the disc, so a failed or stopped job still reports what
    // it finished.
    if (problem)
        json.Key("error").String(*problem);
    json.EndObject();
    return out + "\n";
}

} // namespace zorbex::cli::author
