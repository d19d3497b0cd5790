#pragma once

class QWidget;

namespace zorbex {

// What the running copy does when a later start hands over: restore the
// window if it is minimised, then raise and activate it.
void BringForward(QWidget& window);

} // namespace zorbex
