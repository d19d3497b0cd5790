/*
 * Learns the X server's current time by changing a property on a hidden input-only window of a
 * private connection and reading the timestamp of the PropertyNotify the server sends back; the
 * unique_ptr's deleter disconnects on every return, including the early one.
 */
#include "app/x11/server_time.h"

#include <memory>

#include "app/x11/atoms.h"
#include "app/x11/xcb_reply.h"

namespace zorbex::x11 {
namespace {

struct Disconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};

} // namespace

xcb_timestamp_t CurrentServerTime()
{
    std::unique_ptr<xcb_connection_t, Disconnect> owned(xcb_connect(nullptr, nullptr));
    xcb_connection_t* connection = owned.get();
    if (xcb_connection_has_error(connection))
        return XCB_CURRENT_TIME;

    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    const uint32_t eventMask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // Input-only, 1x1 at -1,-1 and never mapped here; its event mask asks for PropertyNotify, the
    // one event the loop below looks for.
    xcb_create_window(connection, 0, window, screen->root, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &eventMask);
    // Appending nothing still changes the property and stamps the event.
    const xcb_atom_t property = InternAtom(connection, "_ZORBEX_SERVER_TIME");
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, window, property, XCB_ATOM_STRING, 8, 0,
                        nullptr);
    xcb_flush(connection);

    xcb_timestamp_t time = XCB_CURRENT_TIME;
    // Other events on this connection are skipped; if the connection breaks, xcb_wait_for_event
    // gives null, the loop ends and XCB_CURRENT_TIME is returned.
    while (XcbPtr<xcb_generic_event_t> event{xcb_wait_for_event(connection)}) {
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            continue;
        const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(*event);
        if (notify.window == window && notify.atom == property) {
            time = notify.time;
            break;
        }
    }
    xcb_destroy_window(connection, window);
    xcb_flush(connection);
    return time;
}

} // namespace zorbex::x11
