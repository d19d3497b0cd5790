#pragma once

// The controls of the window, by their component names: public, so that the
// program's tests can drive them like a user does. Each is bound to its row of
// the control table when the window is built.

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QRadioButton;
class QStatusBar;

namespace zorbex {

class FieldEdit;

struct WindowControls {
    QFrame* P1 = nullptr;
    QLabel* L1 = nullptr;
    QLabel* L2 = nullptr;
    QLabel* L3 = nullptr;
    QLabel* L4 = nullptr;
    QLabel* L5 = nullptr;
    FieldEdit* E1 = nullptr;
    FieldEdit* E3 = nullptr;
    FieldEdit* E4 = nullptr;
    FieldEdit* E5 = nullptr;
    QComboBox* ComB1 = nullptr;
    FieldEdit* E2 = nullptr;
    QGroupBox* GB2 = nullptr;
    FieldEdit* E7 = nullptr;
    QLabel* L7 = nullptr;
    FieldEdit* E8 = nullptr;
    QLabel* L8 = nullptr;
    QStatusBar* SB1 = nullptr;
    FieldEdit* E6 = nullptr;
    QLabel* L6 = nullptr;
    QGroupBox* GB1 = nullptr;
    QRadioButton* RB1 = nullptr;
    QRadioButton* RB2 = nullptr;
    QLabel* L9 = nullptr;
    QLabel* L10 = nullptr;
    FieldEdit* E9 = nullptr;
    QGroupBox* GB3 = nullptr;
    QRadioButton* RB3 = nullptr;
    QRadioButton* RB4 = nullptr;
    QGroupBox* GB4 = nullptr;
    QRadioButton* RB5 = nullptr;
    QRadioButton* RB6 = nullptr;
    QRadioButton* RB7 = nullptr;
    FieldEdit* E10 = nullptr;
    QCheckBox* CB2 = nullptr;
};

} // namespace zorbex
