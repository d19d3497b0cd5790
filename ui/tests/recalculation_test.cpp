// Enter in the fourteen input controls: the figures the window shows, the
// focus advance, errors, and the keys that must not recalculate. Expected
// figures are the reference table's (estimator/tests/estimate_test.cpp) and
// the README's examples.

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QMessageBox>
#include <QRadioButton>
#include <QStatusBar>

#include "estimator/errors.h"
#include "ui/error_box.h"
#include "ui/field_edit.h"
#include "ui/tests/gui_test_support.h"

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

// Reads every visible part of the window into a WindowState in a fixed order, so two snapshots
// compare element by element and a failure message lists the texts in the same order each time.
WindowState Snapshot(const TForm1& form)
{
    WindowState state;
    // Adds the ten field texts, E1 through E10, ahead of ComB1's text, so texts ends up with
    // eleven entries.
    for (const FieldEdit* field : {form.E1, form.E2, form.E3, form.E4, form.E5, form.E6, form.E7, form.E8,
                                   form.E9, form.E10})
        state.texts << field->text();
    state.texts << form.ComB1->currentText();
    state.colors << TextColor(form.E1) << TextColor(form.E8);
    // The casts give the braced list one element type, since it mixes radio buttons and a check
    // box; the loop records RB1 to RB7 and then CB2.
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

// Shows only the texts and the focus, which is enough to see what a failed Enter changed in
// conversionErrors.
QString Describe(const WindowState& s)
{
    return s.texts.join('|') + " focus=" + s.focus;
}

// Turns the colour names in the data tables into colours; any name other than "green" or "red",
// such as "windowText", gives the window text colour.
QColor ColorNamed(const QString& name)
{
    if (name == "green") return ExpectedColor(DisplayColor::Green);
    if (name == "red") return ExpectedColor(DisplayColor::Red);
    return ExpectedColor(DisplayColor::WindowText);
}

// The six input controls, in the order used by the comma-separated "typed" and "shown" columns;
// TypeInto loops index it from 0 to 5. ComB1 is a combo box rather than a line edit, so InputTexts
// reads it differently.
const char* const kInputFields[] = {"E1", "ComB1", "E4", "E5", "E6", "E9"};

} // namespace

// QtTest runs each private slot as one test, and each _data slot supplies the rows for the slot of
// the same name.
class RecalculationTest : public WindowTest {
    Q_OBJECT

public:
    // Several tests here make the error box report on purpose.
    RecalculationTest() { errorsExpected_ = true; }

private:

    // Looks a control up in the window by its object name, as written in the data tables.
    QWidget* Control(const QString& name) const { return Named(*form_, name); }

