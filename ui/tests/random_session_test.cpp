// A long random session of clicks, arrows, Tabs, typing and Enters from a fixed
// seed. After every step the selection rules hold, and after every Enter the
// window follows the rules a user reads in the README: an error leaves the
// figures as they were; a result is two sizes in hundredths, the VOB 3 % above
// the MPG, coloured green from 4300 MB and red from 4482 MB.

#include <cmath>
#include <random>

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QRegularExpression>

#include "ui/field_edit.h"
#include "ui/tests/gui_test_support.h"

using namespace zorbex;
using namespace zorbex::testing;

namespace {

// A fixed seed replays the same 8000 actions on every run, so a failure reported at step N happens
// again at step N.
constexpr unsigned kSeed = 20261212;
constexpr int kSteps = 8000;

// The defaulted == compares every member, including both colours and the six inputs.
struct Outputs {
    QString e2, e7, e8;
    QColor e1Color, e8Color;
    QStringList inputs;
    friend bool operator==(const Outputs&, const Outputs&) = default;
};

// The inputs are read in the order E1, ComB1, E4, E5, E6, E9; IsEstimatorMessage searches them for
// the quoted text.
Outputs ReadOutputs(const TForm1& form)
{
    return {form.E2->text(),
            form.E7->text(),
            form.E8->text(),
            TextColor(form.E1),
            TextColor(form.E8),
            {form.E1->text(), form.ComB1->currentText(), form.E4->text(), form.E5->text(), form.E6->text(),
             form.E9->text()}};
}

// The estimator's messages: a field that is no integer, quoted whole, or a
// step that it cannot take.
bool IsEstimatorMessage(const QString& message, const QStringList& inputs)
{
    // A message is accepted when it quotes one whole input from before the Enter in the
    // not-an-integer form, or when it equals one of the four fixed messages.
    for (const QString& input : inputs)
        if (message == "'" + input + QString::fromUtf8("' は整数ではありません")) return true;
    for (const char* other : {"浮動小数点数のオーバーフロー", "不正な浮動小数点数演算命令", "0 による浮動小数点数除算",
                              "バリアントの型変換が正しくありません"})
        if (message == QString::fromUtf8(other)) return true;
    return false;
}

// Empty when the figures after a successful Enter follow the rules.
QString FigureViolation(const Outputs& after)
{
    // The pattern allows an optional minus, then digits, then at most two decimals. "4312.67"
    // matches and "4312.675" does not.
    static const QRegularExpression size(QStringLiteral("^-?[0-9]+(\\.[0-9]{1,2})?$"));
    if (!size.match(after.e7).hasMatch() || !size.match(after.e8).hasMatch())
        return QStringLiteral("sizes not in hundredths");
    const double mpg = after.e7.toDouble(), vob = after.e8.toDouble();
    // The MPG size × 1.03, rounded to hundredths, must match E8 within one hundredth. For 4312.67:
    // round(444205.01) / 100 = 4442.05.
    if (std::abs(vob - std::round(mpg * 103) / 100) > 0.0101) return QStringLiteral("VOB not 3 % above the MPG");
    const QColor expected = vob >= 4482 ? QColor(255, 0, 0)
                            : vob >= 4300 ? QColor(0, 128, 0)
                                          : ExpectedColor(DisplayColor::WindowText);
    if (after.e8Color != expected) return QStringLiteral("E8 coloured %1").arg(after.e8Color.name());
    return {};
}

} // namespace

// The class derives from GuardedTest rather than WindowTest, so it builds and shows its own form
// once for the whole session.
class RandomSessionTest : public GuardedTest {
    Q_OBJECT

private slots:
    void randomSession()
    {
        TForm1 form;
        QVERIFY(ShowAndActivate(form));
        std::mt19937 random(kSeed);
        // pick(n) returns a uniform value from 0 to n − 1. Each call draws from the same engine,
        // so the sequence depends only on the seed.
        const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };

        // E7 and E2 are read-only. Clicking them moves the focus to an output field, where an
        // Enter must change nothing.
        QWidget* const clickable[] = {form.RB1, form.RB2, form.RB3, form.RB4, form.RB5, form.RB6, form.RB7,
                                      form.CB2, form.E1,  form.E4,  form.E5,  form.E6,  form.E9,  form.E7,
                                      form.E2};
        const Qt::Key arrows[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};
        // The digits repeat so that they outnumber the other characters. The sign, "$", letters
        // and space produce inputs that are not integers.
        const QString typeable = QStringLiteral("01234567890123456789012345678901234567890123456789-+$xa ");
        int enters = 0, failures = 0;

