#include "app/tests/titled_window.h"

#include "app/x11/atoms.h"

namespace zorbex::testing {

void SetTitleProperty(xcb_connection_t* connection, xcb_window_t window, std::string_view property,
                      std::string_view text)
{
    // Only _NET_WM_NAME is typed UTF8_STRING; every other property, WM_NAME here, is written as
    // STRING.
    const bool net = property == "_NET_WM_NAME";
    const xcb_atom_t type = net ? x11::InternAtom(connection, "UTF8_STRING") : xcb_atom_t{XCB_ATOM_STRING};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window,
                        x11::InternAtom(connection, property), type, 8,
                        static_cast<uint32_t>(text.size()), text.data());
}

xcb_window_t CreateTitledWindow(xcb_connection_t* connection, std::string_view title,
                                TitleProperties properties)
{
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 200, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    // Both sets the two properties; each "Only" value skips the other one.
    if (properties != TitleProperties::NetWmNameOnly)
        SetTitleProperty(connection, window, "WM_NAME", title);
    if (properties != TitleProperties::WmNameOnly)
        SetTitleProperty(connection, window, "_NET_WM_NAME", title);
    xcb_flush(connection);
    return window;
}

} // namespace zorbex::testing
