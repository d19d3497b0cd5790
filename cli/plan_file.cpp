/*
 * Turns plan text into a list of titles, and one title into the inputs of a single estimate.
 * ParsePlan cuts the text at each newline, drops everything from '#' on, and splits the rest into
 * words at spaces, tabs and carriage returns. The first word of a line is the running time, the
 * second the audio bit rate, and each further word sets one setting at most once. The first bad
 * line stops the parse with a message that names its place and returns no titles. TitleInputs then
 * lays a parsed title over the command line's inputs.
 */
#include "cli/plan_file.h"

#include <algorithm>

#include "cli/running_time.h"
#include "cli/selection_names.h"

namespace zorbex::cli {

namespace {

// '\r' counts as a blank, so a plan with CRLF line endings leaves no carriage return on a line's
// last word.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The words are views into line, so line must outlive them; "  12:05\t192 cbr" gives "12:05",
// "192" and "cbr", and an all-blank line gives none.
std::vector<std::string_view> SplitWords(std::string_view line)
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i]))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && !IsBlank(line[i]))
            ++i;
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    return words;
}

// Only A to Z are lowered and every other byte is kept, so "CBR" and "Cbr" both match "cbr".
std::string AsciiLower(std::string_view word)
{
    std::string lower(word);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return lower;
}

std::string Quoted(std::string_view word) { return "'" + std::string(word) + "'"; }

// Puts one setting word into the title; the problem text when it is none.
std::optional<std::string> ApplySetting(std::string_view word, PlanTitle& title)
{
    const std::string lower = AsciiLower(word);
    // A slot that already holds a value refuses a second word even when the value is the same, so
    // "cq cq" and "cq cbr" both fail; the message quotes the word as written, not lowered.
    auto setOnce = [&](auto& slot, auto value, const char* kind) -> std::optional<std::string> {
        if (slot.has_value())
            return std::string(kind) + " given twice (" + Quoted(word) + ")";
        slot = value;
        return std::nullopt;
    };
    if (lower == "cq")
        return setOnce(title.mode, EncodingMode::ModeCQ, "mode");
    if (lower == "cbr")
        return setOnce(title.mode, EncodingMode::ModeCBR, "mode");
    // The mode words are tried first, then the frame rate names, then the frame size names, each
    // on the lowered word.
    if (const auto rate = FrameRateFromName(lower))
        return setOnce(title.frameRate, *rate, "frame rate");
    if (const auto size = FrameSizeFromName(lower))
        return setOnce(title.frameSize, *size, "frame size");
    if (lower == "padding")
        return setOnce(title.padding, true, "padding");
    if (lower == "nopadding")
        return setOnce(title.padding, false, "padding");
    return "unknown setting " + Quoted(word) +
           " (expected cq, cbr, 29.97, 23.976, 352x240, 352x480, 720x480, padding or nopadding)";
}

// One line that holds words; the problem text when it is malformed.
std::optional<std::string> ReadTitle(const std::vector<std::string_view>& words, PlanTitle& title)
{
    // words is never empty here, because ParsePlan skips lines without words.
    const auto time = SplitRunningTime(words[0]);
    if (!time)
        return "the running time must be MMM:SS, found " + Quoted(words[0]);
    title.minutes = time->minutes;
    title.seconds = time->seconds;
    if (words.size() < 2)
        return std::string("the audio bit rate is missing after the running time");
    // The audio rate stays text and is not converted here; a bad value is found only when the
    // title's inputs are converted later.
    title.audioBitRate = std::string(words[1]);
    for (std::size_t i = 2; i < words.size(); ++i)
        if (auto problem = ApplySetting(words[i], title))
            return problem;
    return std::nullopt;
}

} // namespace

PlanParse ParsePlan(std::string_view content)
{
    PlanParse parse;
    // lineNumber counts every line, including blank and comment lines, so a message names the line
    // as it stands in the file; title numbers count titles only.
    int lineNumber = 0;
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string_view::npos)
            end = content.size();
        std::string_view line = content.substr(start, end - start);
        // After a last line with no newline, start passes content.size() and the loop ends; a
        // final newline adds no empty line.
        start = end + 1;
        ++lineNumber;

        // With no '#', find gives npos and substr keeps the whole line; a '#' inside a word also
        // cuts the rest off.
        line = line.substr(0, line.find('#'));
        const std::vector<std::string_view> words = SplitWords(line);
        if (words.empty())
            continue;
        PlanTitle title;
        title.line = lineNumber;
        title.number = static_cast<int>(parse.titles.size()) + 1;
        if (auto problem = ReadTitle(words, title)) {
            parse.problem = PlanPlace(title) + ": " + *problem;
            // On any problem the titles read so far are dropped, so a caller never gets part of a
            // plan.
            parse.titles.clear();
            return parse;
        }
        // The limit is checked after the title has been read, so a line that is malformed and also
        // one too many is reported as malformed.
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

// The running time and audio rate always come from the plan line; mode, frame rate, frame size and
// padding come from it only when the line gave them; every other input stays as the command line
// set it.
WindowInputs TitleInputs(const PlanTitle& title, const WindowInputs& commandLine)
{
    WindowInputs inputs = commandLine;
    inputs.texts.minutes = title.minutes;
    inputs.texts.seconds = title.seconds;
    inputs.texts.audioBitRate = title.audioBitRate;
    inputs.selections.mode = title.mode.value_or(commandLine.selections.mode);
    inputs.selections.frameRate = title.frameRate.value_or(commandLine.selections.frameRate);
    inputs.selections.frameSize = title.frameSize.value_or(commandLine.selections.frameSize);
    inputs.selections.padding = title.padding.value_or(commandLine.selections.padding);
    return inputs;
}

// The settings listed here must match the words that ApplySetting accepts.
std::string_view PlanFormatHelp()
{
    return "Plan file: one title per line, written\n"
           "  MMM:SS AUDIO [SETTING...]\n"
           "where MMM:SS is the running time, AUDIO the audio bit rate in kbit/s, and each\n"
           "optional SETTING one of cq, cbr, 29.97, 23.976, 352x240, 352x480, 720x480,\n"
           "padding, nopadding. Settings not given on a line come from --mode, --fps,\n"
           "--size and --padding; --clip and --error apply to every title. Words are\n"
           "separated by spaces or tabs, '#' starts a comment, blank lines are skipped.\n"
           "Example:\n"
           "  # main feature, then two extras\n"
           "  118:30 224\n"
           "  12:05  192 cbr\n"
           "  4:40   128 23.976 720x480 padding\n";
}

} // namespace zorbex::cli
