/*
 * Reads a plan text into PlanTitle records, line by line, and turns each title into window inputs.
 * ParsePlan cuts the content into lines and SplitWords cuts each line into words. ReadTitle then
 * decides from the first word whether the line gives a running time or a video file, reads the
 * audio with ReadAudio, and hands the rest to ApplySetting. The first malformed line stops the
 * parse with its place and leaves no titles. TitleInputs later lays a title's own settings over
 * the command line's.
 */
#include "planning/plan_file.h"

#include <algorithm>
#include <array>

#include "text/ascii_case.h"
#include "planning/audio_tracks.h"
#include "planning/running_time.h"
#include "planning/selection_names.h"
#include "text/short_text.h"

namespace zorbex::planning {
using namespace zorbex::text;

bool HasVideoExtension(const std::filesystem::path& path)
{
    static constexpr std::array<std::string_view, 22> kExtensions = {
        ".mpg", ".mpeg", ".m2p", ".vob", ".m2v", ".mpv", ".ts",  ".m2ts", ".mts", ".mkv", ".webm",
        ".mp4", ".m4v",  ".mov", ".3gp", ".avi", ".wmv", ".asf", ".flv",  ".ogv", ".mxf", ".dv"};
    // The extension keeps its dot and is lowered first, so "Film.MKV" matches ".mkv"; a name
    // without an extension gives an empty text, which is not listed.
    const std::string extension = AsciiLower(path.extension().string());
    return std::find(kExtensions.begin(), kExtensions.end(), extension) != kExtensions.end();
}

namespace {

// A carriage return counts as a blank, so a line ended by CR LF simply loses its CR.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// A view into the line, valid only while the plan content is. ReadTitle takes a quoted first word
// as a file name whatever its extension, and never takes a quoted second word as the audio.
struct Word {
    std::string_view text;
    bool quoted = false;
};

// The words of a line up to a "#" that is not inside double quotes. A quoted
// word keeps its blanks and loses its quotes. Empty with `unclosed` set when a
// quote is not closed.
std::vector<Word> SplitWords(std::string_view line, bool& unclosed)
{
    std::vector<Word> words;
    unclosed = false;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i]))
            ++i;
        if (i == line.size() || line[i] == '#')
            break;
        // Inside quotes, blanks and '#' are kept. The word ends at the next quote, and a character
        // right after the closing quote starts a new word.
        if (line[i] == '"') {
            const std::size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos) {
                unclosed = true;
                return {};
            }
            words.push_back({line.substr(i + 1, close - i - 1), true});
            i = close + 1;
            continue;
        }
        const std::size_t start = i;
        // An unquoted word runs until a blank or '#', so "224#note" is the word 224 followed by a
        // comment; a quote inside such a word stays part of it.
        while (i < line.size() && !IsBlank(line[i]) && line[i] != '#')
            ++i;
        words.push_back({line.substr(start, i - start), false});
    }
    return words;
}


// Puts one setting word into the title; the problem text when it is none.
std::optional<std::string> ApplySetting(std::string_view word, PlanTitle& title)
{
    // Each kind of setting may be given once, even when repeated with the same value, so "cq cq"
    // is refused.
    auto setOnce = [&](auto& slot, auto value, const char* kind) -> std::optional<std::string> {
        if (slot.has_value())
            return std::string(kind) + " given twice (" + QuotedShort(word) + ")";
        slot = value;
        return std::nullopt;
    };
    if (const auto mode = ModeFromAnyCase(word))
        return setOnce(title.mode, *mode, "mode");
    if (const auto rate = FrameRateFromAnyCase(word))
        return setOnce(title.frameRate, *rate, "frame rate");
    if (const auto size = FrameSizeFromAnyCase(word))
        return setOnce(title.frameSize, *size, "frame size");
    const std::string lower = AsciiLower(word);
    // The prefix is matched in any case, but the value handed to ParseChapterSetting is cut from
    // the word as written.
    if (constexpr std::string_view kChapters = "chapters="; lower.starts_with(kChapters)) {
        const ChapterSettingParse chapters = ParseChapterSetting(word.substr(kChapters.size()));
        if (!chapters.setting)
            return "chapters: " + chapters.problem;
        return setOnce(title.chapters, *chapters.setting, "chapters");
    }
    if (lower == "padding")
        return setOnce(title.padding, true, "padding");
    if (lower == "nopadding")
        return setOnce(title.padding, false, "padding");
    // Built once, on the first unknown word, from the choice lists.
    static const std::string expected = LowerCaseNames(kModeChoices, ", ") + ", " +
                                        LowerCaseNames(kFrameRateChoices, ", ") + ", " +
                                        LowerCaseNames(kFrameSizeChoices, ", ") +
                                        ", padding, nopadding or chapters=off|MINUTES|TIMES";
    return "unknown setting " + QuotedShort(word) + " (expected " + expected + ")";
}

