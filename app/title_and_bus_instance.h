#pragma once

#include <memory>

#include "app/single_instance.h"

namespace zorbex {

// Single instance on an X11 display with a session bus. The bus decides
// between starts that reach it; the application title, claimed by every copy
// on X11 whether it has a bus or not, is the key that starts without the bus
// (sudo, ssh -X, launchers that drop the variable) find a copy by, and by
// which a start on the bus finds a copy that was started without it.
class TitleAndBusInstance final : public SingleInstance {
public:
    TitleAndBusInstance(std::unique_ptr<SingleInstance> bus, std::unique_ptr<SingleInstance> title);

    bool HandOverToRunningCopy(std::string_view applicationTitle) override;
    void ClaimApplicationTitle(std::string_view applicationTitle, std::function<void()> bringForward) override;
    bool ActivateOnCurrentDesktop(QWindow& window) override;

private:
    std::unique_ptr<SingleInstance> bus_;
    std::unique_ptr<SingleInstance> title_;
};

} // namespace zorbex
