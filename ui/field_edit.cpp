#include "ui/field_edit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>

namespace zorbex {

TypedLengthLimit::TypedLengthLimit(int maxLength, QObject* parent)
    : QValidator(parent), maxLength_(maxLength)
{
}

QValidator::State TypedLengthLimit::validate(QString& input, int& /*pos*/) const
{
    // A program-written text is never reverted by the line edit, even when
    // this says Invalid; typed and pasted input that would exceed is refused.
    return input.size() > maxLength_ ? Invalid : Acceptable;
}

FieldEdit::FieldEdit(QWidget* parent, int typedLengthLimit, bool readOnly)
    : QLineEdit(parent), typedLengthLimit_(typedLengthLimit)
{
    if (typedLengthLimit > 0) setValidator(new TypedLengthLimit(typedLengthLimit, this));
    setReadOnly(readOnly);
    // setText() leaves the caret, and so the view, at the end of the text.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!hasFocus()) setCursorPosition(0);
    });
}

void FieldEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // Keyboard focus selects the whole text; keep the caret at its start so
    // that the view does not scroll to the end.
    if (!text().isEmpty() && selectedText() == text()) setSelection(int(text().size()), -int(text().size()));
}

void FieldEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason) setCursorPosition(0);
}

void FieldEdit::keyPressEvent(QKeyEvent* event)
{
    // A paste from the keyboard keeps as much of the clipboard as fits.
    if (typedLengthLimit_ > 0 && !isReadOnly() && event->matches(QKeySequence::Paste)) {
        const qsizetype room = typedLengthLimit_ - (text().size() - selectedText().size());
        if (room > 0) insert(QGuiApplication::clipboard()->text().left(room));
        event->accept();
        return;
    }
    // The validator cannot refuse growth of a text that the program already
    // made longer than the limit; a typed character must not extend it either.
    const bool typesCharacter = !event->text().isEmpty() && event->text().front().isPrint() &&
                                !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (typedLengthLimit_ > 0 && typesCharacter && !isReadOnly() && !hasSelectedText() &&
        text().size() >= typedLengthLimit_) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace zorbex
