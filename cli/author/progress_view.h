#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "authoring/author_observer.h"

namespace zorbex::cli::author {

// The command line's views of an authoring job on standard error: on a
// terminal, one line per title and an overall bar with the time spent and
// the time left; with --json, one JSON object per line; otherwise (a file or
// a pipe) each note as a plain line.
class ProgressView : public authoring::AuthorObserver {
public:
    // Clears the terminal's live lines before the report.
    virtual void Finish() = 0;
};

// `fd` is the stream to write to (standard error).
std::unique_ptr<ProgressView> MakeProgressView(bool json, bool terminal, int fd);

// "1:05:03", "4:07": seconds as hours, minutes and seconds.
std::string ClockText(double seconds);

} // namespace zorbex::cli::author
