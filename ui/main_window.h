#pragma once

#include <cstdint>
#include <memory>

#include <QWidget>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QStatusBar;

namespace zorbex {

class FieldEdit;
enum class Direction;
enum class InputControl;
struct FieldTexts;
struct Selections;

// The one window of the calculator. The controls keep their component names
// and are public so that the program's tests can drive them like a user does.
class TForm1 : public QWidget {
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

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

    // Key-press handler of the fourteen input controls: on a carriage return
    // it recalculates, moves the focus on and consumes the character.
    void E1Change(QObject* Sender, char16_t& Key);
    void RB3Click(QObject* Sender);
    void RB4Click(QObject* Sender);
    void RB7Click(QObject* Sender);
    void RB5Click(QObject* Sender);
    void RB6Click(QObject* Sender);
    void CB2Click(QObject* Sender);

    // Fills E4 and E5 with a running time, as if typed: the minutes whole
    // (the next Enter clamps them to the field's range), the seconds in two
    // digits. Changes nothing else and does not recalculate.
    void SetRunningTime(std::int64_t minutes, int seconds);

    // The status bar's one text.
    QString StatusText() const;

    // What a recalculation reads: the six field texts and the four selections.
    FieldTexts InputTexts() const;
    Selections InputSelections() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CentreOnDesktop();
    // The text field of an input control (for ComB1, its edit part).
    QLineEdit* InputField(InputControl control) const;
    // Moves the focus from the focused control to the next tab stop that can
    // take it, selecting a field's whole text.
    void AdvanceFocusFromFocused(Direction direction);

    struct Private;
    std::unique_ptr<Private> d_;
};

} // namespace zorbex
