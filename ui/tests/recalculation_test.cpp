// Enter in the fourteen input controls: figures against the estimator, the
// focus advance, errors, and the keys that must not recalculate.

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QMessageBox>
#include <QRadioButton>
#include <QStatusBar>

#include "estimator/errors.h"
#include "gui_test_support.h"
#include "ui/error_box.h"
#include "ui/field_edit.h"

using namespace zorbex;
using namespace zorbex::testing;

namespace {

// Everything the user can see change in the window.
struct WindowState {
    QStringList texts;
    QList<QColor> colors;
    QList<bool> checked;
    QString status;
    QString focus;
    friend bool operator==(const WindowState&, const WindowState&) = default;
};

WindowState Snapshot(const TForm1& form)
{
    WindowState state;
    for (const FieldEdit* field : {form.E1, form.E2, form.E3, form.E4, form.E5, form.E6, form.E7, form.E8,
                                   form.E9, form.E10})
        state.texts << field->text();
    state.texts << form.ComB1->currentText();
    state.colors << TextColor(form.E1) << TextColor(form.E8);
    for (const QAbstractButton* b : {static_cast<const QAbstractButton*>(form.RB1),
                                     static_cast<const QAbstractButton*>(form.RB2),
                                     static_cast<const QAbstractButton*>(form.RB3),
                                     static_cast<const QAbstractButton*>(form.RB4),
                                     static_cast<const QAbstractButton*>(form.RB5),
                                     static_cast<const QAbstractButton*>(form.RB6),
                                     static_cast<const QAbstractButton*>(form.RB7),
                                     static_cast<const QAbstractButton*>(form.CB2)})
        state.checked << b->isChecked();
    state.status = form.StatusText();
    state.focus = FocusName(form);
    return state;
}

QString Describe(const WindowState& s)
{
    return s.texts.join('|') + " focus=" + s.focus;
}

} // namespace

class RecalculationTest : public WindowTest {
    Q_OBJECT

public:
    // Several tests here make the error box report on purpose.
    RecalculationTest() { errorsExpected_ = true; }

private:

    QWidget* Control(const QString& name) const { return Named(*form_, name); }

