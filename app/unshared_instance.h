#pragma once

#include "app/single_instance.h"

namespace zorbex {

// For a desktop without a search for the application title: every start runs on its own.
class UnsharedInstance final : public SingleInstance {
public:
    bool HandOverToRunningCopy(std::string_view) override { return false; }
    void ClaimApplicationTitle(std::string_view, std::function<void()>) override {}
    bool ActivateOnCurrentDesktop(QWindow&) override { return false; }
};

} // namespace zorbex
