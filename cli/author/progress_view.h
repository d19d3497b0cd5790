#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace zorbex::cli::author {

// Where the run shows how far it is. On a terminal: one line per title and
// an overall bar with the time spent and the time left; with --json: one JSON
// object per line; otherwise nothing.
class ProgressView {
public:
    virtual ~ProgressView() = default;
    virtual void TitleStarted(std::size_t number, std::size_t count, const std::string& name, std::int32_t bitRate,
                              int attempt) = 0;
    // Fractions from 0 to 1; seconds since the run began, and left when known.
    virtual void Advanced(double titleFraction, double overallFraction, double elapsedSeconds,
                          std::optional<double> leftSeconds) = 0;
    virtual void TitleFinished(std::size_t number, std::int64_t bytes, std::int64_t plannedBytes, bool reused) = 0;
    // A decision worth a line: a re-fit, a re-encode.
    virtual void Note(const std::string& text) = 0;
    virtual void Stage(const std::string& text) = 0;
    virtual void Finish() = 0;
};

// `fd` is the stream to write to (standard error).
std::unique_ptr<ProgressView> MakeProgressView(bool json, bool terminal, int fd);

// "1:05:03", "4:07": seconds as hours, minutes and seconds.
std::string ClockText(double seconds);

} // namespace zorbex::cli::author
