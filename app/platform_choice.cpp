#include "app/platform_choice.h"

#include <cstdlib>

namespace zorbex {
namespace {

bool IsSet(const char* value)
{
    return value != nullptr && *value != '\0';
}

} // namespace

bool ShouldUseXWayland(const char* waylandDisplay, const char* x11Display,
                       const char* chosenPlatform)
{
    return IsSet(waylandDisplay) && IsSet(x11Display) && !IsSet(chosenPlatform);
}

void PreferXWaylandUnderWayland()
{
    if (ShouldUseXWayland(std::getenv("WAYLAND_DISPLAY"), std::getenv("DISPLAY"),
                          std::getenv("QT_QPA_PLATFORM")))
        setenv("QT_QPA_PLATFORM", "xcb", 1);
}

} // namespace zorbex
