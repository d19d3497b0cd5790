#pragma once

#include <memory>
#include <string>

class QMessageBox;
class QWidget;

namespace zorbex {

// The box that reports an error escaping an event handler: the message with
// the full-stop rule, the application title, the stop icon and one OK button,
// modal for the whole application.
std::unique_ptr<QMessageBox> MakeErrorBox(const std::string& message, QWidget* parent);

// Shows the box over the active window and waits for it to be closed; the
// focus then goes back to the control that had it.
void ShowErrorBox(const std::string& message);

} // namespace zorbex
