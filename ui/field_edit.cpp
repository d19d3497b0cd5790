#include "ui/field_edit.h"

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

FieldEdit::FieldEdit(QWidget* parent, int typedLengthLimit, bool readOnly) : QLineEdit(parent)
{
    if (typedLengthLimit > 0) setValidator(new TypedLengthLimit(typedLengthLimit, this));
    setReadOnly(readOnly);
}

} // namespace zorbex
