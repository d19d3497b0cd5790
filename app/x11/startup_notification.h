#pragma once

#include <string>
#include <string_view>

#include <xcb/xcb.h>

namespace zorbex::x11 {

// The "remove" message of X11 startup notification for `startupId`, with its
// closing NUL: a space, double quote or backslash in the id is escaped with a
// backslash, as the protocol quotes values.
std::string StartupRemoveMessage(std::string_view startupId);

// Sends `message`, which ends with its NUL, as X11 startup notification does:
// in client messages of 20 bytes to the root window of the first screen, from
// a window of its own; returns once the server has handled them.
void SendStartupMessage(xcb_connection_t* connection, std::string_view message);

// Tells the launcher that the start with `startupId` is complete, as the
// toolkit does when a program shows its first window: a start that hands over
// shows none, and the launcher would keep its busy cursor until it gives up.
// Sent to the root window of the first screen; nothing when the id is empty.
void CompleteStartup(xcb_connection_t* connection, std::string_view startupId);

} // namespace zorbex::x11