    // Replaces a field's text by typing, as a user does after selecting it all.
    void TypeInto(const QString& name, const QString& text)
    {
        QWidget* control = Control(name);
        // The control needs the focus first; Ctrl+A then selects its whole text, so the characters
        // typed after it replace that text instead of being added to it.
        control->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(control, Qt::Key_A, Qt::ControlModifier);
        // No character key would clear the selection, so an empty text is typed as a Delete on the
        // selected text.
        if (text.isEmpty())
            QTest::keyClick(control, Qt::Key_Delete);
        for (const QChar c : text) {
            // ASCII characters are typed as their own keys; others, such as the full-width digits
            // in '３４', reach the control as text carried by an unknown key.
            if (c.unicode() < 0x80)
                QTest::keyClick(control, c.toLatin1());
            else // a character with no key of its own, as an input method sends it
                QTest::sendKeyEvent(QTest::Click, control, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }

    // Clicks the named selection controls in order (space-separated).
    void ClickAll(const QString& names)
    {
        // SkipEmptyParts makes an empty selections string click nothing, which many rows rely on.
        for (const QString& name : names.split(' ', Qt::SkipEmptyParts)) ClickOn(Control(name));
    }

    // Enter in a control, which recalculates without an error.
    void EnterIn(const QString& in)
    {
        Control(in)->setFocus(Qt::OtherFocusReason);
        PressEnter();
        // The ternary means front() is only read when a message exists, so the failure text names
        // the first reported error.
        QVERIFY2(errors_.messages.empty(), errors_.messages.empty() ? "" : errors_.messages.front().c_str());
    }

    // Joins the six inputs with commas, in kInputFields order, so the result can be compared
    // directly with a "shown" column.
    QString InputTexts() const
    {
        QStringList texts;
        for (const char* name : kInputFields)
            texts << (name == QStringLiteral("ComB1") ? form_->ComB1->currentText()
                                                      : static_cast<QLineEdit*>(Control(name))->text());
        return texts.join(',');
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
        // The green is checked here as a literal RGB value rather than through ColorNamed.
        QCOMPARE(TextColor(form_->E8), QColor(0, 128, 0));
        // Enter in E1 moves the focus on to ComB1, the next input.
        QCOMPARE(FocusName(*form_), QStringLiteral("ComB1"));
    }

    // Each row clicks the "selections" controls, presses Enter in "in" and expects the focus on
    // "expected". E9 wraps round to whichever of RB5, RB6 or RB7 is checked, which is RB5 when
    // nothing was clicked; in CBR, Enter in E5 goes to RB4.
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
        EnterIn(in);
        QCOMPARE(FocusName(*form_), expected);
        // Enter never changes a selection.
        QCOMPARE(Snapshot(*form_).checked, before.checked);
        // Whichever line edit gets the focus must have its whole text selected, so the user's next
        // typing replaces it.
        if (auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
            QCOMPARE(field->selectedText(), field->text());
        // ComB1 is not a QLineEdit, so the check above misses it; its inner line edit is checked
        // here instead.
        if (expected == "ComB1") QCOMPARE(form_->ComB1->lineEdit()->selectedText(), form_->ComB1->currentText());
    }

    // The "shown" column holds the inputs after clamping. For example, "CBR clamped to the
    // smallest" types 0,0,0,-1,0,0 and expects 1,1,1,00,0,80: E1, ComB1 and E4 are raised to 1, E5
    // becomes "00" and E9 becomes 80.
    void figures_data()
    {
        QTest::addColumn<QString>("typed"); // E1 ComB1 E4 E5 E6 E9
        QTest::addColumn<QString>("selections");
        QTest::addColumn<QString>("shown"); // the six inputs after the write-backs
        QTest::addColumn<QString>("e2");
        QTest::addColumn<QString>("e7");
        QTest::addColumn<QString>("e8");
        QTest::addColumn<QString>("e1Color");
        QTest::addColumn<QString>("e8Color");
        // Input A: the initial texts; input B: 6000, 384, 95:30, 8 lines, 110 %.
        const char* a = "3400,224,180,00,0,100";
        const char* b = "6000,384,95,30,8,110";
        QTest::newRow("A, 29.97 352x480") << a << "" << a << "2900" << "4312.67" << "4442.05" << "windowText" << "green";
        QTest::newRow("A, 29.97 352x480 padded") << a << "CB2" << a << "2000" << "4405.36" << "4537.52" << "green" << "red";
        QTest::newRow("A, 23.976 720x480") << a << "RB6 RB2" << a << "-600" << "4717.42" << "4858.94" << "red" << "red";
        QTest::newRow("B, 23.976 352x240") << b << "RB7 RB2" << b << "0" << "3813.33" << "3927.73" << "windowText" << "windowText";
        QTest::newRow("B, 29.97 720x480 padded") << b << "RB6 CB2" << b << "2000" << "4406.33" << "4538.52" << "red" << "red";
        // CBR writes neither E1's colour nor E2, which keep their initial look.
        QTest::newRow("B in CBR") << b << "RB4" << b << "2800" << "4425.54" << "4558.31" << "windowText" << "red";
        QTest::newRow("README: 5000 for 120 minutes")
            << "5000,224,120,00,0,100" << "" << "5000,224,120,00,0,100" << "4500" << "3985.11" << "4104.66"
            << "windowText" << "windowText";
        QTest::newRow("CBR clamped to the smallest")
            << "0,0,0,-1,0,0" << "RB4" << "1,1,1,00,0,80" << "2800" << "0.01" << "0.01" << "windowText" << "windowText";
        QTest::newRow("CBR, the largest the fields admit")
            << "9999,9999,999,59,0,100" << "RB4" << "9999,9999,999,59,0,100" << "2800" << "145160.84" << "149515.67"
            << "windowText" << "red";
    }

    // Every Enter in an input control shows the same figures.
    void figures()
    {
        QFETCH(QString, typed);
        QFETCH(QString, selections);
        QFETCH(QString, shown);
        QFETCH(QString, e2);
        QFETCH(QString, e7);
        QFETCH(QString, e8);
        QFETCH(QString, e1Color);
        QFETCH(QString, e8Color);
        const QStringList texts = typed.split(',');
        // Types the six values into the controls in kInputFields order, then clicks the
        // selections.
        for (int i = 0; i < 6; ++i) TypeInto(kInputFields[i], texts[i]);
        ClickAll(selections);
        // Presses Enter in four different controls one after another; each press must show the
        // same figures, so recalculating again must not move the result. A control is skipped when
        // it is disabled, and RB3 is only used while it is checked.
        for (const char* in : {"E1", "E9", "RB3", "ComB1"}) {
            if (!Control(in)->isEnabled() || (qstrcmp(in, "RB3") == 0 && !form_->RB3->isChecked())) continue;
            EnterIn(in);
            QCOMPARE(InputTexts(), shown);
            QCOMPARE(form_->E2->text(), e2);
            QCOMPARE(form_->E7->text(), e7);
            QCOMPARE(form_->E8->text(), e8);
            QCOMPARE(TextColor(form_->E1), ColorNamed(e1Color));
            QCOMPARE(TextColor(form_->E8), ColorNamed(e8Color));
        }
    }

    // E1 is coloured by its text against the profile's "3100" and "2600",
    // compared as texts; E2 is the maximum less 500.
    void maximumColour_data()
    {
        // Because the comparison is by text, "900" counts as above "3100", since '9' sorts after
        // '3', and it keeps the normal colour.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("e2");
        QTest::addColumn<QString>("e1Color");
        QTest::newRow("3100: normal") << "3100" << "3100" << "2600" << "windowText";
        QTest::newRow("3099: green") << "3099" << "3099" << "2599" << "green";
        QTest::newRow("2600: still green") << "2600" << "2600" << "2100" << "green";
        QTest::newRow("2599: red") << "2599" << "2599" << "2099" << "red";
        QTest::newRow("900 sorts above 3100") << "900" << "900" << "400" << "windowText";
        // A typed -999 is written back as "1", and E2 is computed from that 1, giving 1 - 500 =
        // -499; as text, "1" sorts below "2600", so E1 turns red.
        QTest::newRow("-999 written back as 1") << "-999" << "1" << "-499" << "red";
    }

    void maximumColour()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, e2);
        QFETCH(QString, e1Color);
        TypeInto("E1", typed);
        EnterIn("E1");
        QCOMPARE(form_->E1->text(), shown);
        QCOMPARE(form_->E2->text(), e2);
        QCOMPARE(TextColor(form_->E1), ColorNamed(e1Color));
    }