    // Replaces a field's text by typing, as a user does after selecting it all.
    void TypeInto(const QString& name, const QString& text)
    {
        QWidget* control = Control(name);
        control->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(control, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(control, Qt::Key_Delete);
        for (const QChar c : text) {
            if (c.unicode() < 0x80)
                QTest::keyClick(control, c.toLatin1());
            else // a character with no key of its own, as an input method sends it
                QTest::sendKeyEvent(QTest::Click, control, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }

    // Clicks the named selection controls in order (space-separated).
    void ClickAll(const QString& names)
    {
        for (const QString& name : names.split(' ', Qt::SkipEmptyParts)) ClickOn(Control(name));
    }

    // Enter in a control, checked against what the estimator gives for the
    // window's inputs at that moment.
    void EnterAndCompareWithEstimator(const QString& in)
    {
        const FieldTexts texts = form_->InputTexts();
        const Recalculation expected = ExpectedRecalculation(texts, form_->InputSelections());
        QVERIFY(!expected.error);
        const QColor e1Before = TextColor(form_->E1);
        const QString e2Before = form_->E2->text();

        Control(in)->setFocus(Qt::OtherFocusReason);
        PressEnter();

        QVERIFY2(errors_.messages.empty(), errors_.messages.empty() ? "" : errors_.messages.front().c_str());
        const FieldTexts shown = form_->InputTexts();
        FieldTexts afterWriteBacks = texts;
        for (const WriteBack& w : expected.writeBacks) TextOf(afterWriteBacks, w.control) = w.text;
        QCOMPARE(shown.maxBitRate, afterWriteBacks.maxBitRate);
        QCOMPARE(shown.audioBitRate, afterWriteBacks.audioBitRate);
        QCOMPARE(shown.minutes, afterWriteBacks.minutes);
        QCOMPARE(shown.seconds, afterWriteBacks.seconds);
        QCOMPARE(shown.clipLines, afterWriteBacks.clipLines);
        QCOMPARE(shown.errorPercent, afterWriteBacks.errorPercent);

        const EstimateResult& result = *expected.result;
        QCOMPARE(TextColor(form_->E1), result.maxBitRateColor ? ExpectedColor(*result.maxBitRateColor) : e1Before);
        QCOMPARE(form_->E2->text(),
                 result.minBitRateText ? QString::fromStdString(*result.minBitRateText) : e2Before);
        QCOMPARE(TextColor(form_->E8), ExpectedColor(result.vobColor));
        QCOMPARE(form_->E7->text(), QString::fromStdString(result.mpgText));
        QCOMPARE(form_->E8->text(), QString::fromStdString(result.vobText));
    }

private slots:
    void firstEnterFromTheInitialState()
    {
        form_->E1->setFocus(Qt::OtherFocusReason);
        PressEnter();
        QVERIFY(errors_.messages.empty());
        // 3400 less 500; the sizes equal the initial texts.
        QCOMPARE(form_->E2->text(), QStringLiteral("2900"));
        QCOMPARE(form_->E7->text(), QStringLiteral("4312.67"));
        QCOMPARE(form_->E8->text(), QStringLiteral("4442.05"));
        QCOMPARE(TextColor(form_->E8), QColor(0, 128, 0));
        QCOMPARE(FocusName(*form_), QStringLiteral("ComB1"));
    }

    void focusAfterEnter_data()
    {
        QTest::addColumn<QString>("selections"); // controls clicked first
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("expected");
        QTest::newRow("E1") << "" << "E1" << "ComB1";
        QTest::newRow("ComB1") << "" << "ComB1" << "E4";
        QTest::newRow("E4") << "" << "E4" << "E5";
        QTest::newRow("E5 in CQ") << "" << "E5" << "E6";
        QTest::newRow("E5 in CBR") << "RB4" << "E5" << "RB4";
        QTest::newRow("E6") << "" << "E6" << "E9";
        QTest::newRow("E9 wraps to RB5") << "" << "E9" << "RB5";
        QTest::newRow("E9 wraps to RB7") << "RB7" << "E9" << "RB7";
        QTest::newRow("E9 wraps to RB6") << "RB6" << "E9" << "RB6";
        QTest::newRow("RB7") << "RB7" << "RB7" << "RB1";
        QTest::newRow("RB5") << "" << "RB5" << "RB1";
        QTest::newRow("RB6 with 23.976") << "RB6 RB2" << "RB6" << "RB2";
        QTest::newRow("RB1") << "" << "RB1" << "RB3";
        QTest::newRow("RB2") << "RB2" << "RB2" << "RB3";
        QTest::newRow("RB3") << "" << "RB3" << "CB2";
        QTest::newRow("RB4") << "RB4" << "RB4" << "E1";
        QTest::newRow("CB2") << "" << "CB2" << "E1";
        QTest::newRow("CB2 checked") << "CB2" << "CB2" << "E1";
    }

    void focusAfterEnter()
    {
        QFETCH(QString, selections);
        QFETCH(QString, in);
        QFETCH(QString, expected);
        ClickAll(selections);
        const WindowState before = Snapshot(*form_);
        EnterAndCompareWithEstimator(in);
        QCOMPARE(FocusName(*form_), expected);
        // Enter never changes a selection.
        QCOMPARE(Snapshot(*form_).checked, before.checked);
        if (auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
            QCOMPARE(field->selectedText(), field->text());
        if (expected == "ComB1") QCOMPARE(form_->ComB1->lineEdit()->selectedText(), form_->ComB1->currentText());
    }

    void figures_data()
    {
        QTest::addColumn<QStringList>("texts"); // E1 ComB1 E4 E5 E6 E9
        QTest::addColumn<QString>("selections");
        const auto texts = [](const char* all) { return QString::fromLatin1(all).split(','); };
        QTest::newRow("initial") << texts("3400,224,180,00,0,100") << "";
        QTest::newRow("CBR") << texts("6000,384,120,30,0,100") << "RB4";
        QTest::newRow("352x240 at 23.976") << texts("2500,128,200,15,8,95") << "RB7 RB2";
        QTest::newRow("720x480 with padding") << texts("8000,448,60,00,16,110") << "RB6 CB2";
        QTest::newRow("352x480 with padding") << texts("2000,224,150,00,0,100") << "CB2";
        QTest::newRow("clamped values") << texts("-999,9999,999,75,999,999") << "";
        QTest::newRow("clamped in CBR") << texts("0,0,0,-1,0,0") << "RB4";
        QTest::newRow("hex and signs") << texts("$FFF,0x80,+90,$F,x10,0064") << "RB6";
        QTest::newRow("E1 below the limits red") << texts("1,224,180,00,0,100") << "";
        QTest::newRow("E1 compared as text") << texts("900,224,180,00,0,100") << "";
        QTest::newRow("VOB red") << texts("9000,224,240,00,0,100") << "";
        QTest::newRow("VOB window text") << texts("3400,224,60,00,0,100") << "";
        QTest::newRow("leading spaces") << texts("  99,224,  9,00,0,100") << "";
    }

    void figures()
    {
        QFETCH(QStringList, texts);
        QFETCH(QString, selections);
        ClickAll(selections);
        const char* fields[] = {"E1", "ComB1", "E4", "E5", "E6", "E9"};
        for (int i = 0; i < 6; ++i) TypeInto(fields[i], texts[i]);
        for (const char* in : {"E1", "E9", "RB3", "ComB1"}) {
            if (!Control(in)->isEnabled() || (qstrcmp(in, "RB3") == 0 && !form_->RB3->isChecked())) continue;
            EnterAndCompareWithEstimator(in);
        }
    }

    // Switching to CBR keeps E1's colour and E2's text from the last CQ estimate.
    void cbrKeepsTheLastCqColourAndMinimum()
    {
        TypeInto("E1", "1");
        EnterAndCompareWithEstimator("E1");
        QCOMPARE(TextColor(form_->E1), QColor(255, 0, 0));
        const QString minimum = form_->E2->text();
        ClickOn(form_->RB4);
        QCOMPARE(TextColor(form_->E1), QColor(255, 0, 0));
        TypeInto("E1", "3400");
        EnterAndCompareWithEstimator("E1");
        QCOMPARE(TextColor(form_->E1), QColor(255, 0, 0));
        QCOMPARE(form_->E2->text(), minimum);
    }

    void conversionErrors_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("selections");
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("message");
        const auto texts = [](const char* all) { return QString::fromUtf8(all).split(','); };
        QTest::newRow("E4 1a, Enter in E1")
            << texts("3400,224,1a,00,0,100") << "" << "E1" << QString::fromUtf8("'1a' は整数ではありません");
        QTest::newRow("E4 1a, Enter in CB2")
            << texts("3400,224,1a,00,0,100") << "" << "CB2" << QString::fromUtf8("'1a' は整数ではありません");
        QTest::newRow("empty E5") << texts("3400,224,180,,0,100") << "" << "RB5"
                                  << QString::fromUtf8("'' は整数ではありません");
        QTest::newRow("ComB1 and E6 bad: ComB1 reported")
            << texts("3400,2a4,180,00,z,100") << "" << "E6" << QString::fromUtf8("'2a4' は整数ではありません");
        QTest::newRow("E5 75 kept while E9 fails")
            << texts("3400,224,180,75,0,q") << "" << "E5" << QString::fromUtf8("'q' は整数ではありません");
        QTest::newRow("trailing space") << texts("340 ,224,180,00,0,100") << "" << "E9"
                                        << QString::fromUtf8("'340 ' は整数ではありません");
        QTest::newRow("full-width digits") << texts("３４,224,180,00,0,100") << "" << "E1"
                                           << QString::fromUtf8("'３４' は整数ではありません");
        QTest::newRow("bad E6 in CBR, Enter in RB4")
            << texts("3400,224,180,00,1.5,100") << "RB4" << "RB4" << QString::fromUtf8("'1.5' は整数ではありません");
    }

    void conversionErrors()
    {
        QFETCH(QStringList, texts);
        QFETCH(QString, selections);
        QFETCH(QString, in);
        QFETCH(QString, message);
        const char* fields[] = {"E1", "ComB1", "E4", "E5", "E6", "E9"};
        for (int i = 0; i < 6; ++i) TypeInto(fields[i], texts[i]);
        ClickAll(selections);
        Control(in)->setFocus(Qt::OtherFocusReason);
        const WindowState before = Snapshot(*form_);

        PressEnter();

        QCOMPARE(errors_.messages.size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(errors_.messages.front()), message);
        const WindowState after = Snapshot(*form_);
        QVERIFY2(after == before, qPrintable(Describe(before) + " became " + Describe(after)));
        // The oracle agrees on the failing field.
        QCOMPARE(QString::fromStdString(*ExpectedRecalculation(form_->InputTexts(), form_->InputSelections()).error), message);
    }

    void errorBoxAppendsTheFullStop()
    {
        const auto box = MakeErrorBox("'1a' は整数ではありません", form_.get());
        QCOMPARE(box->text(), QString::fromUtf8("'1a' は整数ではありません."));
        QCOMPARE(box->windowTitle(), QStringLiteral("ZORBEX Ver1.4a"));
        QCOMPARE(box->icon(), QMessageBox::Critical);
        QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(box->windowModality(), Qt::ApplicationModal);
        QCOMPARE(MakeErrorBox("ends with a stop.", nullptr)->text(), QStringLiteral("ends with a stop."));
        QCOMPARE(MakeErrorBox("", nullptr)->text(), QString());
    }

    // The real box through the application's boundary: shown modal, closed
    // by its OK button, and the focus is back where Enter was pressed.
    void realErrorBoxReturnsTheFocus()
    {
        modalGuard_.Stop();
        static_cast<ErrorBoundaryApplication*>(QCoreApplication::instance())->SetErrorReporter(ShowErrorBox);
        TypeInto("E4", "1a");
        form_->E5->setFocus(Qt::OtherFocusReason);
        QString shownText;
        bool windowWasBlocked = false;
        int ticksWithBox = 0;
        QTimer closer;
        closer.setInterval(20);
        connect(&closer, &QTimer::timeout, this, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                // On a loaded machine the box may be shown a tick before it is
                // activated; give the activation up to a second before judging.
                if (form_->isActiveWindow() && ++ticksWithBox < 50) return;
                shownText = box->text();
                windowWasBlocked = QApplication::activeModalWidget() != form_.get() && !form_->isActiveWindow();
                QTest::keyClick(box, Qt::Key_Return); // the OK button
            }
        });
        closer.start();
        PressEnter();
        closer.stop();
        errors_.Install();
        modalGuard_.Start();
        QCOMPARE(shownText, QString::fromUtf8("'1a' は整数ではありません."));
        QVERIFY(windowWasBlocked);
        QVERIFY(QTest::qWaitFor([this] { return FocusName(*form_) == "E5"; }));
        // The next Enter recalculates afresh once the field is corrected.
        TypeInto("E4", "180");
        EnterAndCompareWithEstimator("E5");
    }

    void otherKeysPassThrough_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("expectedText");
        QTest::newRow("backspace in E1") << "E1" << int(Qt::Key_Backspace) << "340";
        QTest::newRow("digit in E6") << "E6" << int(Qt::Key_5) << "05";
        QTest::newRow("letter in E4") << "E4" << int(Qt::Key_Q) << "180";  // full: refused by the limit
        QTest::newRow("letter in E6") << "E6" << int(Qt::Key_Q) << "0q";
        QTest::newRow("backspace in E9") << "E9" << int(Qt::Key_Backspace) << "10";
        QTest::newRow("escape in E5") << "E5" << int(Qt::Key_Escape) << "00";
        QTest::newRow("digit in ComB1") << "ComB1" << int(Qt::Key_1) << "2241";
        QTest::newRow("backspace in ComB1") << "ComB1" << int(Qt::Key_Backspace) << "22";
        QTest::newRow("letter in RB3") << "RB3" << int(Qt::Key_X) << "";
        QTest::newRow("escape in CB2") << "CB2" << int(Qt::Key_Escape) << "";
    }

