// Announces a launch as an X11 launcher does, for the end-to-end tests:
//   zorbex_test_launch_announcer
// sends the startup notification "new" message for an id that carries the
// X server's time now, prints the id and ends. A window manager that follows
// startup notification (mutter) then knows the id as a launch of the user's.

#include <cstdio>
#include <string>

#include <xcb/xcb.h>

#include "app/x11/server_time.h"
#include "app/x11/startup_notification.h"

int main()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "cannot connect to the X display\n");
        return 1;
    }
    const xcb_timestamp_t now = zorbex::x11::CurrentServerTime();
    const std::string id = "zorbex-test-launch_TIME" + std::to_string(now);
    std::string message = "new: ID=" + id + " NAME=zorbex SCREEN=0";
    message += '\0';
    zorbex::x11::SendStartupMessage(connection, message);
    xcb_disconnect(connection);
    std::printf("%s\n", id.c_str());
    return 0;
}
