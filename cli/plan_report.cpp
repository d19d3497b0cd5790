/*
 * Renders a plan's answer as a text table, or as a note when no bit rate fits. Each row gives a
 * title's clamped settings, its running time and audio rate, and its MPG and VOB sizes at the
 * common rate. A File column is added when any row names a file. Column widths come from the
 * header, the cells and the total row; numeric columns are aligned right. Under the table come the
 * window's adjusted values for each title, then the unit row from readable_report.
 */
#include "cli/plan_report.h"

#include <algorithm>
#include <cstdio>

#include "cli/readable_report.h"
#include "cli/selection_names.h"
#include "cli/visible_text.h"

namespace zorbex::cli {

namespace {

// Text at or over the width is returned as it is, never cut.
std::string PaddedLeft(const std::string& text, std::size_t width)
{
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string PaddedRight(const std::string& text, std::size_t width)
{
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// Minutes are not padded and seconds take two digits: 4 min 5 s gives "4:05", and 118 min 30 s
// gives "118:30".
std::string RunningTimeText(const EstimateRequest& request)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%d:%02d", request.minutes, request.seconds);
    return buffer;
}

} // namespace

std::string PlanReport(FitLimit limit, std::int32_t bitRate, const std::vector<PlanRow>& rows,
                       std::int64_t totalMpgHundredths, std::int64_t totalVobHundredths,
                       std::string_view decimalSeparator)
{
    // Once any row has a file, every row gets the column, and rows without a file show an empty
    // cell.
    const bool files = std::any_of(rows.begin(), rows.end(), [](const PlanRow& row) { return !row.file.empty(); });
    std::vector<std::string> header = {"Line", "Mode", "FPS", "Size", "Padding", "Time", "Audio",
                                       "MPG MB", "VOB MB", "Min-BitRate"};
    // numeric runs parallel to header, one flag for each column.
    std::vector<bool> numeric = {true, false, false, false, false, true, true, true, true, true};
    if (files) {
        header.push_back("File");
        numeric.push_back(false);
    }
    std::vector<std::vector<std::string>> cells;
    for (const PlanRow& row : rows) {
        // Every row must point to a request and a recalculation; both are dereferenced without a
        // check.
        const EstimateRequest& request = *row.request;
        // In CBR mode the frame rate, frame size and padding play no part.
        const bool cbr = request.mode == EncodingMode::ModeCBR;
        // A row with no positive line number shows "-".
        std::vector<std::string> line = {row.line > 0 ? std::to_string(row.line) : "-",
                                         std::string(ModeName(request.mode)),
                                         cbr ? "-" : std::string(FrameRateName(request.frameRate)),
                                         cbr ? "-" : std::string(FrameSizeName(request.frameSize)),
                                         cbr ? "-" : request.padding ? "yes" : "no",
                                         RunningTimeText(request),
                                         std::to_string(request.audioBitRate)};
        // A title whose estimate gave no result shows "error" for both sizes and "-" for the
        // minimum rate.
        if (row.recalculation->result) {
            const EstimateResult& result = *row.recalculation->result;
            line.push_back(result.mpgText);
            line.push_back(result.vobText);
            line.push_back(result.minBitRateText.value_or("-"));
        } else {
            line.push_back("error");
            line.push_back("error");
            line.push_back("-");
        }
        if (files)
            line.push_back(VisibleText(row.file));
        cells.push_back(std::move(line));
    }
    // Only the label and the size totals are filled; indexes 7 and 8 are the MPG MB and VOB MB
    // columns, so reordering the header means changing them.
    std::vector<std::string> total(header.size());
    total[0] = "Total";
    total[7] = HundredthsText(totalMpgHundredths, decimalSeparator);
    total[8] = HundredthsText(totalVobHundredths, decimalSeparator);

    // Each width is the widest of header, cells and total: a VOB value of "4300,12" widens the
    // 6-character "VOB MB" column to 7.
    std::vector<std::size_t> widths(header.size());
    for (std::size_t c = 0; c < header.size(); ++c) {
        widths[c] = header[c].size();
        for (const auto& line : cells)
            widths[c] = std::max(widths[c], line[c].size());
        widths[c] = std::max(widths[c], total[c].size());
    }
    auto format = [&](const std::vector<std::string>& line, bool isTotal) {
        std::string text;
        for (std::size_t c = 0; c < line.size(); ++c) {
            if (c > 0)
                text += "  ";
            // "Total" sits left in the Line column although that column is numeric.
            const bool alignRight = numeric[c] && !(isTotal && c == 0);
            text += alignRight ? PaddedLeft(line[c], widths[c]) : PaddedRight(line[c], widths[c]);
        }
        // A trailing empty cell padded to the right would leave spaces at the line's end, so they
        // are trimmed.
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        return text + "\n";
    };

    std::string report = "Highest common bit rate at which the titles stay below " + FitLimitText(limit, decimalSeparator) +
                         " MB: " + std::to_string(bitRate) + " kbit/s\n\n";
    report += format(header, false);
    for (const auto& line : cells)
        report += format(line, false);
    report += format(total, true);
    // Values the window would adjust, as a single estimate shows them.
    for (const PlanRow& row : rows)
        for (const WriteBack& writeBack : row.recalculation->writeBacks)
            report += Row("Adjusted", (row.line > 0 ? "line " + std::to_string(row.line) : VisibleText(row.file)) + ": " +
                                          AdjustedText(writeBack, row.request->mode));
    report += UnitRow();
    return report;
}

std::string NoPlanFitReport(FitLimit limit, std::optional<std::int64_t> totalVobHundredthsAtLowest,
                            std::string_view decimalSeparator)
{
    std::string report = "No common bit rate fits: even at 1 kbit/s the titles do not stay below " +
                         FitLimitText(limit, decimalSeparator) + " MB.\n";
    // The sum at the lowest rate is printed only when it was computed.
    if (totalVobHundredthsAtLowest)
        report += "At 1 kbit/s their VOB sizes add up to " +
                  HundredthsText(*totalVobHundredthsAtLowest, decimalSeparator) + " MB.\n";
    report += UnitRow();
    return report;
}

} // namespace zorbex::cli
