#pragma once

#include <functional>
#include <string_view>

class QWindow;

namespace zorbex {

// How one copy of the program recognises another on the desktop, and hands
// over to it: by a name on the session bus, or by the application title on
// X11, whose implementation the comments below describe.
class SingleInstance {
public:
    virtual ~SingleInstance() = default;

    // Looks at every top-level window of the desktop, of any program, for one
    // titled exactly `applicationTitle`. When there is one, asks its owner to restore and
    // raise itself, and returns true. (On the bus: asks the owner of the
    // application id, which this start becomes when there is none.)
    virtual bool HandOverToRunningCopy(std::string_view applicationTitle) = 0;

    // Gives this process a never-shown window titled `applicationTitle`, so that later
    // starts find it; `bringForward` runs each time one of them hands over.
    // (On the bus: the name is already this start's; only `bringForward` is kept.)
    virtual void ClaimApplicationTitle(std::string_view applicationTitle, std::function<void()> bringForward) = 0;

    // Shows `window`, a shown top-level window of this program, on the virtual
    // desktop the user is looking at and activates it, as a task bar does:
    // the toolkit asks for activation only once its window is mapped, and a
    // window on another virtual desktop stays unmapped. False when this
    // desktop takes no such request; the toolkit's own activation then serves.
    virtual bool ActivateOnCurrentDesktop(QWindow& window) = 0;
};

} // namespace zorbex
