// Runs on a display of its own (the test command starts Xvfb).

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/tests/titled_window.h"
#include "app/x11/atoms.h"
#include "app/x11/hand_over_message.h"
#include "app/x11/window_search.h"
#include "app/x11/xcb_reply.h"

namespace zorbex::x11 {
namespace {

using testing::TitleProperties;
using testing::createTitledWindow;
using testing::setTitleProperty;

constexpr std::string_view kTitle = "ZORBEX Ver1.4a";

// Each test has connections of its own; their windows go with them.
class DisplayTest : public ::testing::Test {
protected:
    xcb_connection_t* connect()
    {
        xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
        EXPECT_EQ(xcb_connection_has_error(connection), 0) << "no X display; DISPLAY must be set";
        connections_.push_back(connection);
        return connection;
    }

    void TearDown() override
    {
        for (xcb_connection_t* connection : connections_)
            xcb_disconnect(connection);
    }

    static xcb_window_t rootOf(xcb_connection_t* connection)
    {
        return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    }

private:
    std::vector<xcb_connection_t*> connections_;
};

struct TitleCase {
    const char* name;
    std::string title;
    TitleProperties properties;
    bool mapped;
    bool found;
};

class TitleMatchTest : public DisplayTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(TitleMatchTest, FindsOnlyTheExactTitle)
{
    const TitleCase& row = GetParam();
    xcb_connection_t* owner = connect();
    const xcb_window_t window = createTitledWindow(owner, row.title, row.properties);
    if (row.mapped)
        xcb_map_window(owner, window);
    xcb_flush(owner);

    const auto found = findWindowByTitle(connect(), kTitle);
    if (row.found) {
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(*found, window);
    } else {
        EXPECT_FALSE(found.has_value()) << "found 0x" << std::hex << found.value_or(0);
    }
}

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

TEST_F(DisplayTest, NetWmNameDecidesWhenTheTwoTitlesDiffer)
{
    xcb_connection_t* owner = connect();
    const xcb_window_t oldNameMatches = createTitledWindow(owner, "Something else");
    setTitleProperty(owner, oldNameMatches, "WM_NAME", kTitle);
    xcb_flush(owner);
    EXPECT_FALSE(findWindowByTitle(connect(), kTitle).has_value());

    const xcb_window_t newNameMatches = createTitledWindow(owner, kTitle);
    setTitleProperty(owner, newNameMatches, "WM_NAME", "Something else");
    xcb_flush(owner);
    EXPECT_EQ(findWindowByTitle(connect(), kTitle), newNameMatches);
}

TEST_F(DisplayTest, ChildWindowIsNoTopLevelWindow)
{
    xcb_connection_t* owner = connect();
    const xcb_window_t parent = createTitledWindow(owner, "Container");
    const xcb_window_t child = createTitledWindow(owner, kTitle);
    xcb_reparent_window(owner, child, parent, 0, 0);
    xcb_flush(owner);
    EXPECT_FALSE(findWindowByTitle(connect(), kTitle).has_value());
}

// A window manager puts each client into a frame of its own and lists the
// clients on the root; the frame has no title or another one.
TEST_F(DisplayTest, FramedClientIsFoundThroughTheClientList)
{
    xcb_connection_t* manager = connect();
    const xcb_window_t frame = createTitledWindow(manager, "frame");
    const xcb_window_t client = createTitledWindow(manager, kTitle);
    xcb_reparent_window(manager, client, frame, 4, 20);
    xcb_flush(manager);

    xcb_connection_t* searcher = connect();
    EXPECT_FALSE(findWindowByTitle(searcher, kTitle).has_value()) << "not listed yet";

    const xcb_atom_t clientList = internAtom(manager, "_NET_CLIENT_LIST");
    const xcb_window_t listed[] = {frame, client};
    xcb_change_property(manager, XCB_PROP_MODE_REPLACE, rootOf(manager), clientList, XCB_ATOM_WINDOW,
                        32, 2, listed);
    xcb_flush(manager);
    EXPECT_EQ(findWindowByTitle(searcher, kTitle), client);

    const auto windows = listTopLevelWindows(searcher);
    EXPECT_EQ(std::count(windows.begin(), windows.end(), frame), 1) << "each window once";

    xcb_delete_property(manager, rootOf(manager), clientList);
    xcb_flush(manager);
}

TEST_F(DisplayTest, FindsTheTitledWindowAmongMany)
{
    xcb_connection_t* owner = connect();
    for (int i = 0; i < 150; ++i)
        createTitledWindow(owner, "window " + std::to_string(i));
    const xcb_window_t titled = createTitledWindow(owner, kTitle);
    for (int i = 0; i < 150; ++i)
        createTitledWindow(owner, i % 2 ? "ZORBEX" : " Quillmark  Ver 1.4a");
    xcb_flush(owner);
    EXPECT_EQ(findWindowByTitle(connect(), kTitle), titled);
}

TEST_F(DisplayTest, HandOverRequestReachesTheWindowsOwner)
{
    xcb_connection_t* owner = connect();
    const xcb_window_t titleWindow = createTitledWindow(owner, kTitle);
    const xcb_atom_t messageType = internAtom(owner, kHandOverMessageName);
    xcb_flush(owner);

    xcb_connection_t* newStart = connect();
    const auto found = findWindowByTitle(newStart, kTitle);
    ASSERT_TRUE(found.has_value());
    sendHandOverRequest(newStart, *found, internAtom(newStart, kHandOverMessageName));

    XcbPtr<xcb_generic_event_t> event(xcb_wait_for_event(owner));
    ASSERT_NE(event, nullptr);
    EXPECT_TRUE(isHandOverRequest(*event, titleWindow, messageType));
    EXPECT_FALSE(isHandOverRequest(*event, titleWindow + 1, messageType));
}

} // namespace
} // namespace zorbex::x11