        for (int step = 0; step < kSteps; ++step) {
            // Out of 100: 0–24 Enter, 25–36 click, 37–46 Tab, 47–54 arrow, 55–58 space, 59–61
            // select all, 62–64 backspace, 65–89 type a number, 90–99 type one character.
            const int action = pick(100);
            QString what;
            if (action < 25) {
                const Outputs before = ReadOutputs(form);
                const QString focus = FocusName(form);
                // Enter should recalculate only from a selection control or an editable field.
                // Anywhere else, the figures, colours, inputs and error log must all stay
                // unchanged.
                const bool inInput = focus.startsWith("RB") || focus == "CB2" || focus == "ComB1" ||
                                     (focus.startsWith('E') && !QStringList{"E2", "E3", "E7", "E8", "E10"}.contains(focus));
                // Clearing the log first means only this Enter's reports are counted.
                errors_.messages.clear();
                PressEnter();
                what = "Enter in " + focus;
                const Outputs after = ReadOutputs(form);
                if (!inInput) {
                    QVERIFY2(after == before && errors_.messages.empty(), qPrintable(what));
                } else if (!errors_.messages.empty()) {
                    ++failures;
                    // A failing Enter reports exactly one message.
                    QCOMPARE(errors_.messages.size(), std::size_t{1});
                    const QString message = QString::fromStdString(errors_.messages.front());
                    QVERIFY2(IsEstimatorMessage(message, before.inputs), qPrintable(what + ": " + message));
                    QVERIFY2(after.e2 == before.e2 && after.e7 == before.e7 && after.e8 == before.e8 &&
                                 after.e1Color == before.e1Color && after.e8Color == before.e8Color,
                             qPrintable(what + ": the figures changed on an error"));
                    // After an error, the focus stays on the control where Enter was pressed.
                    QCOMPARE(FocusName(form), focus);
                } else {
                    ++enters;
                    const QString violation = FigureViolation(after);
                    QVERIFY2(violation.isEmpty(),
                             qPrintable(what + ": E7 " + after.e7 + " E8 " + after.e8 + ": " + violation));
                }
            } else if (action < 37) {
                QWidget* target = clickable[pick(std::size(clickable))];
                what = "click";
                ClickOn(target);
            } else if (action < 47) {
                what = "Tab";
                PressKey(Qt::Key_Tab, pick(2) ? Qt::ShiftModifier : Qt::NoModifier);
            } else if (action < 55) {
                what = "arrow";
                PressKey(arrows[pick(4)]);
            } else if (action < 59) {
                what = "space";
                PressKey(Qt::Key_Space);
            } else if (action < 62) {
                what = "select all";
                PressKey(Qt::Key_A, Qt::ControlModifier);
            } else if (action < 65) {
                what = "backspace";
                PressKey(Qt::Key_Backspace);
            } else if (action < 90) {
                // Replace the whole text by a number, as users mostly do.
                what = "type a number";
                if (QWidget* focused = QApplication::focusWidget()) {
                    QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
                    const char* const prefixes[] = {"", "", "", "", "-", "+", "$", "0"};
                    QString number = QString::fromLatin1(prefixes[pick(std::size(prefixes))]);
                    for (int digits = 1 + pick(4); digits > 0; --digits) number += QChar('0' + pick(10));
                    QTest::keyClicks(focused, number);
                }
            } else {
                what = "type";
                const char c = typeable.at(pick(typeable.size())).toLatin1();
                if (QWidget* focused = QApplication::focusWidget()) QTest::keyClick(focused, c);
            }
            // The selection rules are checked after every step, not only after Enter.
            const QString violation = ModeInvariantViolation(form);
            QVERIFY2(violation.isEmpty(), qPrintable(QStringLiteral("step %1 (%2): ").arg(step).arg(what) + violation));
        }
        qInfo("%d Enters recalculated, %d ended in the error box", enters, failures);
        // The lower bounds ensure that the session exercised both recalculations and error reports
        // often enough to matter.
        QVERIFY(enters > 300);
        QVERIFY(failures > 50);
    }
};

ZORBEX_GUI_TEST_MAIN(RandomSessionTest)
#include "random_session_test.moc"