    void otherKeysPassThrough()
    {
        QFETCH(QString, in);
        QFETCH(int, key);
        QFETCH(QString, expectedText);
        QWidget* control = Control(in);
        control->setFocus(Qt::OtherFocusReason);
        if (auto* field = qobject_cast<QLineEdit*>(control)) field->end(false);
        if (control == form_->ComB1) form_->ComB1->lineEdit()->end(false);
        const WindowState before = Snapshot(*form_);
        QTest::keyClick(control, Qt::Key(key));
        QVERIFY(errors_.messages.empty());
        const WindowState after = Snapshot(*form_);
        QCOMPARE(after.focus, before.focus);
        QCOMPARE(form_->E2->text(), QStringLiteral("2800")); // no recalculation ran
        QCOMPARE(after.checked, before.checked);
        if (!expectedText.isEmpty()) {
            const QString text = control == form_->ComB1 ? form_->ComB1->currentText()
                                                        : static_cast<QLineEdit*>(control)->text();
            QCOMPARE(text, expectedText);
        }
    }

    void keypadEnterRecalculates()
    {
        form_->E4->setFocus(Qt::OtherFocusReason);
        PressKey(Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(form_->E2->text(), QStringLiteral("2900"));
        QCOMPARE(FocusName(*form_), QStringLiteral("E5"));
    }

    void enterInAClickedReadOnlyFieldDoesNothing()
    {
        QTest::mouseClick(form_->E7, Qt::LeftButton, Qt::NoModifier, QPoint(5, 10));
        QCOMPARE(FocusName(*form_), QStringLiteral("E7"));
        const WindowState before = Snapshot(*form_);
        PressEnter();
        QVERIFY(Snapshot(*form_) == before);
        // Tab from there wraps past E8 and the status bar.
        PressKey(Qt::Key_Tab);
        QCOMPARE(FocusName(*form_), QStringLiteral("RB5"));
    }

    void enterDoesNotToggleThePaddingBox()
    {
        form_->CB2->setFocus(Qt::OtherFocusReason);
        PressEnter();
        QVERIFY(!form_->CB2->isChecked());
        QCOMPARE(FocusName(*form_), QStringLiteral("E1"));
        QCOMPARE(form_->E1->selectedText(), QStringLiteral("3400"));
    }

    void tabCycles_data()
    {
        QTest::addColumn<QString>("selections");
        QTest::addColumn<bool>("backward");
        QTest::addColumn<QString>("cycle");
        QTest::newRow("CQ forward") << "" << false << "RB1 RB3 CB2 E1 ComB1 E4 E5 E6 E9 RB5";
        QTest::newRow("CQ backward") << "" << true << "E9 E6 E5 E4 ComB1 E1 CB2 RB3 RB1 RB5";
        QTest::newRow("CQ 720x480 23.976 forward") << "RB6 RB2 RB6" << false
                                                   << "RB2 RB3 CB2 E1 ComB1 E4 E5 E6 E9 RB6";
        QTest::newRow("CBR forward") << "RB4" << false << "E1 ComB1 E4 E5 RB4";
        QTest::newRow("CBR backward") << "RB4" << true << "E5 E4 ComB1 E1 RB4";
    }

    void tabCycles()
    {
        QFETCH(QString, selections);
        QFETCH(bool, backward);
        QFETCH(QString, cycle);
        ClickAll(selections);
        QStringList visited;
        for (int i = 0; i < cycle.split(' ').size(); ++i) {
            PressKey(Qt::Key_Tab, backward ? Qt::ShiftModifier : Qt::NoModifier);
            visited << FocusName(*form_);
        }
        QCOMPARE(visited.join(' '), cycle);
        QCOMPARE(form_->E2->text(), QStringLiteral("2800")); // Tab never recalculates
    }

    // With the list open, Enter recalculates from the edit text and moves on.
    void enterWithTheAudioListOpen()
    {
        form_->ComB1->setFocus(Qt::OtherFocusReason);
        form_->ComB1->showPopup();
        QVERIFY(QTest::qWaitFor([this] { return form_->ComB1->view()->isVisible(); }));
        QTest::keyClick(form_->ComB1->view(), Qt::Key_Down);
        QTest::keyClick(form_->ComB1->view(), Qt::Key_Return);
        QVERIFY(errors_.messages.empty());
        QVERIFY(!form_->ComB1->view()->isVisible());
        QCOMPARE(form_->ComB1->currentText(), QStringLiteral("224"));
        QCOMPARE(form_->ComB1->count(), 19);
        QCOMPARE(form_->E2->text(), QStringLiteral("2900"));
        QCOMPARE(FocusName(*form_), QStringLiteral("E4"));
    }

    void pickingAnItemPutsItsText()
    {
        form_->ComB1->setFocus(Qt::OtherFocusReason);
        PressKey(Qt::Key_Down); // the next item, as a closed drop-down list does
        QCOMPARE(form_->ComB1->currentText(), QStringLiteral("256"));
        EnterAndCompareWithEstimator("ComB1");
        QCOMPARE(form_->ComB1->count(), 19);
    }

    void typedAudioTextIsNeverInserted()
    {
        TypeInto("ComB1", "1000");
        EnterAndCompareWithEstimator("ComB1");
        QCOMPARE(form_->ComB1->count(), 19);
        QCOMPARE(form_->ComB1->currentText(), QStringLiteral("1000"));
        PressKey(Qt::Key_Tab, Qt::ShiftModifier); // leaving the list keeps its text
        QCOMPARE(form_->ComB1->currentText(), QStringLiteral("1000"));
    }

    void heldEnterStepsOncePerRepeat()
    {
        form_->E1->setFocus(Qt::OtherFocusReason);
        QStringList visited;
        for (int i = 0; i < 3; ++i) {
            QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), i > 0);
            QApplication::sendEvent(QApplication::focusWidget(), &repeat);
            visited << FocusName(*form_);
        }
        QCOMPARE(visited.join(' '), QStringLiteral("ComB1 E4 E5"));
    }
};

ZORBEX_GUI_TEST_MAIN(RecalculationTest)
#include "recalculation_test.moc"
