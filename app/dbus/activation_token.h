#pragma once

#include <functional>

#include <QString>
#include <QVariantMap>

namespace zorbex::dbus {

// The token a launcher gave this start, from the values of the environment
// variables XDG_ACTIVATION_TOKEN (Wayland launchers) and DESKTOP_STARTUP_ID
// (GLib's launcher, X11 startup notification), the first set one winning;
// each argument is nullptr when unset. Empty when there is none.
QString ActivationTokenOfStart(const char* xdgActivationToken, const char* desktopStartupId);

// The platform data of Activate for a start with `token`: GLib's launcher
// reads "activation-token", older ones "desktop-startup-id"; both carry it.
QVariantMap PlatformDataWithToken(const QString& token);

// The token in the platform data of an Activate call, or empty.
QString ActivationTokenOf(const QVariantMap& platformData);

// Runs `activate` with XDG_ACTIVATION_TOKEN set to `token`, where Qt's
// Wayland plugin reads it when a window asks for activation, and puts the
// variable back as it was afterwards, so that no later activation reuses a
// token meant for one use.
bool WithActivationToken(const QString& token, const std::function<bool()>& activate);

} // namespace zorbex::dbus
