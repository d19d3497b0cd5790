#pragma once

#include <string_view>

#include <xcb/xcb.h>

namespace zorbex::x11 {

// Brings `window`, a top-level window of this program, to the virtual desktop
// that the user is looking at, when it is on another one, and asks the window
// manager to activate it, as a task bar or pager does (EWMH source indication
// 2, the server's time now). A window manager keeps a window of another
// desktop unmapped, and the toolkit only asks for activation once its window
// is mapped: without this the window would stay out of sight.
// `startupId`, the launcher's startup notification id of the start that asked
// (empty when it had none), goes on the window as _NET_STARTUP_ID first, so
// that the window manager counts the activation to that launch.
// A window manager known to ignore activation requests (weston's) puts only
// newly mapped windows on top: there the window is mapped again instead.
// False, and nothing sent, when no EWMH window manager runs or it does not
// take activation requests.
bool ActivateOnCurrentDesktop(xcb_connection_t* connection, xcb_window_t window,
                              std::string_view startupId = {});

} // namespace zorbex::x11
