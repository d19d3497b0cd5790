// The mode, frame-size and padding handlers: they switch controls and set the
// status text and E10, and never recalculate.

#include "ui/main_window.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QStatusBar>

#include "ui/field_edit.h"
#include "ui/main_window_private.h"
#include "ui/window_look.h"
#include "ui/window_texts.h"

namespace zorbex {

void TForm1::RB3Click(QObject* /*Sender*/)
{
    d_->EnableCqOnlyControls(true);
    if (RB7->isChecked()) SB1->showMessage(Text(NoteUse2Pass));
    if (RB5->isChecked()) SB1->showMessage(Text(NoteCQOnly));
    if (RB6->isChecked()) SB1->showMessage(Text(NoteUntested));
}

void TForm1::RB4Click(QObject* /*Sender*/)
{
    d_->EnableCqOnlyControls(false);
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
