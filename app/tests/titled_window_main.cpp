// A stand-in for another program's window in the end-to-end tests:
//   zorbex_test_titled_window TITLE [--unmapped]
// creates a top-level window titled TITLE, maps it unless told not to, prints
// its id in hex and stays until it is terminated or its display goes away.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <xcb/xcb.h>

#include "app/tests/titled_window.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s TITLE [--unmapped]\n", argv[0]);
        return 2;
    }
    const bool mapped = !(argc > 2 && std::strcmp(argv[2], "--unmapped") == 0);

    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "cannot connect to the X display\n");
        return 1;
    }
    const xcb_window_t window = zorbex::testing::CreateTitledWindow(connection, argv[1]);
    if (mapped)
        xcb_map_window(connection, window);
    xcb_flush(connection);
    std::printf("0x%x\n", window);
    std::fflush(stdout);

    // SIGTERM ends the process by default; the server cleans up the window.
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection))
        std::free(event);
    xcb_disconnect(connection);
    return 0;
}
