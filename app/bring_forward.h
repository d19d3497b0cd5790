#pragma once

class QWidget;

namespace zorbex {

class SingleInstance;

// What the running copy does when a later start hands over: restore the
// window if it is minimised, then raise it and have `desktop` activate it.
void BringForward(QWidget& window, SingleInstance& desktop);

} // namespace zorbex
