#pragma once

#include <functional>

#include <QAbstractNativeEventFilter>
#include <xcb/xcb.h>

namespace zorbex::x11 {

// Watches Qt's xcb connection for a later start's request to come forward and
// runs `bringForward` for it. Nothing may escape a native event filter (Qt
// would abort the program), so every error in `bringForward` stops here.
class HandOverFilter final : public QAbstractNativeEventFilter {
public:
    HandOverFilter(xcb_window_t titleWindow, xcb_atom_t messageType,
                   std::function<void()> bringForward);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    xcb_window_t titleWindow_;
    xcb_atom_t messageType_;
    std::function<void()> bringForward_;
};

} // namespace zorbex::x11
