/*
 * Builds the text blocks of a single estimate's report. Row sets a label and its value in fixed
 * columns, and the other builders join Rows. EstimateReport adds the settings line to a sizes
 * block, which lists adjusted values, MPG and VOB sizes, the minimum bit rate when there is one,
 * the VOB's standing against 4300 and 4482 MB, and the unit. FitReport and NoFitReport put a
 * headline before that, and PlanReport uses Row, UnitRow, AdjustedText and HundredthsText for its
 * own lines.
 */
#include "cli/readable_report.h"

#include <algorithm>

#include "cli/display_names.h"
#include "cli/selection_names.h"
#include "estimator/conversions.h"
#include "estimator/errors.h"

namespace zorbex::cli {

namespace {

// Only CQ names a maximum rate; every other mode names an average.
std::string BitRateKind(EncodingMode mode)
{
    return mode == EncodingMode::ModeCQ ? "maximum bit rate" : "average bit rate";
}

// In CBR mode the frame rate, frame size and padding play no part.
std::string SettingsLine(const Selections& selections)
{
    std::string line(ModeName(selections.mode));
    if (selections.mode == EncodingMode::ModeCBR)
        return line;
    line += ", ";
    line += FrameRateName(selections.frameRate);
    line += " fps, ";
    line += FrameSizeName(selections.frameSize);
    line += selections.padding ? ", padding" : ", no padding";
    return line;
}

// The mode matters only for the bit rate field's name; a value outside the cases reads "field".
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
    // Any other colour value gives an empty text.
    switch (vobColor) {
    case DisplayColor::WindowText: return "below 4300 MB (and below 4482 MB)";
    case DisplayColor::Green: return "4300 MB or more, but below 4482 MB";
    case DisplayColor::Red: return "4482 MB or more (over both limits)";
    }
    return "";
}

} // namespace

std::string Row(const std::string& label, const std::string& value)
{
    std::string row = label + ":";
    // The label and its colon are padded to 19 characters, with at least one space: "Unit:" gets
    // 14 spaces, and a label of 18 or more characters gets one.
    row.resize(std::max<std::size_t>(row.size() + 1, 19), ' ');
    return row + value + "\n";
}

std::string UnitRow()
{
    return Row("Unit", "1 MB = 1,048,576 bytes (a disc sold as 4.7 GB holds 4482 MB)");
}

std::string AdjustedText(const WriteBack& writeBack, EncodingMode mode)
{
    return ControlMeaning(writeBack.control, mode) + " set to " + writeBack.text + " (" +
           std::string(ControlName(writeBack.control)) + ")";
}

namespace {

std::string SizesBlock(EncodingMode mode, const Recalculation& recalculation)
{
    // The recalculation must hold a result; NoFitReport checks for one before calling.
    const EstimateResult& result = *recalculation.result;
    std::string block;
    for (const WriteBack& writeBack : recalculation.writeBacks)
        block += Row("Adjusted", AdjustedText(writeBack, mode));
    block += Row("MPG size", result.mpgText + " MB");
    block += Row("VOB size", result.vobText + " MB");
    if (result.minBitRateText)
        block += Row("Minimum bit rate", *result.minBitRateText + " kbit/s");
    block += Row("Disc limits", "the VOB size is " + VobStanding(result.vobColor));
    block += UnitRow();
    return block;
}

} // namespace

std::string HundredthsText(std::int64_t hundredths, std::string_view decimalSeparator)
{
    // The hundredths become a decimal before formatting: 430012 is printed as 4300.12 with the
    // given separator.
    return FormatResultNumber(static_cast<double>(hundredths) / 100.0, decimalSeparator);
}

std::string EstimateReport(const Selections& selections, const Recalculation& recalculation)
{
    return Row("Settings", SettingsLine(selections)) + SizesBlock(selections.mode, recalculation);
}

std::string FitReport(FitLimit limit, std::int32_t bitRate, const Selections& selections,
                      const Recalculation& recalculation, std::string_view decimalSeparator)
{
    std::string report = "Highest " + BitRateKind(selections.mode) + " whose VOB stays below " +
                         FitLimitText(limit, decimalSeparator) + " MB: " + std::to_string(bitRate) + " kbit/s\n";
    return report + EstimateReport(selections, recalculation);
}

std::string NoFitReport(FitLimit limit, const Selections& selections, const Recalculation& atLowest,
                        std::string_view decimalSeparator)
{
    std::string report = "No " + BitRateKind(selections.mode) + " fits: even at 1 kbit/s the VOB does not stay below " +
                         FitLimitText(limit, decimalSeparator) + " MB.\n";
    // A result at 1 kbit/s is shown in full, otherwise its error; with neither, only the headline
    // is returned.
    if (atLowest.result)
        report += Row("Settings", SettingsLine(selections)) + SizesBlock(selections.mode, atLowest);
    else if (atLowest.error)
        report += "At 1 kbit/s the estimate fails: " + ErrorBoxText(*atLowest.error) + "\n";
    return report;
}

} // namespace zorbex::cli
