#pragma once

#include <cstdlib>
#include <memory>

#include <xcb/xcb.h>

namespace zorbex::x11 {

// xcb hands out replies and errors allocated with malloc.
struct FreeWithStdFree {
    void operator()(void* pointer) const { std::free(pointer); }
};

template <typename Reply>
using XcbPtr = std::unique_ptr<Reply, FreeWithStdFree>;

// Waits for a reply; a failed request gives nullptr. The error is collected
// here so that it never reaches the event queue (on Qt's connection it would
// be reported as a warning for a window that merely vanished meanwhile).
template <typename Reply, typename Cookie, typename ReplyFunction>
XcbPtr<Reply> TakeReply(xcb_connection_t* connection, ReplyFunction replyFunction, Cookie cookie)
{
    xcb_generic_error_t* error = nullptr;
    XcbPtr<Reply> reply(replyFunction(connection, cookie, &error));
    std::free(error);
    return reply;
}

} // namespace zorbex::x11
