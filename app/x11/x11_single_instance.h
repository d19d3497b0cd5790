#pragma once

#include <memory>
#include <string>

#include <xcb/xcb.h>

#include "app/single_instance.h"

class QWindow;

namespace zorbex::x11 {

class HandOverFilter;

// Single instance on an X11 display, on the toolkit's own connection: the
// title is carried by a top-level window that is never mapped, so a window
// manager neither frames nor lists it and it stays a child of the root.
class X11SingleInstance final : public SingleInstance {
public:
    // `startupId` is this start's X11 startup notification id, completed when
    // it hands over; empty when it has none.
    X11SingleInstance(xcb_connection_t* connection, std::string startupId);
    ~X11SingleInstance() override;

    bool HandOverToRunningCopy(std::string_view applicationTitle) override;
    void ClaimApplicationTitle(std::string_view applicationTitle, std::function<void()> bringForward) override;
    bool ActivateOnCurrentDesktop(QWindow& window) override;

private:
    xcb_connection_t* connection_;
    std::string startupId_;
    std::unique_ptr<QWindow> titleWindow_;
    std::unique_ptr<HandOverFilter> filter_;
};

} // namespace zorbex::x11