    // Switching to CBR keeps E1's colour and E2's text from the last CQ estimate.
    void cbrKeepsTheLastCqColourAndMinimum()
    {
        // In CQ, "1" gives E2 = 1 - 500 = -499 and a red E1; these are the values that must
        // survive the switch to CBR.
        TypeInto("E1", "1");
        EnterIn("E1");
        QCOMPARE(TextColor(form_->E1), QColor(255, 0, 0));
        QCOMPARE(form_->E2->text(), QStringLiteral("-499"));
        ClickOn(form_->RB4);
        TypeInto("E1", "3400");
        EnterIn("E1");
        // After RB4 is clicked and 3400 is entered, the red colour and the -499 from the earlier
        // CQ Enter are still there.
        QCOMPARE(TextColor(form_->E1), QColor(255, 0, 0));
        QCOMPARE(form_->E2->text(), QStringLiteral("-499"));
        QCOMPARE(form_->E7->text(), QStringLiteral("4735.12")); // the CBR figures of the initial texts
        QCOMPARE(form_->E8->text(), QStringLiteral("4877.17"));
    }

    // Each row types six texts, clicks the selections, and presses Enter in "in". The expected
    // message quotes the text of the first input that fails, in field order, so a bad ComB1 is
    // reported before a bad E6.
    void conversionErrors_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("selections");
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("message");
        // Splitting on commas keeps empty entries, so the "empty E5" row really types an empty E5.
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
        for (int i = 0; i < 6; ++i) TypeInto(kInputFields[i], texts[i]);
        ClickAll(selections);
        Control(in)->setFocus(Qt::OtherFocusReason);
        // The snapshot is taken after the focus is set, so the comparison below also proves that a
        // failed Enter leaves the focus where it was.
        const WindowState before = Snapshot(*form_);

