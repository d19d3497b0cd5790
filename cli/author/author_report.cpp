#include "cli/author/author_report.h"

#include <cstdio>

#include "cli/json_text.h"
#include "cli/visible_text.h"

namespace zorbex::cli::author {

namespace {

std::string Ratio(double value, const char* format = "%.4f")
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string Row(const std::string& label, const std::string& value)
{
    std::string row = label + ":";
    row.resize(std::max<std::size_t>(row.size() + 1, 19), ' ');
    return row + value + "\n";
}

std::string Padded(std::string text, std::size_t width, bool right = true)
{
    if (text.size() >= width)
        return text;
    const std::string pad(width - text.size(), ' ');
    return right ? pad + text : text + pad;
}

} // namespace

std::string AuthorReportText(const AuthorReport& report)
{
    std::string text;
    if (report.firstRate)
        text += Row("First fit", std::to_string(*report.firstRate) + " kbit/s common to all titles, " +
                                     std::to_string(report.budgetBytes) + " bytes for the titles");
    if (!report.titles.empty()) {
        text += "\nTitle  Rate   Planned bytes     Real bytes  Real/planned  Re-encodes  File\n";
        for (std::size_t i = 0; i < report.titles.size(); ++i) {
            const TitleResult& title = report.titles[i];
            text += Padded(std::to_string(i + 1), 5) + "  " + Padded(std::to_string(title.plannedRate), 4) + "  " +
                    Padded(std::to_string(title.plannedBytes), 14) + "  " + Padded(std::to_string(title.realBytes), 13) +
                    "  " + Padded(Ratio(static_cast<double>(title.realBytes) / static_cast<double>(title.plannedBytes)), 12) +
                    "  " + Padded(std::to_string(title.tries.size() > 0 ? title.tries.size() - 1 : 0), 10) + "  " +
                    VisibleText(title.file) + (title.reused ? " (reused)" : "") + "\n";
        }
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
        text += Row("Fill", Ratio(static_cast<double>(disc.imageBytes) / static_cast<double>(disc.targetBytes)) +
                                " of what the image may take");
        text += Row("Reserve kept", std::to_string(disc.capacityBytes - disc.imageBytes) + " bytes free on the disc, " +
                                        std::to_string(disc.reserveBytes) + " asked for");
        text += Row("Checked", std::to_string(disc.vobsChecked) +
                                   " VOB(s) with ffprobe: MPEG-2 program stream, DVD frame rate and rates; dvdauthor gave " +
                                   std::to_string(disc.dvdauthorWarnings) + " warning(s)");
    }
    return text;
}

std::string AuthorReportJson(const AuthorReport& report)
{
    std::string json = "{\"firstRate\":" + (report.firstRate ? std::to_string(*report.firstRate) : "null") +
                       ",\"budgetBytes\":" + std::to_string(report.budgetBytes) + ",\"titles\":[";
    for (std::size_t i = 0; i < report.titles.size(); ++i) {
        const TitleResult& title = report.titles[i];
        json += std::string(i ? "," : "") + "{\"file\":";
        AppendJsonString(json, title.file);
        json += ",\"plannedRate\":" + std::to_string(title.plannedRate) +
                ",\"plannedBytes\":" + std::to_string(title.plannedBytes) +
                ",\"realBytes\":" + std::to_string(title.realBytes) + ",\"realPerPlanned\":" +
                Ratio(static_cast<double>(title.realBytes) / static_cast<double>(title.plannedBytes)) +
                ",\"reencodes\":" + std::to_string(title.tries.empty() ? 0 : title.tries.size() - 1) + ",\"tries\":[";
        for (std::size_t t = 0; t < title.tries.size(); ++t)
            json += std::string(t ? "," : "") + "{\"bitRate\":" + std::to_string(title.tries[t].bitRate) +
                    ",\"bytes\":" + std::to_string(title.tries[t].bytes) + "}";
        json += std::string("],\"reused\":") + (title.reused ? "true" : "false") + "}";
    }
    json += "]";
    if (report.disc) {
        const DiscResult& disc = *report.disc;
        json += ",\"disc\":{\"image\":";
        AppendJsonString(json, disc.image);
        json += ",\"imageBytes\":" + std::to_string(disc.imageBytes) +
                ",\"capacityBytes\":" + std::to_string(disc.capacityBytes) +
                ",\"targetBytes\":" + std::to_string(disc.targetBytes) + ",\"fill\":" +
                Ratio(static_cast<double>(disc.imageBytes) / static_cast<double>(disc.targetBytes)) +
                ",\"reserveBytes\":" + std::to_string(disc.reserveBytes) +
                ",\"reserveKeptBytes\":" + std::to_string(disc.capacityBytes - disc.imageBytes) +
                ",\"vobsChecked\":" + std::to_string(disc.vobsChecked) +
                ",\"dvdauthorWarnings\":" + std::to_string(disc.dvdauthorWarnings) + "}";
    }
    if (report.problem) {
        json += ",\"error\":";
        AppendJsonString(json, *report.problem);
    }
    return json + "}\n";
}

} // namespace zorbex::cli::author
