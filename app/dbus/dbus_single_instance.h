#pragma once

#include <functional>
#include <memory>

#include <QDBusConnection>
#include <QString>

#include "app/single_instance.h"

class QObject;

namespace zorbex::dbus {

// Single instance on the session bus: the first copy owns the application
// id, the bus's arbiter for starts at the same moment, and later starts ask
// it to come forward through org.freedesktop.Application, passing the token
// their launcher gave them. The application title plays no part here; on
// X11, TitleAndBusInstance claims and searches for it beside the bus.
class DBusSingleInstance final : public SingleInstance {
public:
    // How the window is activated, with the token of the start that asked
    // (empty when it had none), also in XDG_ACTIVATION_TOKEN meanwhile:
    // returns false when the desktop takes no such request.
    using WindowActivation = std::function<bool(QWindow&, const QString& token)>;

    // `launchToken` is the token this start was given (ActivationTokenOfStart),
    // passed on when it hands over. `activateWindow` serves on desktops without
    // an activation of their own (Wayland); the default asks the toolkit, as
    // QWindow::requestActivate does, and without a token asks for attention.
    // `handedOver` runs once this start has handed over, before it ends.
    DBusSingleInstance(QDBusConnection bus, QString launchToken, WindowActivation activateWindow = {},
                       std::function<void()> handedOver = {});
    ~DBusSingleInstance() override;

    bool HandOverToRunningCopy(std::string_view applicationTitle) override;
    void ClaimApplicationTitle(std::string_view applicationTitle, std::function<void()> bringForward) override;
    bool ActivateOnCurrentDesktop(QWindow& window) override;

private:
    enum class Ownership { Owned, OwnedByAnother, Unavailable };
    Ownership RequestApplicationId();
    bool AskOwnerToComeForward();
    void ComeForward(const QString& token);

    QDBusConnection bus_;
    QString launchToken_;
    WindowActivation activateWindow_;
    std::function<void()> handedOver_;
    std::unique_ptr<QObject> exported_;
    std::function<void()> bringForward_;
    QString pendingToken_;
    bool ownsApplicationId_ = false;
};

} // namespace zorbex::dbus
