#include "app/single_instance_factory.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include <QDBusConnection>
#include <QGuiApplication>
#include <QWindow>

#include "app/dbus/activation_token.h"
#include "app/dbus/dbus_single_instance.h"
#include "app/title_and_bus_instance.h"
#include "app/unshared_instance.h"
#include "app/x11/ewmh_activation.h"
#include "app/x11/startup_notification.h"
#include "app/x11/x11_single_instance.h"

namespace zorbex {

// The session bus serves on every desktop, Wayland or X11, whichever Qt
// plugin runs the window. Where the window is an X11 window the title is
// claimed and searched for as well, bus or not: it is the one key that every
// copy on the display carries, also those started without the bus.
QString LaunchTokenOfThisStart()
{
    return dbus::ActivationTokenOfStart(std::getenv("XDG_ACTIVATION_TOKEN"), std::getenv("DESKTOP_STARTUP_ID"));
}

std::unique_ptr<SingleInstance> SingleInstanceFor(QGuiApplication& application, const QString& launchToken)
{
    // The offscreen plugin offers the X11 interface too, with no connection.
    const auto* x11 = application.nativeInterface<QNativeInterface::QX11Application>();
    if (x11 && x11->connection() == nullptr)
        x11 = nullptr;
    if (QDBusConnection bus = QDBusConnection::sessionBus(); bus.isConnected()) {
        if (!x11)
            return std::make_unique<dbus::DBusSingleInstance>(bus, launchToken);
        // On X11 the window comes forward as after a title search: through the
        // window manager, onto the desktop in view.
        // A start that hands over shows no window, so it completes its startup
        // notification itself.
        xcb_connection_t* connection = x11->connection();
        auto onBus = std::make_unique<dbus::DBusSingleInstance>(
            bus, launchToken,
            [connection](QWindow& window, const QString& token) {
                return x11::ActivateOnCurrentDesktop(connection, static_cast<xcb_window_t>(window.winId()),
                                                     token.toStdString());
            },
            [connection, startupId = launchToken.toStdString()] { x11::CompleteStartup(connection, startupId); });
        return std::make_unique<TitleAndBusInstance>(
            std::move(onBus), std::make_unique<x11::X11SingleInstance>(connection, launchToken.toStdString()));
    }
    if (x11)
        return std::make_unique<x11::X11SingleInstance>(x11->connection(), launchToken.toStdString());
    std::fprintf(stderr, "zorbex: no session bus and no X11 display, so a running copy cannot be found; "
                         "this start opens its own window\n");
    return std::make_unique<UnsharedInstance>();
}

} // namespace zorbex
