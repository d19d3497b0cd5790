#pragma once

#include <string_view>

#include <xcb/xcb.h>

namespace zorbex::x11 {

// The atom of `name`, or XCB_ATOM_NONE when no client has created it yet
// (then no window can carry a property of that name).
xcb_atom_t ExistingAtom(xcb_connection_t* connection, std::string_view name);

// The atom of `name`, created when needed.
xcb_atom_t InternAtom(xcb_connection_t* connection, std::string_view name);

} // namespace zorbex::x11
