/*
 * Finds top-level windows and matches their titles with few round trips: ListTopLevelWindows sends
 * a tree query and, when the atom exists, a _NET_CLIENT_LIST read for every root before collecting
 * any reply, and FindWindowByTitle likewise sends two title reads per window before taking them.
 * CompareTitle judges each reply, and a window whose _NET_WM_NAME is absent falls back to WM_NAME.
 * Atoms are looked up with ExistingAtom, so a search creates none.
 */
#include "app/x11/window_search.h"

#include <cstring>
#include <unordered_set>

#include "app/x11/atoms.h"
#include "app/x11/xcb_reply.h"

namespace zorbex::x11 {
namespace {

// Large enough for any client list a desktop has (in 32-bit units).
constexpr uint32_t kMaxClientListLength = 1u << 16;

// Absent lets the caller fall back to the other title property; Different ends the fallback for
// that window.
enum class TitleMatch { Absent, Equal, Different };

// A title property was asked for with room for one byte more than `title`,
// so a longer title shows either more bytes or bytes left over.
TitleMatch CompareTitle(const xcb_get_property_reply_t* reply, std::string_view title)
{
    if (!reply || reply->type == XCB_ATOM_NONE)
        return TitleMatch::Absent;
    // A nonzero bytes_after means the value was longer than the read: for a 5-byte title 2 units
    // (8 bytes) are read, so a 9-byte title leaves 1 byte after.
    if (reply->format != 8 || reply->bytes_after != 0)
        return TitleMatch::Different;
    const int length = xcb_get_property_value_length(reply);
    if (length < 0 || static_cast<size_t>(length) != title.size())
        return TitleMatch::Different;
    const void* value = xcb_get_property_value(reply);
    return std::memcmp(value, title.data(), title.size()) == 0 ? TitleMatch::Equal
                                                               : TitleMatch::Different;
}

// One window's two pending title reads, kept together so their replies can be matched back to it.
struct TitleRequest {
    xcb_window_t window;
    xcb_get_property_cookie_t netWmName;
    xcb_get_property_cookie_t wmName;
};

} // namespace

std::vector<xcb_window_t> ListTopLevelWindows(xcb_connection_t* connection)
{
    const xcb_atom_t clientListAtom = ExistingAtom(connection, "_NET_CLIENT_LIST");

    // Ask for everything first and collect afterwards: one round trip.
    std::vector<xcb_query_tree_cookie_t> trees;
    std::vector<xcb_get_property_cookie_t> clientLists;
    for (auto screen = xcb_setup_roots_iterator(xcb_get_setup(connection)); screen.rem;
         xcb_screen_next(&screen)) {
        const xcb_window_t root = screen.data->root;
        trees.push_back(xcb_query_tree(connection, root));
        // Without the atom no window can carry a client list, so no read is sent for it.
        if (clientListAtom != XCB_ATOM_NONE)
            clientLists.push_back(xcb_get_property(connection, 0, root, clientListAtom,
                                                   XCB_ATOM_WINDOW, 0, kMaxClientListLength));
    }

    std::vector<xcb_window_t> windows;
    std::unordered_set<xcb_window_t> seen;
    // Keeps first-seen order; a client that is both a root child and in a client list is added
    // once.
    const auto add = [&](const xcb_window_t* first, int count) {
        for (int i = 0; i < count; ++i)
            if (seen.insert(first[i]).second)
                windows.push_back(first[i]);
    };
    for (const auto cookie : trees) {
        const auto tree = TakeReply<xcb_query_tree_reply_t>(connection, xcb_query_tree_reply, cookie);
        if (tree)
            add(xcb_query_tree_children(tree.get()), xcb_query_tree_children_length(tree.get()));
    }
    for (const auto cookie : clientLists) {
        const auto list = TakeReply<xcb_get_property_reply_t>(connection, xcb_get_property_reply, cookie);
        // The value length is in bytes, so dividing by 4 gives the number of 32-bit window ids.
        if (list && list->format == 32 && list->type == XCB_ATOM_WINDOW)
            add(static_cast<const xcb_window_t*>(xcb_get_property_value(list.get())),
                xcb_get_property_value_length(list.get()) / 4);
    }
    return windows;
}

std::optional<xcb_window_t> FindWindowByTitle(xcb_connection_t* connection, std::string_view title)
{
    const xcb_atom_t netWmNameAtom = ExistingAtom(connection, "_NET_WM_NAME");
    // title.size() / 4 + 1 units always hold more bytes than the title: a 4-byte title asks for 2
    // units, 8 bytes.
    const auto lengthInUnits = static_cast<uint32_t>(title.size() / 4 + 1);

    std::vector<TitleRequest> requests;
    for (const xcb_window_t window : ListTopLevelWindows(connection)) {
        TitleRequest request{window, {}, {}};
        if (netWmNameAtom != XCB_ATOM_NONE)
            request.netWmName = xcb_get_property(connection, 0, window, netWmNameAtom,
                                                 XCB_GET_PROPERTY_TYPE_ANY, 0, lengthInUnits);
        request.wmName = xcb_get_property(connection, 0, window, XCB_ATOM_WM_NAME,
                                          XCB_GET_PROPERTY_TYPE_ANY, 0, lengthInUnits);
        requests.push_back(request);
    }

    // Every reply is taken, also after a match, so none is left pending.
    std::optional<xcb_window_t> found;
    for (const TitleRequest& request : requests) {
        XcbPtr<xcb_get_property_reply_t> netWmName;
        // Taken only when sent; otherwise netWmName stays null, which CompareTitle reads as Absent
        // so WM_NAME decides.
        if (netWmNameAtom != XCB_ATOM_NONE)
            netWmName = TakeReply<xcb_get_property_reply_t>(connection, xcb_get_property_reply,
                                                            request.netWmName);
        const auto wmName = TakeReply<xcb_get_property_reply_t>(connection, xcb_get_property_reply,
                                                                request.wmName);
        if (found)
            continue;
        TitleMatch match = CompareTitle(netWmName.get(), title);
        if (match == TitleMatch::Absent)
            match = CompareTitle(wmName.get(), title);
        if (match == TitleMatch::Equal)
            found = request.window;
    }
    return found;
}

} // namespace zorbex::x11
