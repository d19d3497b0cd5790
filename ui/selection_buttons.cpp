/*
 * Widens the click target of both selection button classes to their whole widget rectangle.
 */
#include "ui/selection_buttons.h"

namespace zorbex {

bool SelectionRadioButton::hitButton(const QPoint& pos) const { return rect().contains(pos); }

bool SelectionCheckBox::hitButton(const QPoint& pos) const { return rect().contains(pos); }

} // namespace zorbex
