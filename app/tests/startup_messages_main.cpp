// Listens for X11 startup notification messages on the root window, as a
// launcher does, for the end-to-end tests:
//   zorbex_test_startup_messages
// prints "listening" once it listens, then each message whole on a line of
// its own, until it is terminated or its display goes away.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <xcb/xcb.h>

#include "app/x11/atoms.h"

int main()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "cannot connect to the X display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t begin = zorbex::x11::InternAtom(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = zorbex::x11::InternAtom(connection, "_NET_STARTUP_INFO");
    xcb_flush(connection);
    std::printf("listening\n");
    std::fflush(stdout);

    std::string message;
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
            const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
            if (client->format == 8 && (client->type == begin || client->type == more)) {
                if (client->type == begin)
                    message.clear();
                const char* bytes = reinterpret_cast<const char*>(client->data.data8);
                const std::size_t length = strnlen(bytes, 20);
                message.append(bytes, length);
                if (length < 20) {
                    std::printf("%s\n", message.c_str());
                    std::fflush(stdout);
                    message.clear();
                }
            }
        }
        std::free(event);
    }
    xcb_disconnect(connection);
    return 0;
}
