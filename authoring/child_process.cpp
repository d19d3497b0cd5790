/*
 * Starts a program with fork and execve, sends its standard error to a log and, when asked, one
 * descriptor to a pipe, and watches it until it ends. RunChild and CaptureChild both fill a RawRun
 * for Run: the first splits the pipe's bytes into lines, the second keeps standard output up to a
 * limit. Run learns through an exec pipe whether exec happened, and polls the data pipe and the
 * token's wake pipe. On a cancel or a timeout it stops the child's process group.
 */
#include "authoring/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>


namespace zorbex::authoring {

namespace {

constexpr std::size_t kLineLimit = 4096;
// A poll waits at most this long while the child runs, so onTick and the stop checks run about
// five times a second.
constexpr int kTickMilliseconds = 200;
constexpr auto kGraceBeforeKill = std::chrono::seconds(5);

// A pipe end moved to a descriptor above the ones the child sets up (0-3),
// close-on-exec, so that the dup2 calls in the child cannot overwrite it.
int HighDescriptor(int fd)
{
    const int high = fcntl(fd, F_DUPFD_CLOEXEC, 10);
    close(fd);
    return high;
}

// Everything the raw run needs; the pipe, when wanted, becomes `pipeTarget` in the child.
struct RawRun {
    const std::vector<std::string>* arguments = nullptr;
    std::string logPath;
    int pipeTarget = -1; // -1: no pipe
    std::function<void(const char*, std::size_t)> onBytes;
    std::function<void()> onTick;
    int timeoutSeconds = 0;
    std::string workingDirectory;
    const ChildContext* context = nullptr;
};

// A negative pid sends the signal to the whole process group that the child leads, which reaches
// the programs it started too.
void Ask(pid_t pid, int signal) { kill(-pid, signal); }

ChildOutcome Run(const RawRun& run)
{
    ChildOutcome outcome;
    std::vector<char*> argv;
    for (const std::string& word : *run.arguments)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    // Everything exec needs is made before fork: the child may only make
    // async-signal-safe calls. The program is looked up on the given PATH.
    std::vector<char*> envp;
    for (const std::string& word : run.context->environment)
        envp.push_back(const_cast<char*>(word.c_str()));
    envp.push_back(nullptr);
    // A program not found is no error here: the child then reports ENOENT through the exec pipe.
    const std::optional<std::string> program =
        FindProgram(SearchPath(run.context->environment), (*run.arguments)[0]);
    const CancelToken* cancel = run.context->cancel;
    auto cancelled = [&] { return cancel != nullptr && cancel->Cancelled(); };
    const char* workingDirectory = run.workingDirectory.empty() ? nullptr : run.workingDirectory.c_str();

    // Without a log path, standard error goes to /dev/null; O_NOFOLLOW refuses a symbolic link as
    // the last part of the path.
    const int logFd = run.logPath.empty() ? open("/dev/null", O_WRONLY | O_CLOEXEC)
                                          : open(run.logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (logFd < 0) {
        outcome.startProblem = "cannot open " + run.logPath + ": " + std::strerror(errno);
        return outcome;
    }
    // A log with a second name is someone's file elsewhere, not this run's.
    struct stat logStatus {};
    if (!run.logPath.empty() && (fstat(logFd, &logStatus) != 0 || !S_ISREG(logStatus.st_mode) || logStatus.st_nlink > 1)) {
        close(logFd);
        outcome.startProblem = "cannot open " + run.logPath + ": it is a link or no regular file, and this program never writes through a link";
        return outcome;
    }
    const int nullFd = HighDescriptor(open("/dev/null", O_RDWR | O_CLOEXEC));
    const int log = HighDescriptor(logFd);
    int dataPipe[2] = {-1, -1};
    int execPipe[2] = {-1, -1};
    // The exec pipe is always made; its read end sees EOF when execve succeeds, because
    // close-on-exec shuts the write end.
    if ((run.pipeTarget >= 0 && pipe2(dataPipe, O_CLOEXEC) != 0) || pipe2(execPipe, O_CLOEXEC) != 0) {
        outcome.startProblem = std::string("cannot make a pipe: ") + std::strerror(errno);
        close(log);
        close(nullFd);
        return outcome;
    }
    if (run.pipeTarget >= 0) {
        dataPipe[0] = HighDescriptor(dataPipe[0]);
        dataPipe[1] = HighDescriptor(dataPipe[1]);
    }
    execPipe[1] = HighDescriptor(execPipe[1]);
    // Taken before fork, so that the child can tell whether its parent died before the death
    // signal was set.
    const pid_t parent = getpid();

    const pid_t pid = fork();
    if (pid == 0) {
        // Only async-signal-safe calls from here to exec.
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent had already gone, PR_SET_PDEATHSIG would never fire, so the child gives up
        // at once.
        if (getppid() != parent)
            _exit(127);
        // An ignored disposition survives exec, so these three are set back to the default.
        signal(SIGINT, SIG_DFL);
        signal(SIGTERM, SIG_DFL);
        signal(SIGPIPE, SIG_DFL);
        dup2(nullFd, 0);
        dup2(nullFd, 1);
        dup2(log, 2);
        if (run.pipeTarget >= 0)
            dup2(dataPipe[1], run.pipeTarget);
        // A folder that cannot be entered is told apart by a negative number.
        int sign = -1;
        int error = ENOENT;
        // For example, a chdir that fails with EACCES writes -EACCES, and an execve that fails
        // with ENOENT writes +ENOENT; the parent tells the two apart by the sign.
        if (workingDirectory == nullptr || chdir(workingDirectory) == 0) {
            if (program) {
                execve(program->c_str(), argv.data(), envp.data());
                error = errno;
            }
            sign = 1;
        } else
            error = errno;
        error *= sign;
        [[maybe_unused]] const ssize_t ignored = write(execPipe[1], &error, sizeof error);
        _exit(127);
    }
    // The parent closes its copies of the write ends, so that reads on the data and exec pipes see
    // EOF once only the child's side holds them.
    close(log);
    close(nullFd);
    close(execPipe[1]);
    if (run.pipeTarget >= 0)
        close(dataPipe[1]);
    if (pid < 0) {
        outcome.startProblem = std::string("cannot start a process: ") + std::strerror(errno);
        close(execPipe[0]);
        if (run.pipeTarget >= 0)
            close(dataPipe[0]);
        return outcome;
    }
    setpgid(pid, pid); // also here, so that a stop before the child ran reaches it

    int execError = 0;
    // Zero bytes means exec closed the pipe, and a full int is the child's errno; a failed read
    // also counts as started.
    const ssize_t got = read(execPipe[0], &execError, sizeof execError); // EOF at exec
    close(execPipe[0]);
    outcome.started = got <= 0;
    if (!outcome.started && execError < 0)
        outcome.startProblem = "cannot enter " + run.workingDirectory + " to run " + (*run.arguments)[0] + ": " +
                               std::strerror(-execError);
    else if (!outcome.started)
        outcome.startProblem = std::string("cannot run ") + (*run.arguments)[0] + ": " + std::strerror(execError);

    const auto start = std::chrono::steady_clock::now();
    std::optional<std::chrono::steady_clock::time_point> askedAt;
    int status = 0;
    bool exited = false;
    bool pipeOpen = run.pipeTarget >= 0;
    char buffer[8192];
    // Runs until the child is reaped and, when there is a data pipe, it has reached EOF, so output
    // written just before the exit still arrives.
    while (!exited || pipeOpen) {
        pollfd fds[2] = {{pipeOpen ? dataPipe[0] : -1, POLLIN, 0}, {cancel != nullptr ? cancel->WakeFd() : -1, POLLIN, 0}};
        // After the exit, a poll waits up to a second for the last bytes, and a second with
        // nothing ready ends the reading.
        const int ready = poll(fds, 2, exited ? 1000 : kTickMilliseconds);
        if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
            const ssize_t n = read(dataPipe[0], buffer, sizeof buffer);
            if (n > 0 && run.onBytes)
                run.onBytes(buffer, static_cast<std::size_t>(n));
            if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN))
                pipeOpen = false;
        } else if (ready == 0 && exited)
            pipeOpen = false; // a grandchild holds the pipe: stop reading
        // WNOHANG keeps the loop reading the pipe while the child runs; once the child is reaped,
        // the tick and stop steps are skipped.
        if (!exited && waitpid(pid, &status, WNOHANG) == pid)
            exited = true;
        if (exited)
            continue;
        if (run.onTick)
            run.onTick();
        const auto now = std::chrono::steady_clock::now();
        const bool overTime = run.timeoutSeconds > 0 && now - start > std::chrono::seconds(run.timeoutSeconds);
        // SIGTERM is sent once and askedAt keeps its time; after five seconds each pass sends
        // SIGKILL until the child is reaped. A cancel wins over a timeout when both hold.
        if ((cancelled() || overTime) && !askedAt) {
            outcome.stopped = cancelled();
            outcome.timedOut = !outcome.stopped;
            Ask(pid, SIGTERM);
            askedAt = now;
        } else if (askedAt && now - *askedAt > kGraceBeforeKill)
            Ask(pid, SIGKILL);
    }
    if (run.pipeTarget >= 0)
        close(dataPipe[0]);
    if (WIFEXITED(status))
        outcome.exitStatus = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        outcome.signal = WTERMSIG(status);
    // A stop asked while the child was ending still counts as a stop.
    outcome.stopped = outcome.stopped || cancelled();
    return outcome;
}

} // namespace