// A chapters= word is a setting even when its value is wrong: its message
// is about the chapters, not the audio.
bool IsSetting(std::string_view word)
{
    // A fresh title each time, so setOnce never reports a repeat, and any word that some setting
    // accepts counts as a setting.
    PlanTitle scratch;
    return !ApplySetting(word, scratch).has_value() || AsciiLower(word).starts_with("chapters=");
}

std::optional<std::string> ReadAudio(std::string_view word, PlanTitle& title)
{
    const AudioTracksParse audio = ParseAudioTracks(word);
    if (!audio.tracks)
        return audio.problem;
    title.audioBitRate = audio.tracks->fieldText;
    title.audioRates = audio.tracks->rates;
    return std::nullopt;
}

// One line that holds words; the problem text when it is malformed.
std::optional<std::string> ReadTitle(const std::vector<Word>& words, PlanTitle& title, std::string_view defaultAudio)
{
    // The caller passes at least one word. `next` is where the settings begin: after the audio
    // when the line states it, else right after the file name.
    std::size_t next = 1;
    if (words[0].quoted || HasVideoExtension(std::string(words[0].text))) {
        if (words[0].text.empty())
            return std::string("the file name in quotes is empty");
        // The system would read the name only up to the NUL: another file.
        if (words[0].text.find('\0') != std::string_view::npos)
            return "the file name " + QuotedShort(words[0].text) + " holds a NUL byte, which no file name can";
        title.file = std::string(words[0].text);
        // A second word is the audio only when it is unquoted and no setting, so "film.mkv cbr"
        // keeps the default audio and reads cbr as a setting.
        if (words.size() > 1 && !words[1].quoted && !IsSetting(words[1].text)) {
            if (auto problem = ReadAudio(words[1].text, title))
                return problem;
            title.audioStated = true;
            next = 2;
        } else if (auto problem = ReadAudio(defaultAudio, title))
            return problem;
    } else {
        const auto time = SplitRunningTime(words[0].text);
        if (!time)
            return "the running time must be MMM:SS, found " + QuotedShort(words[0].text);
        title.minutes = time->minutes;
        title.seconds = time->seconds;
        // With a running time the audio is required, and the second word, even quoted, is read as
        // the audio.
        if (words.size() < 2)
            return std::string("the audio bit rate is missing after the running time");
        if (auto problem = ReadAudio(words[1].text, title))
            return problem;
        next = 2;
    }
    for (std::size_t i = next; i < words.size(); ++i)
        if (auto problem = ApplySetting(words[i].text, title))
            return problem;
    return std::nullopt;
}

} // namespace

