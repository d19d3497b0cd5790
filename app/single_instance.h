#pragma once

#include <functional>
#include <string_view>

namespace zorbex {

// How one copy of the program recognises another on the desktop by the
// application title, and hands over to it. Each desktop system has its own.
class SingleInstance {
public:
    virtual ~SingleInstance() = default;

    // Looks at every top-level window of the desktop, of any program, for one
    // titled exactly `applicationTitle`. When there is one, asks its owner to restore and
    // raise itself, and returns true.
    virtual bool HandOverToRunningCopy(std::string_view applicationTitle) = 0;

    // Gives this process a never-shown window titled `applicationTitle`, so that later
    // starts find it; `bringForward` runs each time one of them hands over.
    virtual void ClaimApplicationTitle(std::string_view applicationTitle, std::function<void()> bringForward) = 0;
};

} // namespace zorbex
