// Enter in an input control: the estimate of the window's inputs, step by step.

#include "ui/main_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

#include "estimator/recalculation.h"
#include "ui/field_edit.h"
#include "ui/focus_order.h"
#include "ui/window_look.h"

namespace zorbex {

void TForm1::E1Change(QObject* /*Sender*/, char16_t& Key)
{
    if (Key != u'\r') return;

    FieldTexts texts;
    texts.maxBitRate = E1->text().toStdString();
    texts.audioBitRate = ComB1->currentText().toStdString();
    texts.minutes = E4->text().toStdString();
    texts.seconds = E5->text().toStdString();
    texts.clipLines = E6->text().toStdString();
    texts.errorPercent = E9->text().toStdString();

    Selections selections;
    selections.mode = RB3->isChecked() ? EncodingMode::ModeCQ : EncodingMode::ModeCBR;
    selections.frameRate = RB1->isChecked() ? FrameRate::Fps29_97 : FrameRate::Fps23_976;
    selections.frameSize = RB7->isChecked()   ? FrameSize::Size352x240
                           : RB5->isChecked() ? FrameSize::Size352x480
                                              : FrameSize::Size720x480;
    selections.padding = CB2->isChecked();

    // A text that is not a whole number raises here, before anything is written.
    EstimateRequest request = ParseRequest(texts, selections);

    std::vector<WriteBack> writeBacks = ClampInputs(request);
    for (const WriteBack& writeBack : writeBacks) {
        const QString text = QString::fromStdString(writeBack.text);
        switch (writeBack.control) {
        case InputControl::E1: E1->setText(text); break;
        case InputControl::ComB1: ComB1->setEditText(text); break;
        case InputControl::E4: E4->setText(text); break;
        case InputControl::E5: E5->setText(text); break;
        case InputControl::E6: E6->setText(text); break;
        case InputControl::E9: E9->setText(text); break;
        }
    }
    request.maxBitRateText = E1->text().toStdString();

    // A failure from here on keeps the write-backs already shown.
    const EstimateResult result = EstimateAndDisplay(request, writeBacks);
    if (result.maxBitRateColor) SetTextColor(E1, ToColor(*result.maxBitRateColor));
    if (result.minBitRateText) E2->setText(QString::fromStdString(*result.minBitRateText));
    SetTextColor(E8, ToColor(result.vobColor));
    E7->setText(QString::fromStdString(result.mpgText));
    E8->setText(QString::fromStdString(result.vobText));

    AdvanceFocusFromFocused(Direction::Forward);
    Key = 0;
}

} // namespace zorbex