PlanParse ParsePlan(std::string_view content, std::string_view defaultAudio)
{
    PlanParse parse;
    int lineNumber = 0;
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string_view::npos)
            end = content.size();
        std::string_view line = content.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (line.size() > kMaxPlanLineBytes) {
            parse.problem = PlanPlace(lineNumber, static_cast<int>(parse.titles.size()) + 1) + ": the line is longer than " +
                            std::to_string(kMaxPlanLineBytes) + " bytes";
            // Every failure clears the titles read so far, so a caller gets either titles or a
            // problem, never both.
            parse.titles.clear();
            return parse;
        }

        bool unclosed = false;
        const std::vector<Word> words = SplitWords(line, unclosed);
        if (unclosed) {
            parse.problem = PlanPlace(lineNumber, static_cast<int>(parse.titles.size()) + 1) +
                            ": a double quote is not closed";
            parse.titles.clear();
            return parse;
        }
        // Blank and comment-only lines still count towards line numbers, but not towards title
        // numbers.
        if (words.empty())
            continue;
        PlanTitle title;
        title.line = lineNumber;
        // Numbered before reading, so a problem on this line names the title it would have been.
        title.number = static_cast<int>(parse.titles.size()) + 1;
        if (auto problem = ReadTitle(words, title, defaultAudio)) {
            parse.problem = PlanPlace(title) + ": " + *problem;
            parse.titles.clear();
            return parse;
        }
        // Checked after the line is read, so a malformed 100th line reports its own problem; a
        // well-formed one reports the limit.
        if (parse.titles.size() == kMaxPlanTitles) {
            parse.problem = PlanPlace(title) + ": a disc holds at most " + std::to_string(kMaxPlanTitles) + " titles";
            parse.titles.clear();
            return parse;
        }
        parse.titles.push_back(std::move(title));
    }
    if (parse.titles.empty())
        parse.problem = "the plan lists no titles";
    return parse;
}

std::string PlanPlace(int line, int number)
{
    return "line " + std::to_string(line) + ", title " + std::to_string(number);
}

std::string PlanPlace(const PlanTitle& title) { return PlanPlace(title.line, title.number); }

WindowInputs TitleInputs(const PlanTitle& title, const WindowInputs& commandLine)
{
    // Copied whole, so every input the title does not set stays as the command line gave it.
    WindowInputs inputs = commandLine;
    inputs.texts.minutes = title.minutes;
    inputs.texts.seconds = title.seconds;
    inputs.texts.audioBitRate = title.audioBitRate;
    // A file's running time is read and put in by the caller.
    inputs.runningTimeMeasured = title.file.has_value();
    // A setting left off the line falls back to the command line's; chapters, audio tracks and the
    // file name are not copied here.
    inputs.selections.mode = title.mode.value_or(commandLine.selections.mode);
    inputs.selections.frameRate = title.frameRate.value_or(commandLine.selections.frameRate);
    inputs.selections.frameSize = title.frameSize.value_or(commandLine.selections.frameSize);
    inputs.selections.padding = title.padding.value_or(commandLine.selections.padding);
    return inputs;
}

// Ties the limits written in PlanFormatHelp to the constants, so changing one fails the build
// until the text is changed too.
static_assert(kMaxPlanBytes == 1024 * 1024 && kMaxPlanLineBytes == 4096, "the help states the limits");

std::string_view PlanFormatHelp()
{
    // A string literal, so the returned view stays valid for the whole program.
    return "Plan file: one title per line, written\n"
           "  MMM:SS AUDIO [SETTING...]     or     FILE [AUDIO] [SETTING...]\n"
           "where MMM:SS is the running time, FILE a video file whose running time is read\n"
           "(in double quotes when its name has blanks or no video extension; relative to\n"
           "the plan file's folder), AUDIO the audio bit rate in kbit/s, or several tracks\n"
           "such as 224,192 (default for a FILE: --audio), and each\n"
           "optional SETTING one of cq, cbr, 29.97, 23.976, 352x240, 352x480, 720x480,\n"
           "padding, nopadding, or chapters=off, chapters=MINUTES or chapters=TIMES as\n"
           "--chapters takes them (chapters=0:00,12:30,45:10). Settings not given on a\n"
           "line come from --mode, --fps, --size, --padding and --chapters; --clip and\n"
           "--error apply to every title. Words are separated by spaces or tabs, '#'\n"
           "starts a comment, blank lines are skipped.\n"
           "A plan file is a regular file or a pipe, such as <(ls *.mkv), of at most 1 MiB\n"
           "(1,048,576 bytes), also on standard input, with lines of at most 4096 bytes.\n"
           "The names in a pipe or on standard input are relative to the working folder.\n"
           "Example:\n"
           "  # main feature, then two extras\n"
           "  118:30 224\n"
           "  12:05  192 cbr\n"
           "  4:40   128 23.976 720x480 padding\n"
           "  \"extras/making of.mkv\" 224,192\n"
           "  film.mkv chapters=0:00,12:30,45:10\n";
}

} // namespace zorbex::planning
