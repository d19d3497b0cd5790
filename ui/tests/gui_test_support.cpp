#include "gui_test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QWidget>

#include "ui/field_edit.h"

namespace zorbex::testing {

void ErrorLog::Install()
{
    messages.clear();
    static_cast<ErrorBoundaryApplication*>(QCoreApplication::instance())
        ->setErrorReporter([this](const std::string& message) { messages.push_back(message); });
}

ModalGuard::ModalGuard()
{
    timer_.setInterval(20);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            seen = modal->windowTitle() + QStringLiteral(": ") + modal->property("text").toString();
            modal->close();
        }
    });
}

void ModalGuard::Start()
{
    seen.clear();
    timer_.start();
}

void ModalGuard::Stop() { timer_.stop(); }

bool ShowAndActivate(TForm1& form)
{
    form.show();
    form.activateWindow();
    return QTest::qWaitForWindowActive(&form) && QTest::qWaitFor([] { return QApplication::focusWidget(); });
}

void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget* target = QApplication::focusWidget();
    if (!target) return;
    QTest::keyClick(target, key, modifiers);
}

void PressEnter() { PressKey(Qt::Key_Return); }

void TypeText(const QString& text)
{
    if (QWidget* target = QApplication::focusWidget()) QTest::keyClicks(target, text);
}

void ClickOn(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(8, widget->height() / 2));
}

FieldTexts ReadTexts(const TForm1& form)
{
    FieldTexts texts;
    texts.maxBitRate = form.E1->text().toStdString();
    texts.audioBitRate = form.ComB1->currentText().toStdString();
    texts.minutes = form.E4->text().toStdString();
    texts.seconds = form.E5->text().toStdString();
    texts.clipLines = form.E6->text().toStdString();
    texts.errorPercent = form.E9->text().toStdString();
    return texts;
}

Selections ReadSelections(const TForm1& form)
{
    Selections selections;
    selections.mode = form.RB3->isChecked() ? EncodingMode::ModeCQ : EncodingMode::ModeCBR;
    selections.frameRate = form.RB1->isChecked() ? FrameRate::Fps29_97 : FrameRate::Fps23_976;
    selections.frameSize = form.RB7->isChecked()   ? FrameSize::Size352x240
                           : form.RB5->isChecked() ? FrameSize::Size352x480
                                                   : FrameSize::Size720x480;
    selections.padding = form.CB2->isChecked();
    return selections;
}

QColor ExpectedColor(DisplayColor color)
{
    switch (color) {
    case DisplayColor::Green: return QColor(0, 128, 0);
    case DisplayColor::Red: return QColor(255, 0, 0);
    case DisplayColor::WindowText: break;
    }
    return QApplication::palette().color(QPalette::WindowText);
}

QColor TextColor(const QWidget* field) { return field->palette().color(QPalette::Active, QPalette::Text); }

QString FocusName(const TForm1& form)
{
    const QWidget* focus = QApplication::focusWidget();
    const std::pair<const QWidget*, const char*> named[] = {
        {form.E1, "E1"},   {form.E2, "E2"},   {form.E3, "E3"},   {form.E4, "E4"},     {form.E5, "E5"},
        {form.E6, "E6"},   {form.E7, "E7"},   {form.E8, "E8"},   {form.E9, "E9"},     {form.E10, "E10"},
        {form.RB1, "RB1"}, {form.RB2, "RB2"}, {form.RB3, "RB3"}, {form.RB4, "RB4"},   {form.RB5, "RB5"},
        {form.RB6, "RB6"}, {form.RB7, "RB7"}, {form.CB2, "CB2"}, {form.ComB1, "ComB1"}};
    for (const auto& [widget, name] : named)
        if (widget == focus) return QString::fromLatin1(name);
    return focus ? QStringLiteral("other:") + QString::fromLatin1(focus->metaObject()->className())
                 : QStringLiteral("none");
}

} // namespace zorbex::testing
