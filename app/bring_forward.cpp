#include "app/bring_forward.h"

#include <QGuiApplication>
#include <QWidget>

#include "app/x11/ewmh_activation.h"

namespace zorbex {

void BringForward(QWidget& window)
{
    if (window.isMinimized())
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    // The toolkit asks the window manager for activation only once the window
    // is mapped, and a window on another virtual desktop stays unmapped: so on
    // X11 the request goes to the window manager directly.
    if (const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        if (x11::ActivateOnCurrentDesktop(x11->connection(), static_cast<xcb_window_t>(window.winId())))
            return;
    }
    window.activateWindow();
}

} // namespace zorbex
