// The six click handlers: what each selection switches, shows and keeps.

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QStatusBar>

#include "ui/field_edit.h"
#include "ui/tests/gui_test_support.h"

using namespace zorbex;
using namespace zorbex::testing;

namespace {

const char* const kNoteUse2Pass = "  注意 ： この解像度での作成は 2PASS-VBR を推薦します。";
const char* const kNoteCQOnly = "  注意 ： TMPGEnc \" 固定品質CQ \" 専用の算出ソフトです。";
const char* const kNoteUntested = "注意 ： この解像度での追試は行っていませんので注意して下さい。";
const char* const kNoteCBR = "  注意 ： CBR & 2PASS-VBR の平均ビットレート算出用です。";

} // namespace

// Every slot starts from the opening selection of RB1, RB3 and RB5, so each data row's steps begin
// from the same state.
class ModeHandlersTest : public WindowTest {
    Q_OBJECT

    QAbstractButton* Button(const QString& name) const
    {
        // A row that names something other than a button stops the whole run, not just the row.
        auto* button = qobject_cast<QAbstractButton*>(Named(*form_, name));
        if (!button) qFatal("%s is no button", qPrintable(name));
        return button;
    }

    // Steps: "RB7" clicks a button; "Left", "Right", "Up", "Down" press an
    // arrow in the focused control; "Space" presses the space bar there.
    void Perform(const QString& steps)
    {
        // "focus:NAME" gives NAME the keyboard focus without clicking it, so the arrows or Space
        // that follow act inside its group.
        for (const QString& step : steps.split(' ', Qt::SkipEmptyParts)) {
            if (step == "Left") PressKey(Qt::Key_Left);
            else if (step == "Right") PressKey(Qt::Key_Right);
            else if (step == "Up") PressKey(Qt::Key_Up);
            else if (step == "Down") PressKey(Qt::Key_Down);
            else if (step == "Space") PressKey(Qt::Key_Space);
            else if (step.startsWith("focus:")) Button(step.mid(6))->setFocus(Qt::OtherFocusReason);
            else ClickOn(Button(step));
        }
    }

