#pragma once

#include <cstdint>
#include <memory>

#include <QWidget>

#include "ui/window_controls.h"

class QLineEdit;

namespace zorbex {

enum class Direction;
enum class InputControl;
struct FieldTexts;
struct Selections;

// The one window of the calculator, with its controls (WindowControls).
class TForm1 : public QWidget, public WindowControls {
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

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
