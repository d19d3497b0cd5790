// A stand-in for the program on the session bus in the end-to-end tests:
//   zorbex_test_bus_instance
// hands over to a running copy and ends like the program; as the running
// copy, it prints one line for each activation that a later start asks for,
// with the value of XDG_ACTIVATION_TOKEN at the moment the window is
// activated, and stays until it is terminated.

#include <cstdio>
#include <cstdlib>

#include <QDBusConnection>
#include <QGuiApplication>
#include <QWindow>

#include "app/dbus/dbus_single_instance.h"
#include "app/single_instance_factory.h"

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    zorbex::dbus::DBusSingleInstance instance(QDBusConnection::sessionBus(), zorbex::LaunchTokenOfThisStart(), [](QWindow&, const QString&) {
        const char* token = std::getenv("XDG_ACTIVATION_TOKEN");
        std::printf("activated, XDG_ACTIVATION_TOKEN=%s\n", token ? token : "(unset)");
        std::fflush(stdout);
        return true;
    });
    if (instance.HandOverToRunningCopy("unused"))
        return 0;

    QWindow window;
    instance.ClaimApplicationTitle("unused", [&instance, &window] { instance.ActivateOnCurrentDesktop(window); });
    std::printf("running\n");
    std::fflush(stdout);
    return QGuiApplication::exec();
}