        PressEnter();

        // Exactly one error is reported, however many inputs are bad.
        QCOMPARE(errors_.messages.size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(errors_.messages.front()), message);
        const WindowState after = Snapshot(*form_);
        // Nothing in the window may change: no text is written back, no colour changes and the
        // focus does not move.
        QVERIFY2(after == before, qPrintable(Describe(before) + " became " + Describe(after)));
    }

    void errorBoxAppendsTheFullStop()
    {
        // The box adds a full stop to a message that lacks one, does not add a second to one that
        // already ends with a stop, and leaves an empty message empty.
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
        // The modal guard is stopped and the reporter is switched to ShowErrorBox so that a real
        // modal box appears; afterwards errors_.Install() and modalGuard_.Start() are called
        // again, so later checks go through errors_.
        modalGuard_.Stop();
        static_cast<ErrorBoundaryApplication*>(QCoreApplication::instance())->SetErrorReporter(ShowErrorBox);
        TypeInto("E4", "1a");
        form_->E5->setFocus(Qt::OtherFocusReason);
        QString shownText;
        bool windowWasBlocked = false;
        int ticksWithBox = 0;
        // PressEnter does not return while the modal box is open, so this timer, firing inside the
        // box's event loop every 20 ms, is what reads and closes it; 50 ticks give the up to one
        // second of waiting mentioned below.
        QTimer closer;
        closer.setInterval(20);
        connect(&closer, &QTimer::timeout, this, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                // On a loaded machine the box may be shown a tick before it is
                // activated; give the activation up to a second before judging.
                if (form_->isActiveWindow() && ++ticksWithBox < 50) return;
                shownText = box->text();
                // Records whether the box, not the window, was the modal widget and whether the
                // window had lost its activation while the box was open.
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
        // The focus is polled because it comes back to E5 only after the box has closed.
        QVERIFY(QTest::qWaitFor([this] { return FocusName(*form_) == "E5"; }));
        // The next Enter recalculates afresh once the field is corrected.
        TypeInto("E4", "180");
        EnterIn("E5");
        // With E4 corrected back to 180 the inputs are the initial ones again, so E7 matches the
        // value in firstEnterFromTheInitialState.
        QCOMPARE(form_->E7->text(), QStringLiteral("4312.67"));
    }

    // E2's initial text is "2800", while an Enter with the initial inputs gives "2900", so seeing
    // "2800" afterwards proves that no recalculation ran.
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
        // Moves the cursor to the end without selecting anything, so Backspace removes the last
        // character ("3400" becomes "340") and a digit is added at the end ("0" becomes "05").
        if (auto* field = qobject_cast<QLineEdit*>(control)) field->end(false);
        if (control == form_->ComB1) form_->ComB1->lineEdit()->end(false);
        const WindowState before = Snapshot(*form_);
        QTest::keyClick(control, Qt::Key(key));
        QVERIFY(errors_.messages.empty());
        const WindowState after = Snapshot(*form_);
        QCOMPARE(after.focus, before.focus);
        QCOMPARE(form_->E2->text(), QStringLiteral("2800")); // no recalculation ran
        QCOMPARE(after.checked, before.checked);
        // An empty expectedText, as for RB3 and CB2, means the control has no text to check.
        if (!expectedText.isEmpty()) {
            const QString text = control == form_->ComB1 ? form_->ComB1->currentText()
                                                        : static_cast<QLineEdit*>(control)->text();
            QCOMPARE(text, expectedText);
        }
    }

    void keypadEnterRecalculates()
    {
        form_->E4->setFocus(Qt::OtherFocusReason);
        // The keypad Enter is treated like Return: it recalculates (E2 becomes 2900) and moves the
        // focus on from E4 to E5.
        PressKey(Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(form_->E2->text(), QStringLiteral("2900"));
        QCOMPARE(FocusName(*form_), QStringLiteral("E5"));
    }

    void enterInAClickedReadOnlyFieldDoesNothing()
    {
        // The click gives the read-only E7 the focus, which no Enter or Tab in the other tests
        // does.
        QTest::mouseClick(form_->E7, Qt::LeftButton, Qt::NoModifier, QPoint(5, 10));
        QCOMPARE(FocusName(*form_), QStringLiteral("E7"));
        const WindowState before = Snapshot(*form_);
        PressEnter();
        // Enter in E7 neither recalculates nor moves the focus.
        QVERIFY(Snapshot(*form_) == before);
        // Tab from there wraps past E8 and the status bar.
        PressKey(Qt::Key_Tab);
        QCOMPARE(FocusName(*form_), QStringLiteral("RB5"));
    }

    void enterDoesNotToggleThePaddingBox()
    {
        // Enter in CB2 moves the focus on without toggling CB2; a plain key press on a check box
        // would not behave this way.
        form_->CB2->setFocus(Qt::OtherFocusReason);
        PressEnter();
        QVERIFY(!form_->CB2->isChecked());
        QCOMPARE(FocusName(*form_), QStringLiteral("E1"));
        QCOMPARE(form_->E1->selectedText(), QStringLiteral("3400"));
    }

    // The cycle lists the focus after each Tab, and its last entry is where the focus started, so
    // a full cycle returns to it. In the 720x480 row, RB6 is clicked last, so the first Tab goes
    // to RB2.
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
        // Presses Tab once for each name in the cycle.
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
        // The list is opened and the keys are sent to its view, so Return reaches the popup rather
        // than the combo box's edit field.
        form_->ComB1->showPopup();
        QVERIFY(QTest::qWaitFor([this] { return form_->ComB1->view()->isVisible(); }));
        QTest::keyClick(form_->ComB1->view(), Qt::Key_Down);
        QTest::keyClick(form_->ComB1->view(), Qt::Key_Return);
        QVERIFY(errors_.messages.empty());
        QVERIFY(!form_->ComB1->view()->isVisible());
        QCOMPARE(form_->ComB1->currentText(), QStringLiteral("224"));
        // Picking from the list does not add an item, so the count stays at 19.
        QCOMPARE(form_->ComB1->count(), 19);
        QCOMPARE(form_->E2->text(), QStringLiteral("2900"));
        QCOMPARE(FocusName(*form_), QStringLiteral("E4"));
    }

    void pickingAnItemPutsItsText()
    {
        form_->ComB1->setFocus(Qt::OtherFocusReason);
        // Down moves to the item after the current one, here "256".
        PressKey(Qt::Key_Down); // the next item, as a closed drop-down list does
        QCOMPARE(form_->ComB1->currentText(), QStringLiteral("256"));
        EnterIn("ComB1");
        QCOMPARE(form_->ComB1->currentText(), QStringLiteral("256"));
        QCOMPARE(form_->ComB1->count(), 19);
    }

    void typedAudioTextIsNeverInserted()
    {
        // Typing a value that is not in the list and pressing Enter keeps the text but does not
        // add it as an item.
        TypeInto("ComB1", "1000");
        EnterIn("ComB1");
        QCOMPARE(form_->ComB1->count(), 19);
        QCOMPARE(form_->ComB1->currentText(), QStringLiteral("1000"));
        // Shift+Tab leaves the combo box without replacing the typed text by an item.
        PressKey(Qt::Key_Tab, Qt::ShiftModifier); // leaving the list keeps its text
        QCOMPARE(form_->ComB1->currentText(), QStringLiteral("1000"));
    }

    void heldEnterStepsOncePerRepeat()
    {
        form_->E1->setFocus(Qt::OtherFocusReason);
        QStringList visited;
        for (int i = 0; i < 3; ++i) {
            // After the first press, each event is marked as an auto-repeat, as a held key sends
            // it. Sending it to the current focus widget follows the focus as it moves, and each
            // press must advance it by exactly one control.
            QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), i > 0);
            QApplication::sendEvent(QApplication::focusWidget(), &repeat);
            visited << FocusName(*form_);
        }
        QCOMPARE(visited.join(' '), QStringLiteral("ComB1 E4 E5"));
    }
};

// Provides the test program's main function, which runs every slot of RecalculationTest.
ZORBEX_GUI_TEST_MAIN(RecalculationTest)
#include "recalculation_test.moc"
