// Runs on a display of its own (the test command starts Xvfb).

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <ostream>

#include <gtest/gtest.h>

#include "app/tests/titled_window.h"
#include "app/x11/atoms.h"
#include "app/x11/hand_over_message.h"
#include "app/x11/window_search.h"
#include "app/x11/xcb_reply.h"

namespace zorbex::x11 {
namespace {

using testing::TitleProperties;
using testing::CreateTitledWindow;
using testing::SetTitleProperty;

// The title every search looks for. The rows below change it by letter case, blanks, a trailing
// NUL or length to show that only an exact match is found.
constexpr std::string_view kTitle = "ZORBEX Ver1.4a";

// Requests of different clients reach the server in no fixed order: a round
// trip makes sure that everything one connection sent has been carried out.
void sync(xcb_connection_t* connection)
{
    // GetInputFocus is a cheap request that has a reply. Once that reply arrives, the server has
    // handled every earlier request of this connection; XcbPtr frees the reply.
    XcbPtr<xcb_get_input_focus_reply_t>(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// Each test has connections of its own. Its windows are destroyed before the
// next test searches, so that no test sees another's windows.
class DisplayTest : public ::testing::Test {
protected:
    // EXPECT, not ASSERT, so a failed connection is still recorded and gets disconnected in
    // TearDown.
    xcb_connection_t* connect()
    {
        xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
        EXPECT_EQ(xcb_connection_has_error(connection), 0) << "no X display; DISPLAY must be set";
        connections_.push_back(connection);
        return connection;
    }

    // A window of another program, in place when this returns.
    xcb_window_t TitledWindow(xcb_connection_t* owner, std::string_view title,
                              TitleProperties properties = TitleProperties::Both)
    {
        // The sync ensures that the window and its title exist on the server before a different
        // connection searches for them.
        const xcb_window_t window = CreateTitledWindow(owner, title, properties);
        windows_.push_back({owner, window});
        sync(owner);
        return window;
    }

    // Each window is destroyed through its own connection. Syncing every connection before it
    // disconnects ensures the destroys are done before the next test searches.
    void TearDown() override
    {
        for (const auto& [owner, window] : windows_)
            xcb_destroy_window(owner, window);
        for (xcb_connection_t* connection : connections_) {
            sync(connection);
            xcb_disconnect(connection);
        }
    }

    static xcb_window_t RootOf(xcb_connection_t* connection)
    {
        return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    }

private:
    std::vector<xcb_connection_t*> connections_;
    std::vector<std::pair<xcb_connection_t*, xcb_window_t>> windows_;
};

struct TitleCase {
    const char* name;
    std::string title;
    TitleProperties properties;
    bool mapped;
    bool found;
};

// Rows show their names in test listings.
void PrintTo(const TitleCase& row, std::ostream* out)
{
    *out << row.name;
}


// Each row makes one window through its own connection. The search then runs through a second
// connection, as a new start of the program would.
class TitleMatchTest : public DisplayTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(TitleMatchTest, FindsOnlyTheExactTitle)
{
    const TitleCase& row = GetParam();
    xcb_connection_t* owner = connect();
    const xcb_window_t window = TitledWindow(owner, row.title, row.properties);
    if (row.mapped)
        xcb_map_window(owner, window);
    sync(owner);

    const auto found = FindWindowByTitle(connect(), kTitle);
    if (row.found) {
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(*found, window);
    } else {
        EXPECT_FALSE(found.has_value()) << "found 0x" << std::hex << found.value_or(0);
    }
}

// Example: TrailingNul builds its title with std::string(ptr, 15), so the property holds 15 bytes
// against kTitle's 14 and does not match. The unmapped rows show that the search also finds
// windows that are not mapped.
INSTANTIATE_TEST_SUITE_P(
    Titles, TitleMatchTest,
    ::testing::Values(
        TitleCase{"BothPropertiesUnmapped", "ZORBEX Ver1.4a", TitleProperties::Both, false, true},
        TitleCase{"BothPropertiesMapped", "ZORBEX Ver1.4a", TitleProperties::Both, true, true},
        TitleCase{"WmNameOnly", "ZORBEX Ver1.4a", TitleProperties::WmNameOnly, false, true},
        TitleCase{"NetWmNameOnly", "ZORBEX Ver1.4a", TitleProperties::NetWmNameOnly, false, true},
        TitleCase{"MainWindowCaption", " Quillmark  Ver 1.4a", TitleProperties::Both, true, false},
        TitleCase{"OtherLetterCase", "zorbex ver1.4a", TitleProperties::Both, false, false},
        TitleCase{"BlankBeforeVersion", "ZORBEX Ver 1.4a", TitleProperties::Both, false, false},
        TitleCase{"TrailingBlank", "ZORBEX Ver1.4a ", TitleProperties::Both, false, false},
        TitleCase{"TrailingNul", std::string("ZORBEX Ver1.4a\0", 15), TitleProperties::Both, false, false},
        TitleCase{"CutShort", "ZORBEX Ver1.4", TitleProperties::Both, false, false},
        TitleCase{"LongerTitleStartingWithIt", "ZORBEX Ver1.4a - notes.txt", TitleProperties::WmNameOnly,
                  false, false},
        TitleCase{"EmptyTitle", "", TitleProperties::Both, false, false}),
    [](const ::testing::TestParamInfo<TitleCase>& info) { return std::string(info.param.name); });

// When both titles are present, only _NET_WM_NAME counts. The first window's WM_NAME matches, but
// its _NET_WM_NAME does not, so it is not found. The second window is the reverse and is found.
TEST_F(DisplayTest, NetWmNameDecidesWhenTheTwoTitlesDiffer)
{
    xcb_connection_t* owner = connect();
    const xcb_window_t oldNameMatches = TitledWindow(owner, "Something else");
    SetTitleProperty(owner, oldNameMatches, "WM_NAME", kTitle);
    sync(owner);
    EXPECT_FALSE(FindWindowByTitle(connect(), kTitle).has_value());

    const xcb_window_t newNameMatches = TitledWindow(owner, kTitle);
    SetTitleProperty(owner, newNameMatches, "WM_NAME", "Something else");
    sync(owner);
    EXPECT_EQ(FindWindowByTitle(connect(), kTitle), newNameMatches);
}

// Reparented, the titled window is no longer a child of the root, and no client list names it, so
// the search misses it.
TEST_F(DisplayTest, ChildWindowIsNoTopLevelWindow)
{
    xcb_connection_t* owner = connect();
    const xcb_window_t parent = TitledWindow(owner, "Container");
    const xcb_window_t child = TitledWindow(owner, kTitle);
    xcb_reparent_window(owner, child, parent, 0, 0);
    sync(owner);
    EXPECT_FALSE(FindWindowByTitle(connect(), kTitle).has_value());
}

// A window manager puts each client into a frame of its own and lists the
// clients on the root; the frame has no title or another one.
TEST_F(DisplayTest, FramedClientIsFoundThroughTheClientList)
{
    // This connection plays the window manager: it reparents the client into a frame and publishes
    // _NET_CLIENT_LIST on the root.
    xcb_connection_t* manager = connect();
    const xcb_window_t frame = TitledWindow(manager, "frame");
    const xcb_window_t client = TitledWindow(manager, kTitle);
    xcb_reparent_window(manager, client, frame, 4, 20);
    sync(manager);

    xcb_connection_t* searcher = connect();
    EXPECT_FALSE(FindWindowByTitle(searcher, kTitle).has_value()) << "not listed yet";

    const xcb_atom_t clientList = InternAtom(manager, "_NET_CLIENT_LIST");
    const xcb_window_t listed[] = {frame, client};
    // Format 32 with 2 elements. The list names the frame as well, which is also a child of the
    // root.
    xcb_change_property(manager, XCB_PROP_MODE_REPLACE, RootOf(manager), clientList, XCB_ATOM_WINDOW,
                        32, 2, listed);
    sync(manager);
    EXPECT_EQ(FindWindowByTitle(searcher, kTitle), client);

    const auto windows = ListTopLevelWindows(searcher);
    // The frame is both a child of the root and a listed client, yet ListTopLevelWindows must
    // return it only once.
    EXPECT_EQ(std::count(windows.begin(), windows.end(), frame), 1) << "each window once";

    // Deleted because the root is shared, so later tests would otherwise see a list naming
    // destroyed windows.
    xcb_delete_property(manager, RootOf(manager), clientList);
    sync(manager);
}

// 301 windows in all, with the titled one placed between 150 windows before it and 150 decoys
// after it. The decoys include a partial title and a caption that differ from kTitle.
TEST_F(DisplayTest, FindsTheTitledWindowAmongMany)
{
    xcb_connection_t* owner = connect();
    for (int i = 0; i < 150; ++i)
        TitledWindow(owner, "window " + std::to_string(i));
    const xcb_window_t titled = TitledWindow(owner, kTitle);
    for (int i = 0; i < 150; ++i)
        TitledWindow(owner, i % 2 ? "ZORBEX" : " Quillmark  Ver 1.4a");
    sync(owner);
    EXPECT_EQ(FindWindowByTitle(connect(), kTitle), titled);
}

TEST_F(DisplayTest, HandOverRequestReachesTheWindowsOwner)
{
    xcb_connection_t* owner = connect();
    const xcb_window_t titleWindow = TitledWindow(owner, kTitle);
    // Atoms are shared by the whole server, so newStart interning the same name below gets the
    // same value.
    const xcb_atom_t messageType = InternAtom(owner, kHandOverMessageName);
    sync(owner);

    xcb_connection_t* newStart = connect();
    const auto found = FindWindowByTitle(newStart, kTitle);
    ASSERT_TRUE(found.has_value());
    EXPECT_TRUE(SendHandOverRequest(newStart, *found, InternAtom(newStart, kHandOverMessageName)));

    // The windows select no events, so a client message sent to one is delivered to the connection
    // that created it, which is owner.
    XcbPtr<xcb_generic_event_t> event(xcb_wait_for_event(owner));
    ASSERT_NE(event, nullptr);
    EXPECT_TRUE(IsHandOverRequest(*event, titleWindow, messageType));
    // The same event checked against a different window id is rejected.
    EXPECT_FALSE(IsHandOverRequest(*event, titleWindow + 1, messageType));
}

TEST_F(DisplayTest, HandOverRequestToAWindowThatIsGoneFails)
{
    xcb_connection_t* owner = connect();
    const xcb_window_t closedCopy = TitledWindow(owner, kTitle);
    xcb_destroy_window(owner, closedCopy);
    sync(owner);

    xcb_connection_t* newStart = connect();
    EXPECT_FALSE(SendHandOverRequest(newStart, closedCopy, InternAtom(newStart, kHandOverMessageName)));
    // The error was taken with the request; none is left for the event loop.
    EXPECT_EQ(XcbPtr<xcb_generic_event_t>(xcb_poll_for_event(newStart)), nullptr);
}

} // namespace
} // namespace zorbex::x11
