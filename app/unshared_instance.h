#pragma once

#include "app/single_instance.h"

namespace zorbex {

// For a desktop without a title search: every start runs on its own.
class UnsharedInstance final : public SingleInstance {
public:
    bool handOverToRunningCopy(std::string_view) override { return false; }
    void claimTitle(std::string_view, std::function<void()>) override {}
};

} // namespace zorbex
