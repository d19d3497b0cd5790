/*
 * Builds, sends and recognises the hand-over request: SendHandOverRequest sends a zeroed 32-bit
 * client message with a checked send and waits for the outcome, and IsHandOverRequest is the test
 * the receiving filter applies to each event.
 */
#include "app/x11/hand_over_message.h"


#include "app/x11/client_message.h"
#include "app/x11/xcb_reply.h"

namespace zorbex::x11 {
namespace {

// Events that a client sent carry this flag on top of their type.
constexpr uint8_t kSentEventFlag = 0x80;

} // namespace

bool SendHandOverRequest(xcb_connection_t* connection, xcb_window_t target, xcb_atom_t messageType)
{
    const xcb_client_message_event_t message = MakeClientMessage(target, messageType);
    const auto cookie = xcb_send_event_checked(connection, 0, target, XCB_EVENT_MASK_NO_EVENT,
                                               reinterpret_cast<const char*>(&message));
    // xcb_request_check blocks until the server has handled the send and gives nullptr when it
    // succeeded.
    XcbPtr<xcb_generic_error_t> error(xcb_request_check(connection, cookie));
    return error == nullptr;
}

bool IsHandOverRequest(const xcb_generic_event_t& event, xcb_window_t titleWindow,
                       xcb_atom_t messageType)
{
    // Masking off the sent flag lets a message delivered through SendEvent, as every hand-over is,
    // still compare equal to XCB_CLIENT_MESSAGE.
    if ((event.response_type & ~kSentEventFlag) != XCB_CLIENT_MESSAGE)
        return false;
    const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(event);
    return messageType != XCB_ATOM_NONE && message.window == titleWindow
        && message.type == messageType && message.format == 32;
}

} // namespace zorbex::x11
