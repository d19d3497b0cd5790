#pragma once

#include <optional>
#include <string>

namespace zorbex {

// The window's toolkit platform under a Wayland session. The X11 window is
// the default there, through XWayland: every desktop brings it forward on a
// second start without a launcher's token, and it keeps the window manager's
// frame. A user's own choice is kept; when it names a Wayland plugin and an
// X display exists, XWayland is added behind it, so that the program still
// starts where Qt's Wayland plugin is not installed or cannot connect.
// Each argument is an environment value or nullptr when unset; the answer is
// the value QT_QPA_PLATFORM is to get, or nothing to leave it as it is.
std::optional<std::string> PlatformToChoose(const char* waylandDisplay, const char* x11Display,
                                            const char* chosenPlatform);

// Applies that choice to this process; call before the application object exists.
void PreferXWaylandUnderWayland();

} // namespace zorbex
