#pragma once

#include <QLineEdit>
#include <QValidator>

namespace zorbex {

// Limits what the user types or pastes to a number of characters, but never
// cuts a text that the program writes (QLineEdit::setMaxLength would).
class TypedLengthLimit : public QValidator {
public:
    TypedLengthLimit(int maxLength, QObject* parent);
    State validate(QString& input, int& pos) const override;

private:
    int maxLength_;
};

// A single-line field of the window: the field font and look, a fixed height,
// an optional typed-length limit (0: none) and an optional read-only state.
// It shows its text from the first character whenever it is not being typed
// in, so a text wider than the field loses characters at its end only and a
// size never reads as a smaller one.
class FieldEdit : public QLineEdit {
public:
    FieldEdit(QWidget* parent, int typedLengthLimit, bool readOnly);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int typedLengthLimit_;
};

} // namespace zorbex
