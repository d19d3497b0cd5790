// The window keeps the size that fits its contents: some window managers
// maximise or enlarge a window whatever its size hints say (fluxbox does on
// a maximise request), so such a change is taken back.

#include "ui/main_window.h"

#include <QEvent>
#include <QResizeEvent>
#include <QTimer>

namespace zorbex {

void TForm1::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) return;
    const Qt::WindowStates enlarged = Qt::WindowMaximized | Qt::WindowFullScreen;
    // Taken back once the window manager has finished the change.
    if (windowState() & enlarged)
        QTimer::singleShot(0, this, [this, enlarged] { setWindowState(windowState() & ~enlarged); });
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (event->size() != minimumSize())
        QTimer::singleShot(0, this, [this] {
            if (size() != minimumSize()) resize(minimumSize());
        });
}

} // namespace zorbex
