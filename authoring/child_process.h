#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "authoring/cancel_token.h"
#include "authoring/child_environment.h"

namespace zorbex::authoring {

// What every child of a job shares: its whole environment, whose PATH finds
// the program, and the token whose cancel stops it.
struct ChildContext {
    Environment environment;
    const CancelToken* cancel = nullptr; // none: only a timeout stops the child
};

// How a child program is run. It gets an argument vector (no shell), an empty
// standard input, and its standard error in `logPath` (appended).
struct ChildOptions {
    std::string logPath;
    // With a handler, the child's file descriptor 3 is a pipe whose lines go
    // to it (ffmpeg writes its -progress pipe:3 there); lines are cut at 4 KiB.
    std::function<void(std::string_view line)> onLine;
    // Called about five times a second while the child runs.
    std::function<void()> onTick;
    int timeoutSeconds = 0; // 0: no limit
    std::string workingDirectory; // empty: this process's
    ChildContext context;
};

struct ChildOutcome {
    bool started = false;
    std::string startProblem; // why it did not start
    int exitStatus = -1;      // when it exited
    int signal = 0;           // when a signal ended it
    bool stopped = false;     // ended because the context's token was cancelled
    bool timedOut = false;
    bool Succeeded() const { return started && exitStatus == 0 && !stopped && !timedOut; }
    std::string Describe() const;
};

// Runs the program in its own process group, so that a terminal's Ctrl-C
// reaches this process alone; a cancel of the token then stops the child
// (SIGTERM, then SIGKILL after 5 s) and waits for it. The child is killed too
// if this process dies.
ChildOutcome RunChild(const std::vector<std::string>& arguments, const ChildOptions& options);

// The standard output of a short program (ffprobe), at most `maxBytes`.
struct CapturedOutput {
    ChildOutcome outcome;
    std::string output;
};
CapturedOutput CaptureChild(const std::vector<std::string>& arguments, std::size_t maxBytes, int timeoutSeconds,
                            const ChildContext& context);

} // namespace zorbex::authoring
