// Starts a program and reports how long it took until its first top-level
// window was mapped, and the program's peak memory:
//   zorbex_bench_map_watch PROGRAM [ARGS...]
// prints "<milliseconds> <peak resident kilobytes>". The program is ended
// once its window is mapped. Without a window manager a top-level window is
// mapped when the program maps it; with one, the watch also sees the frame.

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <xcb/xcb.h>

namespace {

// No map within this time counts as a failed run.
constexpr int kTimeoutMilliseconds = 20000;

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Waits for a MapNotify on the root; false on timeout or a lost connection.
bool waitForTopLevelMap(xcb_connection_t* connection, std::chrono::steady_clock::time_point start)
{
    const int descriptor = xcb_get_file_descriptor(connection);
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
            std::free(event);
            if (mapped)
                return true;
        }
        if (xcb_connection_has_error(connection))
            return false;
        const int left = kTimeoutMilliseconds - static_cast<int>(millisecondsSince(start));
        if (left <= 0)
            return false;
        pollfd waiting{descriptor, POLLIN, 0};
        if (poll(&waiting, 1, left) < 0 && errno != EINTR)
            return false;
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "cannot connect to the X display\n");
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &mask);
    // The selection is in force once the server has answered a later request.
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        return 1;
    }
    if (child == 0) {
        execvp(argv[1], argv + 1);
        std::perror("exec");
        _exit(127);
    }

    const bool mapped = waitForTopLevelMap(connection, start);
    const double elapsed = millisecondsSince(start);
    kill(child, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    xcb_disconnect(connection);
    if (!mapped) {
        std::fprintf(stderr, "%s mapped no window\n", argv[1]);
        return 1;
    }
    std::printf("%.2f %ld\n", elapsed, usage.ru_maxrss);
    return 0;
}
