// Enter in an input control: the estimate of the window's inputs, applied to
// the window in the order the user sees it happen.

#include "ui/main_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLocale>
#include <QRadioButton>

#include "estimator/errors.h"
#include "estimator/recalculation.h"
#include "ui/field_edit.h"
#include "ui/focus_order.h"
#include "ui/main_window_private.h"
#include "ui/window_look.h"

namespace zorbex {

QLineEdit* TForm1::InputField(InputControl control) const
{
    return d_->inputFields[static_cast<std::size_t>(control)];
}

FieldTexts TForm1::InputTexts() const
{
    FieldTexts texts;
    for (InputControl control : kInputControls)
        TextOf(texts, control) = InputField(control)->text().toStdString();
    return texts;
}

Selections TForm1::InputSelections() const
{
    Selections selections;
    selections.mode = RB3->isChecked() ? EncodingMode::ModeCQ : EncodingMode::ModeCBR;
    selections.frameRate = RB1->isChecked() ? FrameRate::Fps29_97 : FrameRate::Fps23_976;
    selections.frameSize = RB7->isChecked()   ? FrameSize::Size352x240
                           : RB5->isChecked() ? FrameSize::Size352x480
                                              : FrameSize::Size720x480;
    selections.padding = CB2->isChecked();
    return selections;
}

void TForm1::E1Change(QObject* /*Sender*/, char16_t& Key)
{
    if (Key != u'\r') return;

    const Recalculation outcome =
        Recalculate(InputTexts(), InputSelections(), QLocale().decimalPoint().toStdString());
    for (const WriteBack& writeBack : outcome.writeBacks)
        InputField(writeBack.control)->setText(QString::fromStdString(writeBack.text));
    // A failure keeps the write-backs already shown, changes nothing else and
    // goes to the application's error boundary.
    if (outcome.error) throw EstimatorError(*outcome.error);

    const EstimateResult& result = *outcome.result;
    if (result.maxBitRateColor) SetTextColor(E1, ToColor(*result.maxBitRateColor));
    if (result.minBitRateText) E2->setText(QString::fromStdString(*result.minBitRateText));
    SetTextColor(E8, ToColor(result.vobColor));
    E7->setText(QString::fromStdString(result.mpgText));
    E8->setText(QString::fromStdString(result.vobText));

    AdvanceFocusFromFocused(Direction::Forward);
    Key = 0;
}

} // namespace zorbex
