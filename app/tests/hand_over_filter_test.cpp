/*
 * Tests the X11 hand-over check and filter with client messages built by hand. IsHandOverRequest
 * accepts only a format-32 client message of the expected type sent to the title window.
 * HandOverFilter calls its callback and consumes the event on each such request, and passes every
 * other event on. An exception from the callback does not leave nativeEventFilter.
 */
#include <cstring>
#include <ostream>
#include <stdexcept>

#include <gtest/gtest.h>
#include <QByteArray>

#include "app/x11/hand_over_filter.h"
#include "app/x11/hand_over_message.h"

namespace zorbex::x11 {
namespace {

// Arbitrary window id and atom; the tests only need values that match or differ by one.
constexpr xcb_window_t kTitleWindow = 0x2a00003;
constexpr xcb_atom_t kMessageType = 321;
const QByteArray kXcbEventType = "xcb_generic_event_t";

xcb_client_message_event_t ClientMessage(xcb_window_t window, xcb_atom_t type, uint8_t format = 32)
{
    xcb_client_message_event_t message;
    // Zeroed first so that the unset fields, including the data words, hold no leftovers.
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = format;
    message.window = window;
    message.type = type;
    return message;
}

const xcb_generic_event_t& asEvent(const xcb_client_message_event_t& message)
{
    // Reads the client message as the generic event the filter receives.
    return reinterpret_cast<const xcb_generic_event_t&>(message);
}

struct MessageCase {
    const char* name;
    xcb_client_message_event_t message;
    xcb_atom_t expectedType;
    bool isRequest;
};

// Rows show their names in test listings.
void PrintTo(const MessageCase& row, std::ostream* out)
{
    *out << row.name;
}


xcb_client_message_event_t WithResponseType(xcb_client_message_event_t message, uint8_t type)
{
    message.response_type = type;
    return message;
}

class HandOverMessageTest : public ::testing::TestWithParam<MessageCase> {};

TEST_P(HandOverMessageTest, RecognisesOnlyTheRequestToTheTitleWindow)
{
    const MessageCase& row = GetParam();
    EXPECT_EQ(IsHandOverRequest(asEvent(row.message), kTitleWindow, row.expectedType), row.isRequest);
}

// RequestSentByAClient sets the high bit (0x80) that marks an event delivered through SendEvent,
// and the check still accepts it. NoAtomYet shows that an expected type of XCB_ATOM_NONE matches
// nothing, even a message whose type is none.
INSTANTIATE_TEST_SUITE_P(
    Messages, HandOverMessageTest,
    ::testing::Values(
        MessageCase{"Request", ClientMessage(kTitleWindow, kMessageType), kMessageType, true},
        MessageCase{"RequestSentByAClient",
                    WithResponseType(ClientMessage(kTitleWindow, kMessageType), XCB_CLIENT_MESSAGE | 0x80),
                    kMessageType, true},
        MessageCase{"OtherWindow", ClientMessage(kTitleWindow + 1, kMessageType), kMessageType, false},
        MessageCase{"OtherMessageType", ClientMessage(kTitleWindow, kMessageType + 1), kMessageType, false},
        MessageCase{"EightBitFormat", ClientMessage(kTitleWindow, kMessageType, 8), kMessageType, false},
        MessageCase{"NotAClientMessage",
                    WithResponseType(ClientMessage(kTitleWindow, kMessageType), XCB_PROPERTY_NOTIFY),
                    kMessageType, false},
        MessageCase{"NoAtomYet", ClientMessage(kTitleWindow, XCB_ATOM_NONE), XCB_ATOM_NONE, false}),
    [](const ::testing::TestParamInfo<MessageCase>& info) { return std::string(info.param.name); });

TEST(HandOverFilterTest, BringsForwardOnRequestAndConsumesIt)
{
    int calls = 0;
    HandOverFilter filter(kTitleWindow, kMessageType, [&calls] { ++calls; });
    auto request = ClientMessage(kTitleWindow, kMessageType);
    // True means the event is consumed, so it goes no further in Qt's event handling.
    EXPECT_TRUE(filter.nativeEventFilter(kXcbEventType, &request, nullptr));
    EXPECT_TRUE(filter.nativeEventFilter(kXcbEventType, &request, nullptr));
    EXPECT_EQ(calls, 2) << "every later start brings the window forward again";
}

TEST(HandOverFilterTest, PassesOtherEventsOnUntouched)
{
    int calls = 0;
    HandOverFilter filter(kTitleWindow, kMessageType, [&calls] { ++calls; });
    auto otherWindow = ClientMessage(kTitleWindow + 1, kMessageType);
    auto request = ClientMessage(kTitleWindow, kMessageType);
    EXPECT_FALSE(filter.nativeEventFilter(kXcbEventType, &otherWindow, nullptr));
    // An event tagged with another event type name is ignored even when its bytes form a valid
    // request.
    EXPECT_FALSE(filter.nativeEventFilter("windows_generic_MSG", &request, nullptr));
    // A null message pointer is passed on rather than read.
    EXPECT_FALSE(filter.nativeEventFilter(kXcbEventType, nullptr, nullptr));
    EXPECT_EQ(calls, 0);
}

TEST(HandOverFilterTest, ErrorWhileBringingForwardStaysInsideTheFilter)
{
    HandOverFilter filter(kTitleWindow, kMessageType, [] { throw std::runtime_error("no window"); });
    auto request = ClientMessage(kTitleWindow, kMessageType);
    bool consumed = false;
    // The callback's exception is caught inside the filter, and the request still counts as
    // consumed.
    EXPECT_NO_THROW(consumed = filter.nativeEventFilter(kXcbEventType, &request, nullptr));
    EXPECT_TRUE(consumed);
}

} // namespace
} // namespace zorbex::x11
