#pragma once

namespace zorbex {

// The title search needs an X server. Under a Wayland session the program
// therefore runs through XWayland, unless the user chose a toolkit platform
// or there is no X display to use. Each argument is an environment value or
// nullptr when unset.
bool ShouldUseXWayland(const char* waylandDisplay, const char* x11Display,
                       const char* chosenPlatform);

// Applies that choice to this process; call before the application object exists.
void PreferXWaylandUnderWayland();

} // namespace zorbex