    // Names are listed in this fixed order, so the expected strings must follow it, for example
    // "RB1 RB3 RB7".
    QString CheckedNames() const
    {
        QStringList names;
        for (const char* n : {"RB1", "RB2", "RB3", "RB4", "RB5", "RB6", "RB7", "CB2"})
            if (Button(n)->isChecked()) names << n;
        return names.join(' ');
    }

private slots:
    // Each row gives the steps, the buttons checked afterwards, the status note, E10's text and
    // whether RB7 is enabled. For example, RB7 alone puts 20 in E10 and shows the 2PASS note,
    // while CB2 over RB7 moves the frame size to RB5 and disables RB7.
    void handlers_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("checked");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("e10");
        QTest::addColumn<bool>("rb7Enabled");
        QTest::newRow("352x240") << "RB7" << "RB1 RB3 RB7" << kNoteUse2Pass << "20" << true;
        QTest::newRow("720x480") << "RB6" << "RB1 RB3 RB6" << kNoteUntested << "0" << true;
        QTest::newRow("352x240 then 352x480") << "RB7 RB5" << "RB1 RB3 RB5" << kNoteCQOnly << "0" << true;
        QTest::newRow("padding over 352x240 picks 352x480")
            << "RB7 CB2" << "RB1 RB3 RB5 CB2" << kNoteCQOnly << "0" << false;
        QTest::newRow("padding off keeps 352x480")
            << "RB7 CB2 CB2" << "RB1 RB3 RB5" << kNoteCQOnly << "0" << true;
        QTest::newRow("padding over 720x480 keeps it")
            << "RB6 CB2" << "RB1 RB3 RB6 CB2" << kNoteUntested << "0" << false;
        // CBR (RB4) disables RB7 and the CQ-only controls, but keeps the frame size and E10 as
        // they were, as the next row shows with 20.
        QTest::newRow("CBR") << "RB4" << "RB1 RB4 RB5" << kNoteCBR << "0" << false;
        QTest::newRow("CBR keeps 352x240 and E10")
            << "RB7 RB2 RB4" << "RB2 RB4 RB7" << kNoteCBR << "20" << false;
        QTest::newRow("CBR then CQ restores the note")
            << "RB6 RB4 RB3" << "RB1 RB3 RB6" << kNoteUntested << "0" << true;
        QTest::newRow("padding, CBR, CQ frees 352x240")
            << "CB2 RB4 RB3" << "RB1 RB3 RB5 CB2" << kNoteCQOnly << "0" << true;
        QTest::newRow("then 352x240 with padding")
            << "CB2 RB4 RB3 RB7" << "RB1 RB3 RB7 CB2" << kNoteUse2Pass << "20" << true;
        // In CBR, RB6, RB2 and CB2 are disabled, so clicking them changes nothing and the row ends
        // as plain CBR.
        QTest::newRow("disabled controls ignore clicks in CBR")
            << "RB4 RB6 RB2 CB2" << "RB1 RB4 RB5" << kNoteCBR << "0" << false;
        QTest::newRow("Left from 352x480 checks 352x240")
            << "focus:RB5 Left" << "RB1 RB3 RB7" << kNoteUse2Pass << "20" << true;
        // From RB5, Right moves to RB6 and a second Right wraps around to RB7.
        QTest::newRow("Right twice wraps to 352x240")
            << "focus:RB5 Right Right" << "RB1 RB3 RB7" << kNoteUse2Pass << "20" << true;
        QTest::newRow("Down from 352x240 passes on")
            << "focus:RB5 Up Down" << "RB1 RB3 RB5" << kNoteCQOnly << "0" << true;
        QTest::newRow("arrows skip 352x240 under padding")
            << "CB2 focus:RB5 Left" << "RB1 RB3 RB6 CB2" << kNoteUntested << "0" << false;
        QTest::newRow("arrows in the mode group")
            << "focus:RB3 Right" << "RB1 RB4 RB5" << kNoteCBR << "0" << false;
        QTest::newRow("arrows in the rate group")
            << "focus:RB1 Left" << "RB2 RB3 RB5" << kNoteCQOnly << "0" << true;
        QTest::newRow("space toggles padding")
            << "RB7 focus:CB2 Space" << "RB1 RB3 RB5 CB2" << kNoteCQOnly << "0" << false;
        QTest::newRow("space checks a frame size")
            << "focus:RB6 Space" << "RB1 RB3 RB6" << kNoteUntested << "0" << true;
    }

    void handlers()
    {
        QFETCH(QString, steps);
        QFETCH(QString, checked);
        QFETCH(QString, status);
        QFETCH(QString, e10);
        QFETCH(bool, rb7Enabled);
        // The outputs and E8's colour are recorded before the steps, because no handler may
        // recalculate.
        const QString outputs = form_->E2->text() + form_->E7->text() + form_->E8->text();
        const QColor e8 = TextColor(form_->E8);

        Perform(steps);

        QCOMPARE(CheckedNames(), checked);
        QCOMPARE(form_->StatusText(), QString::fromUtf8(status.toUtf8()));
        QCOMPARE(form_->E10->text(), e10);
        QCOMPARE(form_->RB7->isEnabled(), rb7Enabled);
        // All eight controls are enabled exactly when CQ (RB3) is checked, in every row.
        const bool cq = form_->RB3->isChecked();
        for (QWidget* w : {static_cast<QWidget*>(form_->CB2), static_cast<QWidget*>(form_->RB1),
                           static_cast<QWidget*>(form_->RB2), static_cast<QWidget*>(form_->RB5),
                           static_cast<QWidget*>(form_->RB6), static_cast<QWidget*>(form_->L6),
                           static_cast<QWidget*>(form_->E6), static_cast<QWidget*>(form_->E9)})
            QCOMPARE(w->isEnabled(), cq);
        // No handler recalculates.
        QCOMPARE(form_->E2->text() + form_->E7->text() + form_->E8->text(), outputs);
        QCOMPARE(TextColor(form_->E8), e8);
    }

    // A button that is already checked runs no handler when clicked again:
    // a text put into the status bar by hand survives the click.
    void clickingTheCheckedButtonRunsNoHandler_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("CQ") << "RB3";
        QTest::newRow("352x480") << "RB5";
        // RB1 has no handler at all; it is included to check that a click on a checked button
        // changes nothing in any case.
        QTest::newRow("29.97 (no handler at all)") << "RB1";
    }

    void clickingTheCheckedButtonRunsNoHandler()
    {
        QFETCH(QString, name);
        // Either handler would overwrite the status bar or E10, so finding both sentinels intact
        // proves that no handler ran.
        form_->SB1->showMessage(QStringLiteral("sentinel"));
        form_->E10->setText(QStringLiteral("sentinel"));
        ClickOn(Button(name));
        QVERIFY(Button(name)->isChecked());
        QCOMPARE(form_->StatusText(), QStringLiteral("sentinel"));
        QCOMPARE(form_->E10->text(), QStringLiteral("sentinel"));
    }

    // A program that checks a button runs its handler, once per change.
    void programCheckingRunsTheHandlerOnce()
    {
        // RB7 is clicked first so that RB5 is unchecked. The first setChecked(true) is then a real
        // change: it runs the handler, restores the CQ note and sets E10 back to 0.
        ClickOn(form_->RB7);
        form_->SB1->showMessage(QStringLiteral("sentinel"));
        form_->RB5->setChecked(true);
        QCOMPARE(form_->StatusText(), QString::fromUtf8(kNoteCQOnly));
        QCOMPARE(form_->E10->text(), QStringLiteral("0"));
        form_->SB1->showMessage(QStringLiteral("sentinel"));
        // RB5 is already checked, so nothing changes and the sentinel stays.
        form_->RB5->setChecked(true);
        QCOMPARE(form_->StatusText(), QStringLiteral("sentinel"));
    }
};

ZORBEX_GUI_TEST_MAIN(ModeHandlersTest)
#include "mode_handlers_test.moc"
