#include "app/platform_choice.h"

#include <cstdlib>

namespace zorbex {
namespace {

bool isSet(const char* value)
{
    return value != nullptr && *value != '\0';
}

} // namespace

bool shouldUseXWayland(const char* waylandDisplay, const char* x11Display,
                       const char* chosenPlatform)
{
    return isSet(waylandDisplay) && isSet(x11Display) && !isSet(chosenPlatform);
}

void preferXWaylandUnderWayland()
{
    if (shouldUseXWayland(std::getenv("WAYLAND_DISPLAY"), std::getenv("DISPLAY"),
                          std::getenv("QT_QPA_PLATFORM")))
        setenv("QT_QPA_PLATFORM", "xcb", 1);
}

} // namespace zorbex
