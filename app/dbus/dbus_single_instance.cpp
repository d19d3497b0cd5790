#include "app/dbus/dbus_single_instance.h"

#include <cstdio>
#include <utility>

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QObject>
#include <QWindow>

#include "app/dbus/activation_token.h"
#include "app/dbus/application_adaptor.h"
#include "app/dbus/application_id.h"

namespace zorbex::dbus {
namespace {

// A copy that ends between losing the name to it and the call is no running
// copy: then this start tries for the name again.
constexpr int kAttempts = 3;
// The running copy answers from its event loop; a copy that hangs longer than
// this is not waited for, and the start ends all the same.
constexpr int kCallTimeoutMs = 5000;

// The toolkit's own activation. Qt's Wayland plugin (6.4) sends
// xdg_activation_v1.activate with XDG_ACTIVATION_TOKEN when it is set, and
// otherwise asks for a token from a focused window of its own (none when
// the program is in the background, so the compositor may only mark it as
// demanding attention); the xcb plugin ignores the variable and sends
// _NET_ACTIVE_WINDOW; the offscreen plugin only records the active window.
// Without a token a window in the background also asks for attention, the
// most a compositor grants then; Qt 6.4's Wayland plugin sends nothing for
// either (its protocol log stays empty under mutter and kwin).
bool RequestActivate(QWindow& window, const QString& token)
{
    const bool wasActive = window.isActive();
    window.requestActivate();
    if (token.isEmpty() && !wasActive)
        window.alert(0);
    return true;
}

} // namespace

DBusSingleInstance::DBusSingleInstance(QDBusConnection bus, QString launchToken, WindowActivation activateWindow,
                                       std::function<void()> handedOver)
    : bus_(std::move(bus)), launchToken_(std::move(launchToken)),
      activateWindow_(activateWindow ? std::move(activateWindow) : RequestActivate),
      handedOver_(std::move(handedOver))
{
}

DBusSingleInstance::~DBusSingleInstance()
{
    if (ownsApplicationId_)
        bus_.unregisterService(QString::fromLatin1(kApplicationId));
    if (exported_)
        bus_.unregisterObject(QString::fromLatin1(kApplicationObjectPath));
}

bool DBusSingleInstance::HandOverToRunningCopy(std::string_view)
{
    // The object answers before the name is asked for, so that a start that
    // finds the name owned never calls a copy that cannot answer yet.
    exported_ = std::make_unique<QObject>();
    new ApplicationAdaptor(exported_.get(), [this](const QVariantMap& platformData) {
        ComeForward(ActivationTokenOf(platformData));
    });
    if (!bus_.registerObject(QString::fromLatin1(kApplicationObjectPath), exported_.get(),
                             QDBusConnection::ExportAdaptors)) {
        std::fprintf(stderr, "zorbex: cannot answer on the session bus; this start opens its own window\n");
        exported_.reset();
        return false;
    }
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        switch (RequestApplicationId()) {
        case Ownership::Owned:
            ownsApplicationId_ = true;
            return false;
        case Ownership::Unavailable:
            std::fprintf(stderr, "zorbex: the session bus refused the name %s; this start opens its own window\n",
                         kApplicationId);
            return false;
        case Ownership::OwnedByAnother:
            if (AskOwnerToComeForward()) {
                if (handedOver_)
                    handedOver_();
                return true;
            }
            break;
        }
    }
    std::fprintf(stderr, "zorbex: the running copy did not answer; this start opens its own window\n");
    return false;
}

DBusSingleInstance::Ownership DBusSingleInstance::RequestApplicationId()
{
    // Not queued: of two starts at the same moment, the bus gives the name to
    // one and tells the other at once that it is taken.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = bus_.interface()->registerService(
        QString::fromLatin1(kApplicationId), QDBusConnectionInterface::DontQueueService,
        QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid())
        return Ownership::Unavailable;
    return reply.value() == QDBusConnectionInterface::ServiceRegistered ? Ownership::Owned : Ownership::OwnedByAnother;
}

bool DBusSingleInstance::AskOwnerToComeForward()
{
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kApplicationId),
                                                       QString::fromLatin1(kApplicationObjectPath),
                                                       QString::fromLatin1(kApplicationInterface),
                                                       QStringLiteral("Activate"));
    call << PlatformDataWithToken(launchToken_);
    const QDBusMessage reply = bus_.call(call, QDBus::Block, kCallTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

void DBusSingleInstance::ClaimApplicationTitle(std::string_view, std::function<void()> bringForward)
{
    bringForward_ = std::move(bringForward);
}

void DBusSingleInstance::ComeForward(const QString& token)
{
    // Kept for the activation that the bring-forward asks for; a token is
    // for one use, and a call without one leaves none behind.
    pendingToken_ = token;
    if (bringForward_)
        bringForward_();
    pendingToken_.clear();
}

bool DBusSingleInstance::ActivateOnCurrentDesktop(QWindow& window)
{
    const QString token = std::exchange(pendingToken_, QString());
    if (token.isEmpty())
        return activateWindow_(window, token);
    return WithActivationToken(token, [this, &window, &token] { return activateWindow_(window, token); });
}

} // namespace zorbex::dbus
