/*
 * Writes an authoring job's progress to a file descriptor in one of three views, chosen by
 * MakeProgressView: JSON lines, two live lines on a terminal, or plain notes. Each view gets the
 * job's observer calls (title started, advances, title finished, notes and stages) and keeps only
 * what its own output needs. All output goes through WriteAll, which gives up quietly, so progress
 * cannot stop the job. The terminal view's state is the text of its live lines, redrawn in place
 * with escape sequences.
 */
#include "cli/author/progress_view.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "cli/json_writer.h"
#include "text/visible_text.h"

namespace zorbex::cli::author {
using namespace zorbex::text;

namespace {

// Loops because write may take only part of the text; a write broken by a signal is retried, as
// the stop handlers are installed without SA_RESTART.
void WriteAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return; // progress is not worth failing the run for
        done += static_cast<std::size_t>(n);
    }
}

// Floors rather than rounds, so 0.999 shows " 99 %" and 100 % appears only at the end; fractions
// outside 0 to 1 are clamped first.
std::string Percent(double fraction)
{
    char text[16];
    std::snprintf(text, sizeof text, "%3d %%", static_cast<int>(std::floor(std::clamp(fraction, 0.0, 1.0) * 100)));
    return text;
}

// Standard error as a file or a pipe: no live lines, but each note as a
// plain line of its own, since a note may say that the disc lacks something.
class PlainView final : public ProgressView {
public:
    explicit PlainView(int fd)
        : fd_(fd)
    {
    }
    void Began(std::size_t) override {}
    void TitleStarted(std::size_t, std::size_t, const std::string&, std::int32_t, int) override {}
    void Advanced(const authoring::AuthorProgress&) override {}
    void TitleFinished(std::size_t, std::int64_t, std::int64_t, bool) override {}
    void Note(const std::string& text) override { WriteAll(fd_, VisibleText(text) + "\n"); }
    void PhaseStarted(authoring::AuthorPhase, const std::string&) override {}
    void Finish() override {}

private:
    int fd_;
};

// Keeps two live lines at the bottom: the current title and the bar. Finished
// titles and notes are written above them and scroll away.
class TerminalView final : public ProgressView {
public:
    explicit TerminalView(int fd)
        : fd_(fd)
    {
    }
    // The live lines appear once the checks passed, as the encodes begin.
    void Began(std::size_t titles) override
    {
        // The blank line gives Draw a line above the cursor to move into, so the two live lines do
        // not overwrite what was on screen before.
        began_ = true;
        count_ = titles;
        WriteAll(fd_, "\n");
        Draw();
    }
    void TitleStarted(std::size_t number, std::size_t count, const std::string& name, std::int32_t bitRate,
                      int attempt) override
    {
        head_ = "Title " + std::to_string(number) + "/" + std::to_string(count) + " " + VisibleText(name) + " at " +
                std::to_string(bitRate) + " kbit/s" + (attempt > 0 ? ", re-encode " + std::to_string(attempt) : "");
        // The title's share is reset, so a new title does not start with the previous one's end.
        titleFraction_ = 0;
        Draw();
    }
    void Advanced(const authoring::AuthorProgress& progress) override
    {
        titleFraction_ = progress.titleFraction;
        overall_ = progress.fraction;
        elapsed_ = progress.elapsedSeconds;
        left_ = progress.leftSeconds;
        const auto now = std::chrono::steady_clock::now();
        // Redraws at most every 200 ms. The values are stored either way, so the next draw shows
        // the latest, and lastDraw_ is set in Draw, so any redraw restarts the wait.
        if (now - lastDraw_ < std::chrono::milliseconds(200))
            return;
        Draw();
    }
    void TitleFinished(std::size_t number, std::int64_t bytes, std::int64_t plannedBytes, bool reused) override
    {
        // A reused title has no encode, so no line of its own yet.
        if (reused)
            head_ = "Title " + std::to_string(number) + "/" + std::to_string(count_);
        char ratio[32];
        // Real bytes over planned bytes with three decimals: 2,100,000 bytes against 2,000,000
        // planned gives 1.050.
        std::snprintf(ratio, sizeof ratio, "%.3f", static_cast<double>(bytes) / static_cast<double>(plannedBytes));
        Above(head_ + ": " + std::to_string(bytes) + " bytes, " + ratio + " of planned" +
              (reused ? " (reused)" : ""));
    }
    void Note(const std::string& text) override { Above(VisibleText(text)); }
    void PhaseStarted(authoring::AuthorPhase, const std::string& text) override
    {
        head_ = text;
        titleFraction_ = -1; // a stage has no share of its own to show
        Draw();
    }
    void Finish() override
    {
        // Clears the bar line and the head line, leaving the cursor at the start of the head line,
        // so the report prints where the live lines were. Without Began nothing was drawn, so
        // nothing is cleared.
        if (began_)
            WriteAll(fd_, "\r\033[K\033[A\r\033[K");
    }

private:
    void Above(const std::string& line)
    {
        // Before the live lines exist (a note of the checks), a plain line:
        // moving up would erase the terminal's line above, the command's own.
        if (!began_) {
            WriteAll(fd_, line + "\n");
            return;
        }
        // Clears both live lines and writes the line where the head was. Of the two line ends, the
        // first moves to the old bar line and the second opens a new one, so Draw puts the head
        // and the bar beneath the written line.
        WriteAll(fd_, "\r\033[K\033[A\r\033[K" + line + "\n\n");
        Draw();
    }
    void Draw()
    {
        lastDraw_ = std::chrono::steady_clock::now();
        constexpr int kWidth = 30;
        // The bar has 30 cells, filled by truncation: 0.5 fills 15 with '#' and leaves 15 as '-'.
        const int filled = static_cast<int>(std::clamp(overall_, 0.0, 1.0) * kWidth);
        std::string bar = "[" + std::string(static_cast<std::size_t>(filled), '#') +
                          std::string(static_cast<std::size_t>(kWidth - filled), '-') + "] " + Percent(overall_) +
                          "  elapsed " + ClockText(elapsed_) + "  left " + (left_ ? ClockText(*left_) : "-");
        // Each draw expects the cursor on the bar line: it clears that line, moves up and clears
        // the head line, writes both, and ends on the bar line again. The title's own percent is
        // left out when there is no head or during a stage.
        WriteAll(fd_, "\r\033[K\033[A\r\033[K" + head_ + (head_.empty() || titleFraction_ < 0 ? "" : "  " + Percent(titleFraction_)) +
                          "\n\033[K" + bar);
    }

