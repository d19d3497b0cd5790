/*
 * Restores, shows and raises the window, then activates it through the single-instance layer,
 * falling back to the toolkit's own activation when there is no native window or the layer
 * declines.
 */
#include "app/bring_forward.h"

#include <QWidget>

#include "app/single_instance.h"

namespace zorbex {

void BringForward(QWidget& window, SingleInstance& desktop)
{
    if (window.isMinimized())
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    if (QWindow* handle = window.windowHandle(); handle != nullptr && desktop.ActivateOnCurrentDesktop(*handle))
        return;
    window.activateWindow();
}

} // namespace zorbex
