/*
 * Moves a launcher's activation token between three places: a start's environment, the platform
 * data of an org.freedesktop.Application call, and XDG_ACTIVATION_TOKEN during one activation.
 * Empty values and values that are not strings count as no token throughout.
 */
#include "app/dbus/activation_token.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace zorbex::dbus {
namespace {

constexpr char kTokenKey[] = "activation-token";
constexpr char kStartupIdKey[] = "desktop-startup-id";
constexpr char kTokenVariable[] = "XDG_ACTIVATION_TOKEN";

bool IsSet(const char* value)
{
    return value != nullptr && *value != '\0';
}

QString StringValue(const QVariantMap& data, const char* key)
{
    const auto found = data.constFind(QString::fromLatin1(key));
    // A value of another type, such as an integer, yields empty and is not converted.
    if (found == data.constEnd() || found->typeId() != QMetaType::QString)
        return {};
    return found->toString();
}

} // namespace

QString ActivationTokenOfStart(const char* xdgActivationToken, const char* desktopStartupId)
{
    if (IsSet(xdgActivationToken))
        return QString::fromUtf8(xdgActivationToken);
    if (IsSet(desktopStartupId))
        return QString::fromUtf8(desktopStartupId);
    return {};
}

QVariantMap PlatformDataWithToken(const QString& token)
{
    if (token.isEmpty())
        return {};
    return {{QString::fromLatin1(kTokenKey), token}, {QString::fromLatin1(kStartupIdKey), token}};
}

QString ActivationTokenOf(const QVariantMap& platformData)
{
    // An empty activation-token falls through, so {"activation-token": "", "desktop-startup-id":
    // "id-2"} gives "id-2".
    if (QString token = StringValue(platformData, kTokenKey); !token.isEmpty())
        return token;
    return StringValue(platformData, kStartupIdKey);
}

bool WithActivationToken(const QString& token, const std::function<bool()>& activate)
{
    std::optional<std::string> before;
    if (const char* value = std::getenv(kTokenVariable))
        before = value;
    // Overwrites any value the variable has; that value was saved in `before` first.
    setenv(kTokenVariable, token.toUtf8().constData(), 1);
    const bool activated = activate();
    // A previous value that was set but empty is restored as set rather than removed, because
    // getenv returned a non-null pointer for it.
    if (before)
        setenv(kTokenVariable, before->c_str(), 1);
    else
        unsetenv(kTokenVariable);
    return activated;
}

} // namespace zorbex::dbus
