/*
 * Renders the same answers as readable text: labelled rows padded to one column, a table of a
 * plan's titles, and shell commands for the encodes. Each AnswerText joins what was read from a
 * file, the chosen frame size, the disc and reserve, the ceiling and the estimate's sizes.
 * CommandsText gives only the commands, or a script that fails when nothing fits. The caller's
 * decimal separator reaches every number written through FitLimitText, HundredthsText and
 * DiscRows. File names, codecs and notes pass through VisibleText before they reach the terminal
 * or a shell comment.
 */
#include "cli/answer_text.h"

#include <algorithm>
#include <cstdio>

#include "cli/display_names.h"
#include "cli/shell_word.h"
#include "planning/selection_names.h"
#include "text/visible_text.h"
#include "estimator/conversions.h"
#include "estimator/errors.h"

namespace zorbex::cli {
using namespace zorbex::planning;
using namespace zorbex::text;

// The label and its colon are padded with spaces to 19 characters, with at least one space:
// "Unit:" gets 14, while a 20-character label gets just one and pushes its value right.
std::string Row(const std::string& label, const std::string& value)
{
    std::string row = label + ":";
    row.resize(std::max<std::size_t>(row.size() + 1, 19), ' ');
    return row + value + "\n";
}

// Right-aligns text in width columns; text already that wide or wider comes back unchanged, so a
// column grows rather than cuts.
std::string PaddedLeft(const std::string& text, std::size_t width)
{
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

namespace {

// What a megabyte is here: sizes count 1,048,576 bytes to the MB.
std::string UnitRow() { return Row("Unit", "1 MB = 1,048,576 bytes (a disc sold as 4.7 GB holds 4482 MB)"); }

// Sizes are carried as integer hundredths; 437512 is shown as 4375.12 with the given separator.
std::string HundredthsText(std::int64_t hundredths, std::string_view decimalSeparator)
{
    return FormatResultNumber(static_cast<double>(hundredths) / 100.0, decimalSeparator);
}

// In CQ mode E1 is a ceiling, and in the other modes a target average, so the wording follows the
// mode.
std::string BitRateKind(EncodingMode mode)
{
    return mode == EncodingMode::ModeCQ ? "maximum bit rate" : "average bit rate";
}

// In CBR mode the frame rate, frame size and padding play no part.
std::string SettingsLine(const Selections& selections)
{
    // A CBR line is the mode name alone, with no frame rate, size or padding.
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

std::string ControlMeaning(InputControl control, EncodingMode mode)
{
    // Each control the window can write back has a reader-facing name; a value outside these cases
    // reads "field".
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

// "seconds set to 59 (E5)": a value the window adjusted.
std::string AdjustedText(const WriteBack& writeBack, EncodingMode mode)
{
    // The control's own name goes in parentheses, so a reader can match the row to the window's
    // field.
    return ControlMeaning(writeBack.control, mode) + " set to " + writeBack.text + " (" +
           std::string(ControlName(writeBack.control)) + ")";
}

// The VOB colour is decided on 4300 and 4482 exactly as the window colours E8.
std::string VobStanding(DisplayColor vobColor)
{
    // Each colour the window can give E8 maps to one sentence; a value outside these cases gives
    // an empty standing.
    switch (vobColor) {
    case DisplayColor::WindowText: return "below 4300 MB (and below 4482 MB)";
    case DisplayColor::Green: return "4300 MB or more, but below 4482 MB";
    case DisplayColor::Red: return "4482 MB or more (over both limits)";
    }
    return "";
}

std::string SizesBlock(EncodingMode mode, const Recalculation& recalculation)
{
    // The result must be present here: it is dereferenced without a check, so callers pass only a
    // recalculation that succeeded.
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

std::string EstimateBlock(const Selections& selections, const Recalculation& recalculation)
{
    return Row("Settings", SettingsLine(selections)) + SizesBlock(selections.mode, recalculation);
}

// 150.4 s as "2:30.4"; hundredths are enough to see what was rounded.
std::string DurationText(std::int64_t microseconds)
{
    // Adding 5,000 before dividing by 10,000 rounds to the nearest hundredth: 61,234,567 µs
    // becomes 6123 hundredths, shown as "1:01.23".
    const std::int64_t hundredths = (microseconds + 5'000) / 10'000;
    char text[48];
    std::snprintf(text, sizeof text, "%lld:%02lld.%02lld", static_cast<long long>(hundredths / 6000),
                  static_cast<long long>(hundredths / 100 % 60), static_cast<long long>(hundredths % 100));
    return text;
}

std::string FrameRateText(const media::Rational& rate)
{
    // A rate with no positive numerator is reported as unknown.
    if (rate.numerator <= 0)
        return "unknown frame rate";
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", rate.AsDouble());
    std::string result = text; // "29.970", "25.000"
    // Trailing zeros and then a bare point are trimmed, so "29.970" becomes "29.97" and "25.000"
    // becomes "25".
    while (result.back() == '0')
        result.pop_back();
    if (result.back() == '.')
        result.pop_back();
    result += " fps";
    // A fraction that is not whole is shown too: 30000/1001 gives "29.97 fps (30000/1001)", while
    // 25/1 gives "25 fps".
    if (rate.denominator != 1)
        result += " (" + std::to_string(rate.numerator) + "/" + std::to_string(rate.denominator) + ")";
    return result;
}

std::string TracksText(const std::vector<media::TrackInfo>& tracks)
{
    // The count comes first, and the tracks follow in parentheses only when there are any, so no
    // tracks reads "0".
    std::string text = std::to_string(tracks.size());
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        text += i == 0 ? " (" : "; ";
        text += VisibleText(tracks[i].codec);
        if (tracks[i].language)
            text += " " + VisibleText(*tracks[i].language);
        // Bit rates are rounded to the nearest kbit/s: 128,000 becomes 128. Rates below 500 would
        // round to 0 and are left out.
        if (tracks[i].bitRate && *tracks[i].bitRate >= 500)
            text += " " + std::to_string((*tracks[i].bitRate + 500) / 1000) + " kbit/s";
    }
    return tracks.empty() ? text : text + ")";
}

// What was read from a file, in the style of the estimate's own rows.
std::string MediaReadout(const media::MediaInfo& info)
{
    // "taken as" shows the whole minutes and seconds the estimate uses, next to the exact running
    // time to the hundredth.
    const media::WholeRunningTime time = media::RoundUpToWholeSeconds(info.durationMicroseconds);
    char taken[48];
    std::snprintf(taken, sizeof taken, "%lld:%02d", static_cast<long long>(time.minutes), time.seconds);
    std::string readout = Row("File", VisibleText(info.path.string()));
    readout += Row("Running time", DurationText(info.durationMicroseconds) + ", taken as " + taken);
    readout += Row("Video", VisibleText(info.videoCodec) + ", " + std::to_string(info.width) + "x" +
                                std::to_string(info.height) + ", " + FrameRateText(info.frameRate) + ", in " +
                                VisibleText(info.container));
    readout += Row("Audio streams", TracksText(info.audio));
    readout += Row("Subtitle streams", TracksText(info.subtitles));
    return readout;
}

std::string FrameSizeRow(const std::optional<std::string>& note) { return note ? Row("Frame size", *note) : ""; }

// The line on what a fit stays below: the disc in bytes and in the
// estimate's MB, and the reserve taken off it.
std::string DiscRows(const std::optional<DiscAnswer>& answer, FitLimit limit, const std::string& separator)
{
    // MegabytesText's full stop is swapped for the caller's separator. Digit groups then use the
    // other mark: '.' when the separator is ',', and ',' otherwise.
    if (!answer)
        return "";
    std::string rows;
    if (const auto& disc = answer->disc) {
        std::string megabytes = disc->MegabytesText();
        if (const std::size_t point = megabytes.find('.'); point != std::string::npos)
            megabytes = megabytes.substr(0, point) + separator + megabytes.substr(point + 1);
        rows += Row("Disc", std::string(disc->name) + ", " + std::string(disc->description) + ", " +
                                GroupedDigits(disc->Bytes(), separator == "," ? '.' : ',') + " bytes = " + megabytes +
                                " MB; fits stay below " + FitLimitText(disc->Limit(), separator) + " MB");
    }
    // A reserve row appears only when a reserve of more than zero was taken off.
    if (answer->reserve.hundredths > 0)
        rows += Row("Reserve", FitLimitText(answer->reserve, separator) + " MB kept free; the titles stay below " +
                                   FitLimitText(limit, separator) + " MB");
    return rows;
}

std::string CeilingRow(bool ceilingHeld, std::optional<std::int32_t> bitRate)
{
    // Shown only when the ceiling held and a bit rate exists, as in the JSON answer.
    if (!ceilingHeld || !bitRate)
        return "";
    return Row("Video ceiling", std::to_string(*bitRate) +
                                    " kbit/s, the highest video rate that leaves room for the audio in the DVD's "
                                    "10,080 kbit/s; the disc has room for more");
}

// The command lines of every title, ready to paste into a shell or to pipe
// into one: the output folder is made first, then one ffmpeg line per title,
// each after comments on its rates, frames and picture. Each command but the
// last ends in "&&", so that the first to fail stops the rest and its status
// is the shell's; a comment line between them does not break the chain.
std::string EncoderCommands(const std::vector<TitleEncode>& titles)
{
    // Only the first title's output folder is created, so every title is expected to share that
    // folder.
    if (titles.empty())
        return "";
    std::string block = ShellCommandLine(MakeOutputFolderCommand(titles.front().settings.outputFolder));
    for (const TitleEncode& title : titles) {
        // Each title's block starts with " &&" on the line before it, so the first links to the
        // folder's creation and the last command ends with no "&&".
        block += " &&\n";
        const EncodeSettings& settings = title.settings;
        const VideoRates rates = EncodeVideoRates(settings);
        // The comment shows the name escaped: a line end in it would start a
        // line of its own, which the shell would run.
        block += "# " + VisibleText(title.name) + ": ";
        // CBR shows one rate; the other modes show the average and the maximum from
        // EncodeVideoRates.
        if (settings.mode == EncodingMode::ModeCBR)
            block += "CBR at " + std::to_string(rates.average) + " kbit/s\n";
        else
            block += "one pass, average " + std::to_string(rates.average) + " kbit/s, at most " +
                     std::to_string(rates.maximum) + " kbit/s, the rate of the estimated size\n";
        const PictureHandling picture = PictureHandlingOf(settings);
        block += "# frames: " + picture.frameRateNote + "\n";
        block += "# picture: " + picture.pictureNote + "\n";
        block += "# audio: " + VisibleText(AudioNote(settings)) + "\n";
        for (const std::string& note : LeftOutNotes(settings))
            block += "# " + note + "\n";
        // Warns when the file has fewer audio streams than the estimate counted, so its sizes
        // counted audio the encode cannot carry.
        if (settings.inputAudioStreams && *settings.inputAudioStreams < settings.audioRates.size())
            block += "# the file has " + std::to_string(*settings.inputAudioStreams) +
                     " audio stream(s); the estimate counts " + std::to_string(settings.audioRates.size()) + "\n";
        block += ShellCommandLine(title.encoder->Command(settings, EncodeOutputPath(settings)));
    }
    return block + "\n";
}

std::string EncoderBlock(const std::vector<TitleEncode>& titles)
{
    // The heading names the first title's encoder for all of the titles.
    return titles.empty() ? ""
                          : "\nEncoder arguments (" + std::string(titles.front().encoder->Name()) + "):\n" +
                                EncoderCommands(titles);
}

std::string PaddedRight(const std::string& text, std::size_t width)
{
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// The table of a plan's titles at the common bit rate, with the total.
std::string PlanTable(const PlanAnswer& answer, std::string_view separator)
{
    // The File column is added only when some title was read from a file; titles without one get
    // an empty cell.
    const bool files = std::any_of(answer.titles.begin(), answer.titles.end(),
                                   [](const PlanTitleAnswer& title) { return title.media.has_value(); });
    std::vector<std::string> header = {"Line", "Mode", "FPS", "Size", "Padding", "Time", "Audio",
                                       "MPG MB", "VOB MB", "Min-BitRate"};
    // One flag per header column, in the same order; numbers are right-aligned and words
    // left-aligned.
    std::vector<bool> numeric = {true, false, false, false, false, true, true, true, true, true};
    if (files) {
        header.push_back("File");
        numeric.push_back(false);
    }
    std::vector<std::vector<std::string>> cells;
    for (const PlanTitleAnswer& title : answer.titles) {
        const EstimateRequest& request = title.request;
        // In CBR mode the frame rate, frame size and padding play no part.
        const bool cbr = request.mode == EncodingMode::ModeCBR;
        char time[32];
        // The time shown is the request's whole minutes and seconds, not the file's exact running
        // time.
        std::snprintf(time, sizeof time, "%d:%02d", request.minutes, request.seconds);
        std::vector<std::string> line = {title.line > 0 ? std::to_string(title.line) : "-",
                                         std::string(ModeName(request.mode)),
                                         cbr ? "-" : std::string(FrameRateName(request.frameRate)),
                                         cbr ? "-" : std::string(FrameSizeName(request.frameSize)),
                                         cbr ? "-" : request.padding ? "yes" : "no",
                                         time,
                                         std::to_string(request.audioBitRate)};
        if (const auto& result = title.recalculation.result) {
            line.push_back(result->mpgText);
            line.push_back(result->vobText);
            line.push_back(result->minBitRateText.value_or("-"));
        } else
            line.insert(line.end(), {"error", "error", "-"});
        if (files)
            line.push_back(title.media ? VisibleText(title.media->path.filename().string()) : "");
        cells.push_back(std::move(line));
    }
    // The total row fills only the label and columns 7 and 8, the MPG and VOB columns; reordering
    // the header means moving these indexes too.
    std::vector<std::string> total(header.size());
    total[0] = "Total";
    total[7] = HundredthsText(answer.totalMpgHundredths, separator);
    total[8] = HundredthsText(answer.totalVobHundredths, separator);

    std::vector<std::size_t> widths(header.size());
    for (std::size_t c = 0; c < header.size(); ++c) {
        // Each column is as wide as its widest cell among the header, the total and all the lines.
        widths[c] = std::max(header[c].size(), total[c].size());
        for (const auto& line : cells)
            widths[c] = std::max(widths[c], line[c].size());
    }
    auto format = [&](const std::vector<std::string>& line, bool isTotal) {
        std::string text;
        for (std::size_t c = 0; c < line.size(); ++c) {
            if (c > 0)
                text += "  ";
            // The "Total" label stays left-aligned even though the Line column is numeric.
            const bool alignRight = numeric[c] && !(isTotal && c == 0);
            text += alignRight ? PaddedLeft(line[c], widths[c]) : PaddedRight(line[c], widths[c]);
        }
        // Padding at the end of a line is trimmed, for example after an empty File cell.
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        return text + "\n";
    };
    std::string table = format(header, false);
    for (const auto& line : cells)
        table += format(line, false);
    return table + format(total, true);
}

// "Skipped:  films/._film.mkv (a hidden file)" for each, escaped as every
// name, then the outputs of --author runs into the folders.
std::string SkippedAndChosenRows(const PlanAnswer& answer)
{
    std::string rows;
    for (const auto& path : answer.skipped)
        rows += Row("Skipped", VisibleText(path.string()) + " (a hidden file)");
    for (const auto& path : answer.authorOutputs)
        rows += Row("Skipped", VisibleText(path.string()) + " (an output of this authoring folder, not a title)");
    // Frame size notes are numbered by the title's position, starting at 1.
    for (std::size_t i = 0; i < answer.titles.size(); ++i)
        if (answer.titles[i].frameSizeNote)
            rows += Row("Frame size", "title " + std::to_string(i + 1) + ": " + *answer.titles[i].frameSizeNote);
    return rows;
}

} // namespace

std::string AnswerText(const EstimateAnswer& answer, std::string_view)
{
    // An estimate's sizes come preformatted in the result, so the separator is not used here.
    return (answer.input ? MediaReadout(*answer.input) : "") + FrameSizeRow(answer.frameSizeNote) +
           EstimateBlock(answer.selections, answer.recalculation);
}

std::string AnswerText(const FitAnswer& answer, std::string_view decimalSeparator)
{
    const std::string separator(decimalSeparator);
    std::string text = (answer.input ? MediaReadout(*answer.input) : "") + FrameSizeRow(answer.frameSizeNote);
    text += DiscRows(answer.disc, answer.limit, separator) + CeilingRow(answer.ceilingHeld, answer.bitRate);
    const std::string kind = BitRateKind(answer.selections.mode);
    const std::string limit = FitLimitText(answer.limit, separator);
    // A fit is reported only when both a bit rate and its estimate exist.
    if (answer.bitRate && answer.recalculation.result) {
        text += "Highest " + kind + " whose VOB stays below " + limit + " MB: " + std::to_string(*answer.bitRate) +
                " kbit/s\n" + EstimateBlock(answer.selections, answer.recalculation);
    } else {
        // With no fit, the estimate at 1 kbit/s is shown when it succeeded; otherwise the error
        // box's text is shown, if any.
        text += "No " + kind + " fits: even at 1 kbit/s the VOB does not stay below " + limit + " MB.\n";
        if (answer.recalculation.result)
            text += EstimateBlock(answer.selections, answer.recalculation);
        else if (answer.recalculation.error)
            text += "At 1 kbit/s the estimate fails: " + ErrorBoxText(*answer.recalculation.error) + "\n";
    }
    // The single encode goes through the same block as a plan's titles.
    return text + (answer.encode ? EncoderBlock({*answer.encode}) : "");
}

std::string AnswerText(const PlanAnswer& answer, std::string_view decimalSeparator)
{
    const std::string separator(decimalSeparator);
    const std::string limit = FitLimitText(answer.limit, separator);
    std::string text = DiscRows(answer.disc, answer.limit, separator);
    // With no common rate the answer ends early: no table, adjustments, chapters or file readouts,
    // only the sum at 1 kbit/s when known.
    if (!answer.bitRate) {
        text += "No common bit rate fits: even at 1 kbit/s the titles do not stay below " + limit + " MB.\n";
        if (answer.totalVobAtLowest)
            text += "At 1 kbit/s their VOB sizes add up to " + HundredthsText(*answer.totalVobAtLowest, separator) +
                    " MB.\n";
        return text + UnitRow() + SkippedAndChosenRows(answer);
    }
    text += CeilingRow(answer.ceilingHeld, answer.bitRate);
    text += "Highest common bit rate at which the titles stay below " + limit + " MB: " +
            std::to_string(*answer.bitRate) + " kbit/s\n\n";
    text += PlanTable(answer, separator);
    // Values the window would adjust, as a single estimate shows them.
    for (const PlanTitleAnswer& title : answer.titles)
        for (const WriteBack& writeBack : title.recalculation.writeBacks)
            text += Row("Adjusted", (title.line > 0 ? "line " + std::to_string(title.line)
                                                    : VisibleText(title.media ? title.media->path.filename().string() : "")) +
                                        ": " + AdjustedText(writeBack, title.request.mode));
    // Where each file's chapters came from: its marks, every N minutes, a
    // list given by hand, or none; any merge is said.
    // A title of a running time only is never encoded, and has none.
    for (const PlanTitleAnswer& title : answer.titles)
        if (title.media)
            text += Row("Chapters", (title.line > 0 ? "line " + std::to_string(title.line)
                                                    : VisibleText(title.media->path.filename().string())) +
                                        ": " + VisibleText(title.chapters.Note()));
    // The unit row and the skipped rows follow the table, adjustments and chapters, and come
    // before the file readouts.
    text += UnitRow() + SkippedAndChosenRows(answer);
    bool firstFile = true;
    for (const PlanTitleAnswer& title : answer.titles) {
        if (!title.media)
            continue;
        // The "Read from the files" heading is printed only before the first title read from a
        // file; later readouts are separated by a blank line.
        text += (firstFile ? "\nRead from the files:\n" : "\n") + MediaReadout(*title.media);
        firstFile = false;
    }
    return text + EncoderBlock(answer.encodes);
}

namespace {

// What a shell reads when no bit rate fits: nothing to encode, and a status
// that says so, rather than an empty script that succeeds.
std::string CommandsOrFailure(const std::vector<TitleEncode>& titles)
{
    // The trailing "false" gives the shell a failing status when no bit rate fits, so a pipeline
    // into it does not succeed silently.
    return titles.empty() ? "# no bit rate fits: nothing to encode\nfalse\n" : EncoderCommands(titles);
}

} // namespace

std::string CommandsText(const FitAnswer& answer)
{
    // A fit's single encode is wrapped in a vector; without one the empty vector gives the failing
    // script.
    return CommandsOrFailure(answer.encode ? std::vector<TitleEncode>{*answer.encode} : std::vector<TitleEncode>{});
}

std::string CommandsText(const PlanAnswer& answer) { return CommandsOrFailure(answer.encodes); }

} // namespace zorbex::cli
