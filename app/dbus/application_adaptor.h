#pragma once

#include <functional>

#include <QDBusAbstractAdaptor>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace zorbex::dbus {

// org.freedesktop.Application as desktops call it on a running program.
// The program has no actions and reads no files, so each call only brings
// the window forward, with the activation token of the platform data.
class ApplicationAdaptor final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    ApplicationAdaptor(QObject* exported, std::function<void(const QVariantMap&)> activate);

public slots:
    void Activate(const QVariantMap& platform_data);
    void Open(const QStringList& uris, const QVariantMap& platform_data);
    void ActivateAction(const QString& action_name, const QVariantList& parameter,
                        const QVariantMap& platform_data);

private:
    std::function<void(const QVariantMap&)> activate_;
};

} // namespace zorbex::dbus
