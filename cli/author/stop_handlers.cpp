#include "cli/author/stop_handlers.h"

#include <signal.h>

#include <atomic>

namespace zorbex::cli::author {

namespace {

std::atomic<authoring::CancelToken*> cancelled{nullptr};

extern "C" void CancelOnSignal(int signal)
{
    if (authoring::CancelToken* token = cancelled.load())
        token->Cancel(signal);
}

} // namespace

void CancelOnStopSignals(authoring::CancelToken& token)
{
    static_assert(std::atomic<authoring::CancelToken*>::is_always_lock_free);
    cancelled.store(&token);
    struct sigaction action {};
    action.sa_handler = CancelOnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no SA_RESTART: a waiting poll returns at once
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A closed terminal stops the job as SIGTERM does: the children are
    // stopped and no half-written file is left under a finished name.
    sigaction(SIGHUP, &action, nullptr);
}

} // namespace zorbex::cli::author
