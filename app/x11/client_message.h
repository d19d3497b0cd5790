#pragma once

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace zorbex {

// A 32-bit-format client message about `window`. It is zeroed whole because
// xcb_send_event copies exactly 32 bytes from the pointer it is given.
inline xcb_client_message_event_t MakeClientMessage(xcb_window_t window, xcb_atom_t type,
                                                    std::array<uint32_t, 3> data = {})
{
    xcb_client_message_event_t message;
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    std::copy(data.begin(), data.end(), message.data.data32);
    return message;
}

} // namespace zorbex
