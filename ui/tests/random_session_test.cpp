// A long random session of clicks, arrows, Tabs, typing and Enters from a fixed
// seed. After every step the selection rules hold, and after every Enter the
// window shows what the estimator gives for the inputs it had.

#include <random>

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

#include "gui_test_support.h"
#include "ui/field_edit.h"

using namespace zorbex;
using namespace zorbex::testing;

namespace {

constexpr unsigned kSeed = 20261212;
constexpr int kSteps = 8000;

struct Outputs {
    QString e2, e7, e8;
    QColor e1Color, e8Color;
    FieldTexts texts;
    friend bool operator==(const Outputs& a, const Outputs& b)
    {
        return a.e2 == b.e2 && a.e7 == b.e7 && a.e8 == b.e8 && a.e1Color == b.e1Color &&
               a.e8Color == b.e8Color && a.texts.maxBitRate == b.texts.maxBitRate &&
               a.texts.audioBitRate == b.texts.audioBitRate && a.texts.minutes == b.texts.minutes &&
               a.texts.seconds == b.texts.seconds && a.texts.clipLines == b.texts.clipLines &&
               a.texts.errorPercent == b.texts.errorPercent;
    }
};

Outputs ReadOutputs(const TForm1& form)
{
    return {form.E2->text(), form.E7->text(), form.E8->text(), TextColor(form.E1), TextColor(form.E8),
            form.InputTexts()};
}

// What the window must show after an Enter: the write-backs made before any
// failure, then, when the estimate completed, its figures and colours.
Outputs Expected(const Outputs& before, const Recalculation& expected)
{
    Outputs after = before;
    for (const WriteBack& w : expected.writeBacks) TextOf(after.texts, w.control) = w.text;
    if (!expected.result) return after;
    const EstimateResult& r = *expected.result;
    if (r.maxBitRateColor) after.e1Color = ExpectedColor(*r.maxBitRateColor);
    if (r.minBitRateText) after.e2 = QString::fromStdString(*r.minBitRateText);
    after.e8Color = ExpectedColor(r.vobColor);
    after.e7 = QString::fromStdString(r.mpgText);
    after.e8 = QString::fromStdString(r.vobText);
    return after;
}

} // namespace

class RandomSessionTest : public GuardedTest {
    Q_OBJECT

private slots:
    void randomSession()
    {
        TForm1 form;
        QVERIFY(ShowAndActivate(form));
        PaddingLockModel padding(form);
        std::mt19937 random(kSeed);
        const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };

        QWidget* const clickable[] = {form.RB1, form.RB2, form.RB3, form.RB4, form.RB5, form.RB6, form.RB7,
                                      form.CB2, form.E1,  form.E4,  form.E5,  form.E6,  form.E9,  form.E7,
                                      form.E2};
        const Qt::Key arrows[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};
        const QString typeable = QStringLiteral("01234567890123456789012345678901234567890123456789-+$xa ");
        int enters = 0, failures = 0;

        for (int step = 0; step < kSteps; ++step) {
            const int action = pick(100);
            QString what;
            if (action < 25) {
                const Outputs before = ReadOutputs(form);
                const Recalculation expected = ExpectedRecalculation(before.texts, form.InputSelections());
                const QString focus = FocusName(form);
                const bool inInput = focus.startsWith("RB") || focus == "CB2" || focus == "ComB1" ||
                                     (focus.startsWith('E') && !QStringList{"E2", "E3", "E7", "E8", "E10"}.contains(focus));
                errors_.messages.clear();
                PressEnter();
                what = "Enter in " + focus;
                const Outputs after = ReadOutputs(form);
                if (!inInput) {
                    QVERIFY2(after == before && errors_.messages.empty(), qPrintable(what));
                } else if (expected.error) {
                    ++failures;
                    QCOMPARE(errors_.messages.size(), std::size_t{1});
                    QCOMPARE(errors_.messages.front(), *expected.error);
                    QVERIFY2(after == Expected(before, expected), qPrintable(what + ": the window changed on an error"));
                    QCOMPARE(FocusName(form), focus);
                } else {
                    ++enters;
                    QVERIFY2(errors_.messages.empty(), qPrintable(what));
                    QVERIFY2(after == Expected(before, expected),
                             qPrintable(what + ": E7 " + after.e7 + " E8 " + after.e8 + " E2 " + after.e2));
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
            padding.Observe(form);
            const QString violation = ModeInvariantViolation(form, padding);
            QVERIFY2(violation.isEmpty(), qPrintable(QStringLiteral("step %1 (%2): ").arg(step).arg(what) + violation));
        }
        qInfo("%d Enters recalculated, %d ended in the error box", enters, failures);
        QVERIFY(enters > 300);
        QVERIFY(failures > 50);
    }
};

ZORBEX_GUI_TEST_MAIN(RandomSessionTest)
#include "random_session_test.moc"
