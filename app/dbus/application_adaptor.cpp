/*
 * Forwards each of the three org.freedesktop.Application methods to a single callback with only
 * the platform data; URIs, action names and parameters are dropped.
 */
#include "app/dbus/application_adaptor.h"

#include <utility>

namespace zorbex::dbus {

// The adaptor becomes a child of `exported`, which deletes it.
ApplicationAdaptor::ApplicationAdaptor(QObject* exported, std::function<void(const QVariantMap&)> activate)
    : QDBusAbstractAdaptor(exported), activate_(std::move(activate))
{
}

void ApplicationAdaptor::Activate(const QVariantMap& platform_data)
{
    activate_(platform_data);
}

void ApplicationAdaptor::Open(const QStringList&, const QVariantMap& platform_data)
{
    activate_(platform_data);
}

void ApplicationAdaptor::ActivateAction(const QString&, const QVariantList&, const QVariantMap& platform_data)
{
    activate_(platform_data);
}

} // namespace zorbex::dbus
