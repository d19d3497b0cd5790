#pragma once

#include <QCheckBox>
#include <QRadioButton>

namespace zorbex {

// A radio button that takes a click anywhere in its rectangle, not only on
// its mark and caption: a click beside a short caption ("CQ") still chooses it.
class SelectionRadioButton : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    bool hitButton(const QPoint& pos) const override;
};

// The check box counterpart of SelectionRadioButton.
class SelectionCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    bool hitButton(const QPoint& pos) const override;
};

} // namespace zorbex
