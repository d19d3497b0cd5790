/*
 * Turns a child's log into one readable reason for its failure. CauseLine scans the log for the
 * last line holding an error word. FullDisk and ChildFailure build on that line and on the
 * folder's free space, and OneLine flattens texts into single-line messages.
 */
#include "authoring/child_log.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "authoring/output_files.h"

namespace zorbex::authoring {

namespace {

constexpr std::size_t kLogLimit = 64 * 1024 * 1024;
// A cause longer than 300 characters is cut to 300 and ends in "...".
constexpr std::size_t kLineShown = 300;

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool ReadsAsError(const std::string& line)
{
    // These are matched as substrings of the lowercased line, so "Error" and "ERROR" both count,
    // and so does "failed" inside a longer word.
    static constexpr std::array<const char*, 12> kWords = {
        "err:", "error", "no space left", "cannot", "can't", "failed", "invalid", "denied",
        "not found", "no such file", "unable", "fatal"};
    const std::string lower = Lower(line);
    return std::any_of(kWords.begin(), kWords.end(), [&](const char* word) { return lower.find(word) != std::string::npos; });
}

} // namespace

std::string OneLine(std::string text)
{
    for (char& c : text)
        if (c == '\n' || c == '\r' || c == '\t')
            c = ' ';
    return text;
}

std::optional<std::string> CauseLine(const std::filesystem::path& log)
{
    const std::optional<std::string> text = ReadSmallRegularFile(log, kLogLimit);
    if (!text)
        return std::nullopt;
    std::optional<std::string> cause;
    std::optional<std::string> summary;
    std::size_t start = 0;
    // Each pass takes one line up to the next newline or the end of the text; a CR before the
    // newline is dropped, so CRLF logs read the same.
    while (start < text->size()) {
        const std::size_t end = std::min(text->find('\n', start), text->size());
        std::string line = text->substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // dvdauthor's "ERR: Error 0 -- Success" names no cause at all, and
        // ffmpeg's closing "Conversion failed!" only repeats that there was one.
        if (ReadsAsError(line) && line.find("Error 0 -- Success") == std::string::npos) {
            // Only a line that starts with "Conversion failed" is a summary; any other error line
            // wins over it, wherever it stands, and the summary serves only when there is no
            // other.
            if (line.rfind("Conversion failed", 0) == 0)
                summary = line;
            else
                cause = line;
        }
        start = end + 1;
    }
    if (!cause)
        cause = summary;
    if (cause && cause->size() > kLineShown)
        cause = cause->substr(0, kLineShown) + "...";
    return cause ? std::optional<std::string>(OneLine(*cause)) : std::nullopt;
}

std::optional<std::string> FullDisk(const std::filesystem::path& log, const std::filesystem::path& folder)
{
    const std::optional<std::string> cause = CauseLine(log);
    if (cause && Lower(*cause).find("no space left") != std::string::npos)
        return "no space left on device in " + folder.string();
    return NoSpaceLeft(folder);
}

std::string ChildFailure(const std::string& program, const ChildOutcome& outcome, const std::filesystem::path& log,
                         const std::filesystem::path& folder)
{
    const std::optional<std::string> cause = CauseLine(log);
    // A full disk is tested first, so it outranks the exit status; the child's own line is added
    // in parentheses when there is one.
    if ((cause && Lower(*cause).find("no space left") != std::string::npos) || NoSpaceLeft(folder))
        return "no space left on device in " + folder.string() + (cause ? " (" + program + ": " + *cause + ")" : "");
    // A child that never started has no exit status, so its start problem is given in its place.
    if (!outcome.started)
        return program + " did not start: " + OneLine(outcome.startProblem);
    std::string text = program + " " + outcome.Describe();
    if (cause)
        return text + ": " + *cause + " (its log: " + log.string() + ")";
    return text + "; its log " + log.string() + " holds no error line";
}

} // namespace zorbex::authoring
