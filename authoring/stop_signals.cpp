/*
 * A handler for SIGINT and SIGTERM stores the signal in a sig_atomic_t and writes one byte to a
 * nonblocking self-pipe, whose read end callers poll.
 */
#include "authoring/stop_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace zorbex::authoring {

namespace {

volatile sig_atomic_t stopSignal = 0;
int wakePipe[2] = {-1, -1};

extern "C" void NoteStop(int signal)
{
    stopSignal = signal;
    if (wakePipe[1] >= 0) {
        const char byte = 1;
        // The write end is nonblocking, so a full pipe drops the byte instead of blocking inside
        // the handler.
        [[maybe_unused]] const ssize_t ignored = write(wakePipe[1], &byte, 1);
    }
}

} // namespace

void InstallStopHandlers()
{
    // The pipe is made once; if it fails both ends stay -1, the handler writes nothing and
    // StopWakeFd gives -1.
    if (wakePipe[0] < 0 && pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0)
        wakePipe[0] = wakePipe[1] = -1;
    struct sigaction action {};
    action.sa_handler = NoteStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no SA_RESTART: a waiting poll returns at once
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int StopSignal() { return stopSignal; }

int StopWakeFd() { return wakePipe[0]; }

} // namespace zorbex::authoring
