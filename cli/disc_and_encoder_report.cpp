#include "cli/disc_and_encoder_report.h"

#include "cli/decimal_separator.h"
#include "cli/json_text.h"
#include "cli/readable_report.h"
#include "cli/visible_text.h"

namespace zorbex::cli {

std::string DiscReport(const CommandLine& commandLine)
{
    if (!commandLine.fitTarget || !commandLine.fit)
        return "";
    // Every number of a readable answer takes the user's decimal separator.
    const std::string separator = UserDecimalSeparator();
    std::string report;
    if (const auto& disc = commandLine.fitTarget->disc) {
        std::string megabytes = disc->MegabytesText();
        if (const std::size_t point = megabytes.find('.'); point != std::string::npos)
            megabytes = megabytes.substr(0, point) + separator + megabytes.substr(point + 1);
        report += Row("Disc", std::string(disc->name) + ", " + std::string(disc->description) + ", " +
                                  GroupedDigits(disc->Bytes(), separator == "," ? '.' : ',') + " bytes = " + megabytes + " MB; fits stay below " +
                                  FitLimitText(disc->Limit(), separator) + " MB");
    }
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
    if (const auto& disc = commandLine.fitTarget->disc) {
        members += "\"disc\":{\"name\":";
        AppendJsonString(members, disc->name);
        members += ",\"bytes\":" + std::to_string(disc->Bytes()) + ",\"megabytes\":";
        AppendJsonString(members, disc->MegabytesText());
        members += "},";
    }
    if (commandLine.reserve.hundredths > 0 || commandLine.fitTarget->disc) {
        members += "\"reserve\":";
        AppendJsonString(members, FitLimitText(commandLine.reserve));
        members += ",\"limit\":";
        AppendJsonString(members, FitLimitText(*commandLine.fit));
        members += ',';
    }
    return members;
}

EncodeSettings EncodeSettingsFor(const EstimateRequest& clamped, std::int32_t bitRate, std::int64_t mpgHundredths,
                                 const std::vector<std::int32_t>& audioRates,
                                 const std::optional<media::MediaInfo>& file)
{
    EncodeSettings settings;
    settings.mode = clamped.mode;
    settings.frameRate = clamped.frameRate;
    settings.frameSize = clamped.frameSize;
    settings.fittedBitRate = bitRate;
    settings.mpgMegabytes = static_cast<double>(mpgHundredths) / 100.0;
    settings.seconds = std::int64_t{clamped.minutes} * 60 + clamped.seconds;
    settings.audioRates = audioRates.empty() ? std::vector<std::int32_t>{clamped.audioBitRate} : audioRates;
    if (file) {
        settings.input = file->path.string();
        settings.inputAudioStreams = file->audio.size();
    }
    return settings;
}

std::string EncoderReport(const std::vector<TitleEncode>& titles)
{
    std::string report = "\nEncoder arguments (ffmpeg):\n";
    for (const TitleEncode& title : titles) {
        const VideoRates rates = EncodeVideoRates(title.settings);
        // The comment shows the name escaped: a line end in it would start a
        // line of its own, which the shell would run.
        report += "# " + VisibleText(title.name) + ": ";
        if (title.settings.mode == EncodingMode::ModeCBR)
            report += "CBR at " + std::to_string(rates.average) + " kbit/s\n";
        else
            report += "two passes, average " + std::to_string(rates.average) + " kbit/s, maximum " +
                      std::to_string(rates.maximum) + " kbit/s\n";
        if (title.settings.inputAudioStreams && *title.settings.inputAudioStreams < title.settings.audioRates.size())
            report += "# the file has " + std::to_string(*title.settings.inputAudioStreams) +
                      " audio stream(s); the estimate counts " + std::to_string(title.settings.audioRates.size()) +
                      "\n";
        for (const auto& command : FfmpegCommands(title.settings, EncodeOutputName(title.settings.input)))
            report += ShellCommandLine(command) + "\n";
    }
    return report;
}

void AppendEncoderJson(std::string& out, const TitleEncode& title)
{
    out += '[';
    bool firstCommand = true;
    for (const auto& command : FfmpegCommands(title.settings, EncodeOutputName(title.settings.input))) {
        if (!firstCommand)
            out += ',';
        firstCommand = false;
        out += '[';
        for (std::size_t i = 0; i < command.size(); ++i) {
            if (i > 0)
                out += ',';
            AppendJsonBytes(out, command[i]);
        }
        out += ']';
    }
    out += ']';
}

} // namespace zorbex::cli
