/*
 * Builds the authoring request from the parsed command line and the plan's titles, then runs the
 * job with stop signals tied to a cancel token and its progress drawn on standard error. The
 * result is written to standard output, readable or as JSON, and the exit status tells success,
 * failure or the signal that stopped it.
 */
#include "cli/author/author_run.h"

#include <signal.h>
#include <unistd.h>

#include "authoring/author_job.h"
#include "cli/author/author_report.h"
#include "cli/author/progress_view.h"
#include "cli/author/stop_handlers.h"
#include "cli/exit_status.h"
#include "planning/disc_preset.h"
#include "text/visible_text.h"

extern char** environ;

namespace zorbex::cli::author {
using namespace zorbex::authoring;
using namespace zorbex::planning;

namespace {

// Down: a size in megabytes never becomes more bytes than it is.
std::int64_t BytesOf(FitLimit limit) { return BytesOfHundredths(limit.hundredths, Rounding::Down); }

// The job's children get this process's environment, PATH included.
Environment ProcessEnvironment()
{
    Environment environment;
    // The walk stops at environ's null end, and at once if environ itself is null.
    for (char** word = environ; word != nullptr && *word != nullptr; ++word)
        environment.emplace_back(*word);
    return environment;
}

} // namespace

// fit, fitTarget and authorDir are dereferenced without a check, so the caller must have set them.
// The capacity is the named disc's size, else the fit target's own limit rounded down to bytes.
AuthorRequest AuthorRequestOf(const CommandLine& commandLine, const std::vector<AuthoringTitle>& titles)
{
    AuthorRequest request;
    for (const AuthoringTitle& title : titles)
        request.titles.push_back({title.place, title.title, title.audioRates, title.media, title.chapters});
    request.fitBytes = BytesOf(*commandLine.fit);
    request.imageBytes = ImageTargetBytes(*commandLine.fitTarget, commandLine.reserve);
    request.capacityBytes =
        commandLine.fitTarget->disc ? commandLine.fitTarget->disc->Bytes() : BytesOf(commandLine.fitTarget->limit);
    request.reserveBytes = BytesOf(commandLine.reserve);
    request.folder = *commandLine.authorDir;
    request.environment = ProcessEnvironment();
    request.measureQuality = commandLine.measureQuality;
    request.picture.progressive = commandLine.progressive;
    return request;
}

int RunAuthor(const CommandLine& commandLine, const std::vector<AuthoringTitle>& titles,
              const std::vector<std::string>& notes, std::ostream& out, std::ostream& err)
{
    CancelToken cancel;
    // The handlers go in before the job starts, so a stop during any of its stages cancels the
    // token instead of ending the process.
    CancelOnStopSignals(cancel);
    const std::unique_ptr<ProgressView> view =
        MakeProgressView(commandLine.json, isatty(STDERR_FILENO) == 1, STDERR_FILENO);
    for (const std::string& note : notes)
        view->Note(note);
    const AuthorResult result = RunAuthorJob(AuthorRequestOf(commandLine, titles), *view, cancel);
    // Finish runs before any report is written, so the terminal's live lines are already cleared.
    view->Finish();
    std::optional<std::string> problem;
    int status = kExitSuccess;
    if (result.status == AuthorStatus::Failed) {
        problem = result.reason;
        status = kExitEstimateError;
    }
    // A stop outranks a failure: its message and status replace the failure's. The status is 128
    // plus the signal, as shells report it, so SIGINT (2) gives 130; any signal other than SIGTERM
    // or SIGHUP is named SIGINT.
    if (result.cancelled) {
        const int signal = cancel.Reason();
        problem = std::string("stopped by ") +
                  (signal == SIGTERM ? "SIGTERM" : signal == SIGHUP ? "SIGHUP" : "SIGINT") +
                  "; the titles finished so far are kept, and the same command continues from them";
        status = 128 + signal;
    }
    if (commandLine.json)
        out << AuthorReportJson(result, problem);
    else {
        out << AuthorReportText(result);
        // In JSON the problem sits inside the object; here it goes to standard error, escaped.
        if (problem)
            err << "zorbex-estimate: " << text::VisibleText(*problem) << "\n";
    }
    return status;
}

} // namespace zorbex::cli::author
