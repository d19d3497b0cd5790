#include "app/single_instance_factory.h"

#include <QGuiApplication>

#include "app/unshared_instance.h"
#include "app/x11/x11_single_instance.h"

namespace zorbex {

std::unique_ptr<SingleInstance> SingleInstanceFor(QGuiApplication& application)
{
    if (const auto* x11 = application.nativeInterface<QNativeInterface::QX11Application>())
        return std::make_unique<x11::X11SingleInstance>(x11->connection());
    return std::make_unique<UnsharedInstance>();
}

} // namespace zorbex
