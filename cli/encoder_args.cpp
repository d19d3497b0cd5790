/*
 * Turns one title's EncodeSettings into ffmpeg argument words and names its output.
 * EncodeVideoRates picks the rates: in CBR the fitted rate alone, in CQ an average solved from the
 * estimated size. FfmpegCommands joins VideoPart (input, the ntsc-dvd target and those rates) with
 * AppendAudio's track maps. It gives one command for CBR, or two passes that share a pass log for
 * CQ. ShellCommandLine quotes the words for a shell.
 */
#include "cli/encoder_args.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "cli/shell_word.h"

namespace zorbex::cli {

namespace {

std::string Kilobits(std::int32_t rate) { return std::to_string(rate) + "k"; }

// Any rate other than 29.97 gets the 23.976 fraction.
const char* FrameRateArgument(FrameRate rate) { return rate == FrameRate::Fps29_97 ? "30000/1001" : "24000/1001"; }

const char* FrameSizeArgument(FrameSize size)
{
    switch (size) {
    case FrameSize::Size352x240:
        return "352x240";
    case FrameSize::Size352x480:
        return "352x480";
    case FrameSize::Size720x480:
        break;
    }
    // 720x480, and any value that the switch does not list, give the full size.
    return "720x480";
}

// ffmpeg reads "a:b.mkv" as protocol "a", and an output "-x.mpg" as an
// option; "file:" keeps both file names.
std::string FileArgument(const std::string& path)
{
    // The prefix is added only when needed: "film.mkv" stays as it is, while "a:b.mkv" and
    // "-x.mpg" become "file:a:b.mkv" and "file:-x.mpg".
    return path.find(':') == std::string::npos && !path.starts_with('-') ? path : "file:" + path;
}

std::size_t MappedAudioTracks(const EncodeSettings& settings)
{
    const std::size_t wanted = settings.audioRates.size();
    // When the input's stream count is known, no more tracks are mapped than it has: three rates
    // for a file with two streams map two.
    return settings.inputAudioStreams ? std::min(wanted, *settings.inputAudioStreams) : wanted;
}

// Everything up to the audio: input, video stream, DVD target and video rates.
std::vector<std::string> VideoPart(const EncodeSettings& settings, const VideoRates& rates)
{
    std::vector<std::string> words = {"ffmpeg", "-i", settings.input ? FileArgument(*settings.input) : "INPUT",
                                      "-map", "0:v:0"};
    // -target sets the DVD muxer, MPEG-2 video, AC-3 audio at 48 kHz, the
    // GOP, the packet size and the mux rate; the options after it override
    // what the fit chose.
    words.insert(words.end(), {"-target", "ntsc-dvd", "-r", FrameRateArgument(settings.frameRate), "-s",
                               FrameSizeArgument(settings.frameSize), "-aspect", "4:3", "-b:v",
                               Kilobits(rates.average), "-maxrate", Kilobits(rates.maximum)});
    if (rates.minimum > 0)
        words.insert(words.end(), {"-minrate", Kilobits(rates.minimum)});
    words.insert(words.end(), {"-bufsize", std::to_string(kDvdVideoBufferBits)});
    return words;
}

void AppendAudio(std::vector<std::string>& words, const EncodeSettings& settings)
{
    const std::size_t tracks = MappedAudioTracks(settings);
    // With no track to map, -an is written and no audio map follows.
    if (tracks == 0) {
        words.push_back("-an");
        return;
    }
    for (std::size_t i = 0; i < tracks; ++i)
        words.insert(words.end(), {"-map", "0:a:" + std::to_string(i)});
    words.insert(words.end(), {"-c:a", "ac3"});
    // audioRates[i] gives the rate of output audio stream i; MappedAudioTracks keeps i within the
    // list.
    for (std::size_t i = 0; i < tracks; ++i)
        words.insert(words.end(), {"-b:a:" + std::to_string(i), Kilobits(settings.audioRates[i])});
}

} // namespace

std::int32_t AverageVideoRateFor(double mpgMegabytes, std::int64_t seconds, std::int64_t audioRateSum)
{
    // A zero or negative running time would divide by zero below, so it gives 0.
    if (seconds <= 0)
        return 0;
    // megabytes = (video + audio) x 2048/2018 x seconds / 8 / 1.024 / 1024
    const double total = mpgMegabytes * 1024.0 * 1.024 * 8.0 / static_cast<double>(seconds) * 2018.0 / 2048.0;
    const double video = std::floor(total - static_cast<double>(audioRateSum));
    // The clamp comes before the cast, so a negative result (the audio alone fills the size) gives
    // 0, and a huge one cannot overflow int32.
    return static_cast<std::int32_t>(std::clamp(video, 0.0, 1e9));
}

VideoRates EncodeVideoRates(const EncodeSettings& settings)
{
    // The fitted rate is first held to the DVD's 9800 kbit/s.
    const std::int32_t fitted = std::min(settings.fittedBitRate, kDvdMaxVideoRate);
    if (settings.mode == EncodingMode::ModeCBR)
        return {fitted, fitted, fitted};
    std::int64_t audio = 0;
    for (std::int32_t rate : settings.audioRates)
        audio += rate;
    const std::int32_t average =
        std::clamp(AverageVideoRateFor(settings.mpgMegabytes, settings.seconds, audio), 1, kDvdMaxVideoRate);
    // The maximum is never below the average, and a minimum of 0 leaves -minrate out of a CQ
    // command.
    return {average, std::max(fitted, average), 0};
}

std::vector<std::vector<std::string>> FfmpegCommands(const EncodeSettings& settings, const std::string& output)
{
    const VideoRates rates = EncodeVideoRates(settings);
    std::vector<std::string> command = VideoPart(settings, rates);
    if (settings.mode == EncodingMode::ModeCBR) {
        AppendAudio(command, settings);
        command.push_back(FileArgument(output));
        return {command};
    }
    // Both passes share a log named after the output without its extension: film-mkv-dvd.mpg gives
    // film-mkv-dvd-pass.
    const std::string log = std::filesystem::path(output).replace_extension().string() + "-pass";
    std::vector<std::string> first = command;
    // Pass 1 writes no audio and no file, only to /dev/null through the dvd muxer, and -y keeps
    // ffmpeg from asking before it overwrites.
    first.insert(first.end(), {"-pass", "1", "-passlogfile", log, "-an", "-f", "dvd", "-y", "/dev/null"});
    std::vector<std::string> second = command;
    second.insert(second.end(), {"-pass", "2", "-passlogfile", log});
    AppendAudio(second, settings);
    second.push_back(FileArgument(output));
    return {first, second};
}

std::string EncodeOutputName(const std::optional<std::string>& input)
{
    if (!input)
        return "OUTPUT.mpg";
    // The extension stays in the name, so that film.mkv and film.mp4 beside
    // each other get outputs of their own, and film.mpg is never overwritten.
    std::filesystem::path output = *input;
    const std::string extension = output.extension().string();
    output.replace_extension();
    // "film.mkv" gives film-mkv-dvd.mpg, and "film", which has no extension, gives film-dvd.mpg.
    return output.string() + (extension.empty() ? "" : "-" + extension.substr(1)) + "-dvd.mpg";
}

std::string ShellCommandLine(const std::vector<std::string>& words)
{
    std::string line;
    for (const std::string& word : words) {
        // Words are joined by single spaces, and ShellWord quotes each one, so a space inside a
        // file name stays within its word.
        if (!line.empty())
            line += ' ';
        line += ShellWord(word);
    }
    return line;
}

} // namespace zorbex::cli
