#include "ui/error_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

#include "estimator/errors.h"
#include "ui/application_title.h"

namespace zorbex {

std::unique_ptr<QMessageBox> MakeErrorBox(const std::string& message, QWidget* parent)
{
    auto box = std::make_unique<QMessageBox>(QMessageBox::Critical,
                                             QString::fromUtf8(kApplicationTitle),
                                             QString::fromStdString(ErrorBoxText(message)),
                                             QMessageBox::Ok, parent);
    box->setWindowModality(Qt::ApplicationModal);
    return box;
}

void ShowErrorBox(const std::string& message)
{
    QPointer<QWidget> activeWindow = QApplication::activeWindow();
    QPointer<QWidget> focused = QApplication::focusWidget();
    MakeErrorBox(message, activeWindow)->exec();
    if (activeWindow) activeWindow->activateWindow();
    // ActiveWindowFocusReason: a text field gets its caret back without its
    // text being selected, as after any return to the window.
    if (focused) focused->setFocus(Qt::ActiveWindowFocusReason);
}

} // namespace zorbex
