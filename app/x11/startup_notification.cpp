#include "app/x11/startup_notification.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/x11/atoms.h"

namespace zorbex::x11 {
namespace {

// A client message of format 8 carries 20 bytes of the text.
constexpr std::size_t kChunkBytes = 20;

} // namespace

std::string StartupRemoveMessage(std::string_view startupId)
{
    std::string message = "remove: ID=";
    for (const char c : startupId) {
        if (c == ' ' || c == '"' || c == '\\')
            message += '\\';
        message += c;
    }
    message += '\0';
    return message;
}

void SendStartupMessage(xcb_connection_t* connection, std::string_view message)
{
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (screen == nullptr)
        return;
    // The messages name a window of the sender, as launchers send them:
    // receivers put the parts of a message together by that window.
    const xcb_window_t sender = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, sender, screen->root, -100, -100, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 8;
    event.window = sender;
    event.type = InternAtom(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t continuation = InternAtom(connection, "_NET_STARTUP_INFO");
    for (std::size_t sent = 0; sent < message.size(); sent += kChunkBytes) {
        std::memset(event.data.data8, 0, sizeof event.data.data8);
        std::memcpy(event.data.data8, message.data() + sent, std::min(kChunkBytes, message.size() - sent));
        xcb_send_event(connection, 0, screen->root, XCB_EVENT_MASK_PROPERTY_CHANGE,
                       reinterpret_cast<const char*>(&event));
        event.type = continuation;
    }
    xcb_destroy_window(connection, sender);
    // A round trip before the sender may end: without it mutter (43, on
    // Xwayland) took 7 of 10 messages sent just before a disconnect.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

void CompleteStartup(xcb_connection_t* connection, std::string_view startupId)
{
    if (!startupId.empty())
        SendStartupMessage(connection, StartupRemoveMessage(startupId));
}

} // namespace zorbex::x11
