#include "app/title_and_bus_instance.h"

#include <utility>

namespace zorbex {

TitleAndBusInstance::TitleAndBusInstance(std::unique_ptr<SingleInstance> bus, std::unique_ptr<SingleInstance> title)
    : bus_(std::move(bus)), title_(std::move(title))
{
}

bool TitleAndBusInstance::HandOverToRunningCopy(std::string_view applicationTitle)
{
    if (bus_->HandOverToRunningCopy(applicationTitle))
        return true;
    // No copy on the bus answered: a copy started without the bus (which
    // owns no name there) is known by its title alone.
    return title_->HandOverToRunningCopy(applicationTitle);
}

void TitleAndBusInstance::ClaimApplicationTitle(std::string_view applicationTitle, std::function<void()> bringForward)
{
    bus_->ClaimApplicationTitle(applicationTitle, bringForward);
    title_->ClaimApplicationTitle(applicationTitle, std::move(bringForward));
}

// The bus's activation also serves a hand-over through the title: on X11 it
// asks the window manager, with the token of a bus start when there is one.
bool TitleAndBusInstance::ActivateOnCurrentDesktop(QWindow& window)
{
    return bus_->ActivateOnCurrentDesktop(window);
}

} // namespace zorbex
