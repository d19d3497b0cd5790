#pragma once

#include <string_view>

#include <xcb/xcb.h>

namespace zorbex::testing {

// How a window of some other program shows its title.
enum class TitleProperties { Both, WmNameOnly, NetWmNameOnly };

// A plain top-level window (child of the first screen's root) titled `title`.
xcb_window_t CreateTitledWindow(xcb_connection_t* connection, std::string_view title,
                                TitleProperties properties = TitleProperties::Both);

// Sets one text property (8-bit, UTF8_STRING for _NET_WM_NAME, STRING else).
void SetTitleProperty(xcb_connection_t* connection, xcb_window_t window, std::string_view property,
                      std::string_view text);

} // namespace zorbex::testing
