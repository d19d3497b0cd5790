#pragma once

#include <xcb/xcb.h>

namespace zorbex::x11 {

// The X server's time now, for requests that must say when the user asked for
// them. Learned from the time stamp of a property change on a window of a
// short connection of its own, so that no event is taken from the toolkit's
// connection. The display is the default one ($DISPLAY), which the toolkit
// uses as well since the program passes it no options. XCB_CURRENT_TIME when
// the display cannot be reached.
xcb_timestamp_t CurrentServerTime();

} // namespace zorbex::x11
