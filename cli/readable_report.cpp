#include "cli/readable_report.h"

#include <algorithm>
#include <cstdio>

#include "cli/selection_names.h"
#include "estimator/conversions.h"
#include "estimator/errors.h"

namespace zorbex::cli {

namespace {

std::string BitRateKind(EncodingMode mode)
{
    return mode == EncodingMode::ModeCQ ? "maximum bit rate" : "average bit rate";
}

std::string SettingsLine(const Selections& selections)
{
    std::string line(ModeName(selections.mode));
    line += ", ";
    line += FrameRateName(selections.frameRate);
    line += " fps, ";
    line += FrameSizeName(selections.frameSize);
    line += selections.padding ? ", padding" : ", no padding";
    return line;
}

std::string ControlMeaning(InputControl control, EncodingMode mode)
{
    switch (control) {
    case InputControl::E1: return BitRateKind(mode);
    case InputControl::ComB1: return "audio bit rate";
    case InputControl::E4: return "minutes";
    case InputControl::E5: return "seconds";
    case InputControl::E6: return "clip lines";
    case InputControl::E9: return "error percentage";
    }
    return "field";
}

// The VOB colour is decided on 4300 and 4482 exactly as the window colours E8.
std::string VobStanding(DisplayColor vobColor)
{
    switch (vobColor) {
    case DisplayColor::WindowText: return "below 4300 MB (and below 4482 MB)";
    case DisplayColor::Green: return "4300 MB or more, but below 4482 MB";
    case DisplayColor::Red: return "4482 MB or more (over both limits)";
    }
    return "";
}

std::string Row(const std::string& label, const std::string& value)
{
    std::string row = label + ":";
    row.resize(std::max<std::size_t>(row.size() + 1, 19), ' ');
    return row + value + "\n";
}

std::string SizesBlock(EncodingMode mode, const EstimateResult& result)
{
    std::string block;
    for (const WriteBack& writeBack : result.writeBacks)
        block += Row("Adjusted", ControlMeaning(writeBack.control, mode) + " set to " + writeBack.text + " (" +
                                     std::string(ControlName(writeBack.control)) + ")");
    block += Row("MPG size", result.mpgText + " MB");
    block += Row("VOB size", result.vobText + " MB");
    if (result.minBitRateText)
        block += Row("Minimum bit rate", *result.minBitRateText + " kbit/s");
    block += Row("Disc limits", "the VOB size is " + VobStanding(result.vobColor));
    return block;
}

std::string PaddedLeft(const std::string& text, std::size_t width)
{
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string PaddedRight(const std::string& text, std::size_t width)
{
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

std::string RunningTimeText(const EstimateRequest& request)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%d:%02d", request.minutes, request.seconds);
    return buffer;
}

} // namespace

std::string HundredthsText(std::int64_t hundredths)
{
    return FormatResultNumber(static_cast<double>(hundredths) / 100.0);
}

std::string EstimateReport(const Selections& selections, const EstimateResult& result)
{
    return Row("Settings", SettingsLine(selections)) + SizesBlock(selections.mode, result);
}

std::string FitReport(FitLimit limit, std::int32_t bitRate, const Selections& selections,
                      const EstimateResult& result)
{
    std::string report = "Highest " + BitRateKind(selections.mode) + " whose VOB stays below " +
                         FitLimitText(limit) + " MB: " + std::to_string(bitRate) + " kbit/s\n";
    return report + EstimateReport(selections, result);
}

std::string NoFitReport(FitLimit limit, const Selections& selections, const Recalculation& atLowest)
{
    std::string report = "No " + BitRateKind(selections.mode) + " fits: even at 1 kbit/s the VOB does not stay below " +
                         FitLimitText(limit) + " MB.\n";
    if (atLowest.result)
        report += Row("Settings", SettingsLine(selections)) + SizesBlock(selections.mode, *atLowest.result);
    else if (atLowest.error)
        report += "At 1 kbit/s the estimate fails: " + ErrorBoxText(*atLowest.error) + "\n";
    return report;
}

std::string PlanReport(FitLimit limit, std::int32_t bitRate, const std::vector<PlanRow>& rows,
                       std::int64_t totalMpgHundredths, std::int64_t totalVobHundredths)
{
    const std::vector<std::string> header = {"Line", "Mode", "FPS", "Size", "Padding", "Time", "Audio",
                                             "MPG MB", "VOB MB", "Min-BitRate"};
    const std::vector<bool> numeric = {true, false, false, false, false, true, true, true, true, true};
    std::vector<std::vector<std::string>> cells;
    for (const PlanRow& row : rows) {
        const EstimateRequest& request = *row.request;
        std::vector<std::string> line = {std::to_string(row.line),
                                         std::string(ModeName(request.mode)),
                                         std::string(FrameRateName(request.frameRate)),
                                         std::string(FrameSizeName(request.frameSize)),
                                         request.padding ? "yes" : "no",
                                         RunningTimeText(request),
                                         std::to_string(request.audioBitRate)};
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
        cells.push_back(std::move(line));
    }
    std::vector<std::string> total(header.size());
    total[0] = "Total";
    total[7] = HundredthsText(totalMpgHundredths);
    total[8] = HundredthsText(totalVobHundredths);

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
            const bool alignRight = numeric[c] && !(isTotal && c == 0);
            text += alignRight ? PaddedLeft(line[c], widths[c]) : PaddedRight(line[c], widths[c]);
        }
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        return text + "\n";
    };

    std::string report = "Highest common bit rate at which the titles stay below " + FitLimitText(limit) +
                         " MB: " + std::to_string(bitRate) + " kbit/s\n\n";
    report += format(header, false);
    for (const auto& line : cells)
        report += format(line, false);
    report += format(total, true);
    return report;
}

std::string NoPlanFitReport(FitLimit limit, std::optional<std::int64_t> totalVobHundredthsAtLowest)
{
    std::string report = "No common bit rate fits: even at 1 kbit/s the titles do not stay below " +
                         FitLimitText(limit) + " MB.\n";
    if (totalVobHundredthsAtLowest)
        report += "At 1 kbit/s their VOB sizes add up to " + HundredthsText(*totalVobHundredthsAtLowest) + " MB.\n";
    return report;
}

} // namespace zorbex::cli
