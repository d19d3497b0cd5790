/*
 * Maps atom names to atoms with one intern round trip each. InternAtom creates the atom if the
 * server lacks it; ExistingAtom does not, and then gets XCB_ATOM_NONE. A missing reply also yields
 * XCB_ATOM_NONE.
 */
#include "app/x11/atoms.h"

#include "app/x11/xcb_reply.h"

namespace zorbex::x11 {
namespace {

xcb_atom_t AtomOf(xcb_connection_t* connection, std::string_view name, bool onlyIfExists)
{
    const auto cookie = xcb_intern_atom(connection, static_cast<uint8_t>(onlyIfExists),
                                        static_cast<uint16_t>(name.size()), name.data());
    const auto reply = TakeReply<xcb_intern_atom_reply_t>(connection, xcb_intern_atom_reply, cookie);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

} // namespace

xcb_atom_t ExistingAtom(xcb_connection_t* connection, std::string_view name)
{
    return AtomOf(connection, name, true);
}

xcb_atom_t InternAtom(xcb_connection_t* connection, std::string_view name)
{
    return AtomOf(connection, name, false);
}

} // namespace zorbex::x11
