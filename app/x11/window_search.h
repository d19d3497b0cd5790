#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include <xcb/xcb.h>

namespace zorbex::x11 {

// Every top-level window of every screen, mapped or not: the roots' children
// and the clients in _NET_CLIENT_LIST, which a window manager may have moved
// into frames of its own. Each window appears once.
std::vector<xcb_window_t> ListTopLevelWindows(xcb_connection_t* connection);

// The first top-level window whose title is exactly `title`, byte for byte.
// A window's title is its _NET_WM_NAME when it has one, else its WM_NAME.
std::optional<xcb_window_t> FindWindowByTitle(xcb_connection_t* connection,
                                              std::string_view title);

} // namespace zorbex::x11