    int fd_;
    bool began_ = false;
    std::size_t count_ = 0;
    std::string head_;
    double titleFraction_ = 0;
    double overall_ = 0;
    double elapsed_ = 0;
    std::optional<double> left_;
    std::chrono::steady_clock::time_point lastDraw_{};
};

// One JSON object per line for --json; Began and Finish write nothing, as there are no live lines
// to set up or clear.
class JsonView final : public ProgressView {
public:
    explicit JsonView(int fd)
        : fd_(fd)
    {
    }
    void TitleStarted(std::size_t number, std::size_t count, const std::string& name, std::int32_t bitRate,
                      int attempt) override
    {
        std::string line;
        // Built with JsonWriter, so the file name is escaped as a JSON string.
        JsonWriter(line).BeginObject().Key("event").String("title").Key("title").Number(static_cast<std::int64_t>(number))
            .Key("titles").Number(static_cast<std::int64_t>(count)).Key("file").String(name).Key("bitRate").Number(bitRate)
            .Key("reencode").Number(attempt).EndObject();
        WriteAll(fd_, line + "\n");
    }
    void Advanced(const authoring::AuthorProgress& progress) override
    {
        const auto now = std::chrono::steady_clock::now();
        // At most one progress line per 500 ms; last_ moves only when a line is written, so
        // skipped calls do not push the next line back.
        if (now - last_ < std::chrono::milliseconds(500))
            return;
        last_ = now;
        char line[200];
        // The line is formatted by hand; leftSeconds becomes null when the job gives no estimate
        // of the time left.
        std::snprintf(line, sizeof line,
                      "{\"event\":\"progress\",\"titleFraction\":%.3f,\"fraction\":%.3f,\"elapsedSeconds\":%.1f,"
                      "\"leftSeconds\":",
                      progress.titleFraction, progress.fraction, progress.elapsedSeconds);
        std::string text = line;
        if (progress.leftSeconds) {
            std::snprintf(line, sizeof line, "%.1f}\n", *progress.leftSeconds);
            text += line;
        } else
            text += "null}\n";
        WriteAll(fd_, text);
    }
    void TitleFinished(std::size_t number, std::int64_t bytes, std::int64_t plannedBytes, bool reused) override
    {
        // Holds only numbers and booleans, so it is put together without JsonWriter.
        WriteAll(fd_, "{\"event\":\"titleDone\",\"title\":" + std::to_string(number) +
                          ",\"bytes\":" + std::to_string(bytes) + ",\"plannedBytes\":" + std::to_string(plannedBytes) +
                          ",\"reused\":" + (reused ? "true" : "false") + "}\n");
    }
    void Note(const std::string& text) override { Event("note", text); }
    void Began(std::size_t) override {}
    void PhaseStarted(authoring::AuthorPhase, const std::string& text) override { Event("stage", text); }
    void Finish() override {}

private:
    void Event(const char* kind, const std::string& text)
    {
        std::string line;
        JsonWriter(line).BeginObject().Key("event").String(kind).Key("text").String(text).EndObject();
        WriteAll(fd_, line + "\n");
    }

    int fd_;
    std::chrono::steady_clock::time_point last_{};
};

} // namespace

// --json wins over a terminal: JSON lines are written even when standard error is a terminal.
std::unique_ptr<ProgressView> MakeProgressView(bool json, bool terminal, int fd)
{
    if (json)
        return std::make_unique<JsonView>(fd);
    if (terminal)
        return std::make_unique<TerminalView>(fd);
    return std::make_unique<PlainView>(fd);
}

std::string ClockText(double seconds)
{
    // Rounds to the nearest second and treats a negative time as zero: 59.6 s becomes "1:00", and
    // 3599.5 s becomes "1:00:00".
    const long long whole = static_cast<long long>(std::llround(std::max(0.0, seconds)));
    char text[32];
    if (whole >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
    return text;
}

} // namespace zorbex::cli::author
