#pragma once

#include <string_view>

#include <xcb/xcb.h>

namespace zorbex::x11 {

// The client message by which a new start asks the running copy to come forward.
inline constexpr std::string_view kHandOverMessageName = "_ZORBEX_BRING_FORWARD";

// Sends the request to `target`. With an empty event mask the X server delivers
// it to the client that created the window, whichever program that is.
// False when the window no longer exists (its program has just ended).
bool SendHandOverRequest(xcb_connection_t* connection, xcb_window_t target, xcb_atom_t messageType);

// Whether `event` is that request addressed to `titleWindow`.
bool IsHandOverRequest(const xcb_generic_event_t& event, xcb_window_t titleWindow,
                       xcb_atom_t messageType);

} // namespace zorbex::x11
