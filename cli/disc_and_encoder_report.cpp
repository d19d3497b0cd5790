/*
 * Builds the parts of the command's answers that concern the disc, the reserve and the encoder:
 * readable rows and JSON members for the size a fit stays below, a title's EncodeSettings at the
 * bit rate found, and its command lines as shell text or JSON word arrays. DiscReport and
 * DiscJsonMembers read the CommandLine's fitTarget, fit and reserve, and both give nothing unless
 * fitTarget and fit are set. EncoderReport and AppendEncoderJson take TitleEncode values whose
 * settings EncodeSettingsFor filled, and turn them into words through the encoder_args functions.
 */
#include "cli/disc_and_encoder_report.h"

#include "cli/json_text.h"
#include "cli/readable_report.h"
#include "cli/visible_text.h"

namespace zorbex::cli {

std::string DiscReport(const CommandLine& commandLine)
{
    // Both the target and the limit must be set, because commandLine.fit is dereferenced below
    // without another check.
    if (!commandLine.fitTarget || !commandLine.fit)
        return "";
    // Every number of a readable answer takes the user's decimal separator.
    const std::string& separator = commandLine.decimalSeparator;
    std::string report;
    // Only a disc target gives the disc row; a plain size with a reserve still gets the reserve
    // row below.
    if (const auto& disc = commandLine.fitTarget->disc) {
        std::string megabytes = disc->MegabytesText();
        // MegabytesText writes a point, which is swapped for the user's separator, so with "," a
        // text 12.5 would become 12,5.
        if (const std::size_t point = megabytes.find('.'); point != std::string::npos)
            megabytes = megabytes.substr(0, point) + separator + megabytes.substr(point + 1);
        // The bytes' digits are grouped with the other mark from the decimal separator, '.' when
        // the separator is ',' and ',' otherwise, so a group mark is never read as the decimal
        // point.
        report += Row("Disc", std::string(disc->name) + ", " + std::string(disc->description) + ", " +
                                  GroupedDigits(disc->Bytes(), separator == "," ? '.' : ',') + " bytes = " + megabytes + " MB; fits stay below " +
                                  FitLimitText(disc->Limit(), separator) + " MB");
    }
    // The reserve row appears only when some reserve is kept; a zero reserve adds nothing that the
    // fit's heading does not already say.
    if (commandLine.reserve.hundredths > 0)
        report += Row("Reserve", FitLimitText(commandLine.reserve, separator) + " MB kept free; the titles stay below " +
                                     FitLimitText(*commandLine.fit, separator) + " MB");
    return report;
}

std::string DiscJsonMembers(const CommandLine& commandLine)
{
    if (!commandLine.fitTarget || !commandLine.fit)
        return "";
    std::string members;
    // MegabytesText goes in unchanged, and FitLimitText is called without the user's separator, so
    // the JSON does not follow the locale as the readable rows do.
    if (const auto& disc = commandLine.fitTarget->disc) {
        members += "\"disc\":{\"name\":";
        AppendJsonString(members, disc->name);
        members += ",\"bytes\":" + std::to_string(disc->Bytes()) + ",\"megabytes\":";
        AppendJsonString(members, disc->MegabytesText());
        members += "},";
    }
    // For a disc target, reserve and limit are written even when the reserve is zero; for a plain
    // size they are written only when there is a reserve.
    if (commandLine.reserve.hundredths > 0 || commandLine.fitTarget->disc) {
        members += "\"reserve\":";
        AppendJsonString(members, FitLimitText(commandLine.reserve));
        members += ",\"limit\":";
        AppendJsonString(members, FitLimitText(*commandLine.fit));
        // The trailing comma lets the caller put its next member straight after these.
        members += ',';
    }
    return members;
}

EncodeSettings EncodeSettingsFor(const EstimateRequest& clamped, std::int32_t bitRate, std::int64_t mpgHundredths,
                                 const std::vector<std::int32_t>& audioRates,
                                 const std::optional<media::MediaInfo>& file, const std::string& outputFolder,
                                 std::optional<int> titleNumber)
{
    EncodeSettings settings;
    settings.mode = clamped.mode;
    settings.frameRate = clamped.frameRate;
    settings.frameSize = clamped.frameSize;
    settings.fittedBitRate = bitRate;
    settings.mpgMegabytes = static_cast<double>(mpgHundredths) / 100.0;
    // The minutes are widened to 64 bits before the multiply; 90 minutes and 30 seconds give 5430.
    settings.seconds = std::int64_t{clamped.minutes} * 60 + clamped.seconds;
    // An empty list of tracks gives one track at the title's clamped audio rate.
    settings.audioRates = audioRates.empty() ? std::vector<std::int32_t>{clamped.audioBitRate} : audioRates;
    settings.outputFolder = outputFolder;
    settings.titleNumber = titleNumber;
    // Without a file, input stays empty, which gives the INPUT template name, and source and
    // inputAudioStreams keep the struct's defaults.
    if (file) {
        settings.input = file->path.string();
        settings.source = SourcePicture{file->width, file->height, file->frameRate};
        settings.inputAudioStreams = file->audio.size();
    }
    return settings;
}

std::string CeilingReport(std::int32_t ceiling)
{
    return Row("Video ceiling", std::to_string(ceiling) +
                                    " kbit/s, the highest video rate that leaves room for the audio in the DVD's "
                                    "10,080 kbit/s; the disc has room for more");
}

std::string EncoderReport(const std::vector<TitleEncode>& titles)
{
    std::string report = "\nEncoder arguments (ffmpeg):\n";
    // Only the first title's outputFolder gets a mkdir line.
    if (!titles.empty())
        report += ShellCommandLine(MakeOutputFolderCommand(titles.front().settings.outputFolder)) + "\n";
    for (const TitleEncode& title : titles) {
        const EncodeSettings& settings = title.settings;
        const VideoRates rates = EncodeVideoRates(settings);
        // The comment shows the name escaped: a line end in it would start a
        // line of its own, which the shell would run.
        report += "# " + VisibleText(title.name) + ": ";
        if (settings.mode == EncodingMode::ModeCBR)
            report += "CBR at " + std::to_string(rates.average) + " kbit/s\n";
        else
            report += "one pass, average and maximum " + std::to_string(rates.average) +
                      " kbit/s, the rate of the estimated size\n";
        const PictureHandling picture = ChoosePictureHandling(settings.source, settings.frameRate, settings.frameSize);
        report += "# frames: " + picture.frameRateNote + "\n";
        report += "# picture: " + picture.pictureNote + "\n";
        // The note appears only when the stream count is known and is smaller than the number of
        // rates the estimate counted.
        if (settings.inputAudioStreams && *settings.inputAudioStreams < settings.audioRates.size())
            report += "# the file has " + std::to_string(*settings.inputAudioStreams) +
                      " audio stream(s); the estimate counts " + std::to_string(settings.audioRates.size()) + "\n";
        report += ShellCommandLine(FfmpegCommand(settings, EncodeOutputPath(settings))) + "\n";
    }
    return report;
}

void AppendEncoderJson(std::string& out, const TitleEncode& title)
{
    out += '[';
    // Two word lists, the mkdir and then the ffmpeg command, so the result has the form
    // [[...],[...]].
    const std::vector<std::vector<std::string>> commands = {
        MakeOutputFolderCommand(title.settings.outputFolder),
        FfmpegCommand(title.settings, EncodeOutputPath(title.settings))};
    for (std::size_t c = 0; c < commands.size(); ++c) {
        if (c > 0)
            out += ',';
        out += '[';
        for (std::size_t i = 0; i < commands[c].size(); ++i) {
            if (i > 0)
                out += ',';
            // AppendJsonBytes keeps each word's exact bytes, so a JSON reader gets back the same
            // file names.
            AppendJsonBytes(out, commands[c][i]);
        }
        out += ']';
    }
    out += ']';
}

} // namespace zorbex::cli