std::string ChildOutcome::Describe() const
{
    // The order sets the wording: a child that was stopped and then killed by SIGTERM reads as
    // "stopped", not as the signal.
    if (!started)
        return startProblem;
    if (stopped)
        return "stopped";
    if (timedOut)
        return "took too long and was stopped";
    if (signal != 0)
        return std::string("ended by signal ") + std::to_string(signal) + " (" + strsignal(signal) + ")";
    return "exit status " + std::to_string(exitStatus);
}

ChildOutcome RunChild(const std::vector<std::string>& arguments, const ChildOptions& options)
{
    RawRun run;
    run.arguments = &arguments;
    run.logPath = options.logPath;
    run.onTick = options.onTick;
    run.timeoutSeconds = options.timeoutSeconds;
    run.workingDirectory = options.workingDirectory;
    run.context = &options.context;
    // Holds a line split across reads; text after the last newline is not passed to onLine.
    std::string pending;
    if (options.onLine) {
        run.pipeTarget = 3;
        // Each newline hands the gathered line to onLine without the newline; bytes past
        // kLineLimit are dropped until the next newline.
        run.onBytes = [&](const char* data, std::size_t size) {
            for (std::size_t i = 0; i < size; ++i) {
                if (data[i] == '\n') {
                    options.onLine(pending);
                    pending.clear();
                } else if (pending.size() < kLineLimit)
                    pending += data[i];
            }
        };
    }
    return Run(run);
}

CapturedOutput CaptureChild(const std::vector<std::string>& arguments, std::size_t maxBytes, int timeoutSeconds,
                            const ChildContext& context)
{
    CapturedOutput captured;
    RawRun run;
    run.arguments = &arguments;
    // Descriptor 1 becomes the pipe, so standard output is read instead of going to /dev/null;
    // with no log path, standard error goes to /dev/null.
    run.pipeTarget = 1;
    run.timeoutSeconds = timeoutSeconds;
    run.context = &context;
    run.onBytes = [&](const char* data, std::size_t size) {
        // Appends only the room left: with maxBytes 10 and 8 bytes held, a read of 5 adds 2. Once
        // the output is full, each later read adds 0 while the child's output is still drained.
        captured.output.append(data, std::min(size, maxBytes - std::min(maxBytes, captured.output.size())));
    };
    captured.outcome = Run(run);
    return captured;
}

} // namespace zorbex::authoring
