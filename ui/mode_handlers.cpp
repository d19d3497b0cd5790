// The mode, frame-size and padding handlers: they switch controls and set the
// status text and E10, and never recalculate.

#include "ui/main_window.h"

#include <initializer_list>

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QStatusBar>

#include "ui/field_edit.h"
#include "ui/window_look.h"
#include "ui/window_texts.h"

namespace zorbex {

namespace {

// The nine controls only the CQ estimate uses, switched in this order.
void EnableCqOnlyControls(const TForm1& form, bool enabled)
{
    for (QWidget* control : std::initializer_list<QWidget*>{form.CB2, form.RB1, form.RB2, form.RB5, form.RB6,
                                                            form.RB7, form.L6, form.E6, form.E9})
        control->setEnabled(enabled);
}

} // namespace

void TForm1::RB3Click(QObject* /*Sender*/)
{
    EnableCqOnlyControls(*this, true);
    if (RB7->isChecked()) SB1->showMessage(Text(NoteUse2Pass));
    if (RB5->isChecked()) SB1->showMessage(Text(NoteCQOnly));
    if (RB6->isChecked()) SB1->showMessage(Text(NoteUntested));
}

void TForm1::RB4Click(QObject* /*Sender*/)
{
    EnableCqOnlyControls(*this, false);
    SB1->showMessage(Text(NoteCBR));
}

void TForm1::RB7Click(QObject* /*Sender*/)
{
    SB1->showMessage(Text(NoteUse2Pass));
    E10->setText(QStringLiteral("20"));
}

void TForm1::RB5Click(QObject* /*Sender*/)
{
    SB1->showMessage(Text(NoteCQOnly));
    E10->setText(QStringLiteral("0"));
}

void TForm1::RB6Click(QObject* /*Sender*/)
{
    SB1->showMessage(Text(NoteUntested));
    E10->setText(QStringLiteral("0"));
}

void TForm1::CB2Click(QObject* /*Sender*/)
{
    if (CB2->isChecked()) {
        RB7->setEnabled(false);
        // Checking RB5 runs RB5Click at once, nested inside this step.
        if (RB7->isChecked()) RB5->setChecked(true);
    }
    if (!CB2->isChecked()) RB7->setEnabled(true);
}

} // namespace zorbex
