/*
 * Decides what QT_QPA_PLATFORM should hold and sets it before the toolkit starts. Without an X
 * display nothing changes. Without a user choice, xcb is picked only when Wayland is also present.
 * A user list that names a Wayland plugin but not xcb gets ";xcb" appended; any other choice is
 * left alone.
 */
#include "app/platform_choice.h"

#include <cstdlib>
#include <string_view>

namespace zorbex {
namespace {

bool IsSet(const char* value)
{
    return value != nullptr && *value != '\0';
}

// The names of a platform list such as "wayland;xcb", which Qt tries in turn.
bool ListNames(std::string_view list, bool (*matches)(std::string_view))
{
    // Example "wayland;xcb": checks "wayland", drops "wayland;", then checks "xcb". A trailing ';'
    // leaves an empty list and ends the loop.
    while (!list.empty()) {
        const auto end = list.find(';');
        if (matches(list.substr(0, end)))
            return true;
        if (end == std::string_view::npos)
            break;
        list.remove_prefix(end + 1);
    }
    return false;
}

bool IsWaylandPlugin(std::string_view name)
{
    // Prefix match, so variants such as "wayland-egl" count as Wayland too.
    return name.starts_with("wayland");
}

bool IsX11Plugin(std::string_view name)
{
    return name == "xcb";
}

} // namespace

std::optional<std::string> PlatformToChoose(const char* waylandDisplay, const char* x11Display,
                                            const char* chosenPlatform)
{
    if (!IsSet(x11Display))
        return std::nullopt;
    if (!IsSet(chosenPlatform))
        return IsSet(waylandDisplay) ? std::optional<std::string>("xcb") : std::nullopt;
    if (ListNames(chosenPlatform, IsWaylandPlugin) && !ListNames(chosenPlatform, IsX11Plugin))
        return std::string(chosenPlatform) + ";xcb";
    return std::nullopt;
}

void PreferXWaylandUnderWayland()
{
    if (const auto platform = PlatformToChoose(std::getenv("WAYLAND_DISPLAY"), std::getenv("DISPLAY"),
                                               std::getenv("QT_QPA_PLATFORM")))
        setenv("QT_QPA_PLATFORM", platform->c_str(), 1);
}

} // namespace zorbex
