#include "app/x11/ewmh_activation.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/x11/atoms.h"
#include "app/x11/client_message.h"
#include "app/x11/server_time.h"
#include "app/x11/xcb_reply.h"

namespace zorbex::x11 {
namespace {

// Requests that say they come from a pager are obeyed without the window
// manager's focus-stealing rules: starting the program again is the user's
// explicit wish to see it, like a click on its task-bar entry.
constexpr uint32_t kSourcePager = 2;
// _NET_WM_DESKTOP of a window shown on every desktop.
constexpr uint32_t kAllDesktops = 0xFFFFFFFF;
// Window managers that list _NET_ACTIVE_WINDOW as supported and ignore it,
// and ignore XRaiseWindow and XSetInputFocus too, as measured (weston 10).
constexpr std::array<std::string_view, 1> kActivationIgnoredBy = {"Weston WM"};

std::vector<uint32_t> Cardinals(xcb_connection_t* connection, xcb_window_t window,
                                xcb_atom_t property, xcb_atom_t type)
{
    const auto cookie = xcb_get_property(connection, 0, window, property, type, 0, 1024);
    const auto reply = TakeReply<xcb_get_property_reply_t>(connection, xcb_get_property_reply, cookie);
    if (!reply || reply->type != type || reply->format != 32)
        return {};
    const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    const auto count = static_cast<std::size_t>(xcb_get_property_value_length(reply.get())) / 4;
    return {values, values + count};
}

std::optional<uint32_t> Cardinal(xcb_connection_t* connection, xcb_window_t window,
                                 xcb_atom_t property, xcb_atom_t type = XCB_ATOM_CARDINAL)
{
    const auto values = Cardinals(connection, window, property, type);
    if (values.empty())
        return std::nullopt;
    return values.front();
}

std::optional<xcb_window_t> RootOf(xcb_connection_t* connection, xcb_window_t window)
{
    const auto reply = TakeReply<xcb_get_geometry_reply_t>(
        connection, xcb_get_geometry_reply, xcb_get_geometry(connection, window));
    if (!reply)
        return std::nullopt;
    return reply->root;
}

// The check window of a running EWMH window manager: the root names a window
// that names itself (a stale name left by a window manager that has ended does not).
std::optional<xcb_window_t> EwmhCheckWindow(xcb_connection_t* connection, xcb_window_t root)
{
    const xcb_atom_t check = InternAtom(connection, "_NET_SUPPORTING_WM_CHECK");
    const auto checkWindow = Cardinal(connection, root, check, XCB_ATOM_WINDOW);
    if (!checkWindow || Cardinal(connection, *checkWindow, check, XCB_ATOM_WINDOW) != checkWindow)
        return std::nullopt;
    return checkWindow;
}

// The window manager's name, from its check window; at most 256 bytes are read.
std::string WindowManagerName(xcb_connection_t* connection, xcb_window_t checkWindow)
{
    const xcb_atom_t utf8 = InternAtom(connection, "UTF8_STRING");
    const auto cookie = xcb_get_property(connection, 0, checkWindow, InternAtom(connection, "_NET_WM_NAME"),
                                         utf8, 0, 64);
    const auto reply = TakeReply<xcb_get_property_reply_t>(connection, xcb_get_property_reply, cookie);
    if (!reply || reply->type != utf8 || reply->format != 8)
        return {};
    const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply.get()));
    return {bytes, static_cast<std::size_t>(xcb_get_property_value_length(reply.get()))};
}

bool IgnoresActivation(std::string_view windowManager)
{
    return std::find(kActivationIgnoredBy.begin(), kActivationIgnoredBy.end(), windowManager)
        != kActivationIgnoredBy.end();
}

bool Supports(std::span<const uint32_t> supported, xcb_atom_t atom)
{
    return std::find(supported.begin(), supported.end(), atom) != supported.end();
}

void SendToRoot(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window,
                xcb_atom_t type, std::array<uint32_t, 3> data)
{
    const xcb_client_message_event_t message = MakeClientMessage(window, type, data);
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
}

} // namespace

bool ActivateOnCurrentDesktop(xcb_connection_t* connection, xcb_window_t window, std::string_view startupId)
{
    const auto root = RootOf(connection, window);
    const auto checkWindow = root ? EwmhCheckWindow(connection, *root) : std::nullopt;
    if (!checkWindow)
        return false;
    if (!startupId.empty())
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, InternAtom(connection, "_NET_STARTUP_ID"),
                            InternAtom(connection, "UTF8_STRING"), 8, static_cast<uint32_t>(startupId.size()),
                            startupId.data());
    if (IgnoresActivation(WindowManagerName(connection, *checkWindow))) {
        // Such a window manager shows a window mapped again as a new one: on
        // top, where it was.
        xcb_unmap_window(connection, window);
        xcb_map_window(connection, window);
        xcb_flush(connection);
        return true;
    }
    const auto supported = Cardinals(connection, *root, InternAtom(connection, "_NET_SUPPORTED"),
                                     XCB_ATOM_ATOM);
    const xcb_atom_t activeWindow = InternAtom(connection, "_NET_ACTIVE_WINDOW");
    if (!Supports(supported, activeWindow))
        return false;

    const xcb_atom_t wmDesktop = InternAtom(connection, "_NET_WM_DESKTOP");
    const auto shown = Cardinal(connection, *root, InternAtom(connection, "_NET_CURRENT_DESKTOP"));
    const auto ownDesktop = Cardinal(connection, window, wmDesktop);
    if (Supports(supported, wmDesktop) && shown && ownDesktop && *ownDesktop != kAllDesktops
        && *ownDesktop != *shown)
        SendToRoot(connection, *root, window, wmDesktop, {*shown, kSourcePager, 0});

    SendToRoot(connection, *root, window, activeWindow,
               {kSourcePager, CurrentServerTime(), XCB_WINDOW_NONE});
    xcb_flush(connection);
    return true;
}

} // namespace zorbex::x11
