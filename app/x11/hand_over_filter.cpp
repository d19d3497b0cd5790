/*
 * Turns a later start's hand-over client message, seen among Qt's native xcb events, into a call
 * of the stored bringForward callback; each event is checked against the title window and message
 * type given at construction, through IsHandOverRequest.
 */
#include "app/x11/hand_over_filter.h"

#include <utility>

#include <QByteArray>

#include "app/x11/hand_over_message.h"

namespace zorbex::x11 {

HandOverFilter::HandOverFilter(xcb_window_t titleWindow, xcb_atom_t messageType,
                               std::function<void()> bringForward)
    : titleWindow_(titleWindow), messageType_(messageType), bringForward_(std::move(bringForward))
{
}

bool HandOverFilter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    bool handled = false;
    try {
        if (eventType != "xcb_generic_event_t" || message == nullptr)
            return false;
        const auto& event = *static_cast<const xcb_generic_event_t*>(message);
        if (!IsHandOverRequest(event, titleWindow_, messageType_))
            return false;
        // Set before the callback runs, so the request counts as consumed even when bringForward
        // throws.
        handled = true;
        if (bringForward_)
            bringForward_();
    } catch (...) {
        // A window that could not come forward is no reason to end the program.
    }
    return handled;
}

} // namespace zorbex::x11
