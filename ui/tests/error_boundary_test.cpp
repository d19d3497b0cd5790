// The application's error boundary: an error thrown by any handler is
// reported once, ends only the event that raised it, and the program goes on.

#include <stdexcept>

#include <QLineEdit>
#include <QTimer>

#include "estimator/errors.h"
#include "ui/tests/gui_test_support.h"

using namespace zorbex;
using namespace zorbex::testing;

namespace {

// A field whose key handler fails on "!" and otherwise behaves normally.
class FailingField : public QLineEdit {
protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->text() == QStringLiteral("!")) throw std::runtime_error("フィールドの処理に失敗");
        QLineEdit::keyPressEvent(event);
    }
};

} // namespace

class ErrorBoundaryTest : public GuardedTest {
    Q_OBJECT

private slots:
    void anErrorInAKeyHandlerEndsOnlyThatEvent()
    {
        FailingField field;
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        QTest::keyClicks(&field, QStringLiteral("ab!cd"));
        QCOMPARE(errors_.messages.size(), std::size_t{1});
        QCOMPARE(errors_.messages.front(), std::string("フィールドの処理に失敗"));
        QCOMPARE(field.text(), QStringLiteral("abcd")); // the failing key typed nothing
    }

    void anErrorInATimerSlotIsReportedAndTheLoopGoesOn()
    {
        int laterRuns = 0;
        QTimer::singleShot(0, this, [] { throw std::logic_error("timer"); });
        QTimer::singleShot(5, this, [&] { ++laterRuns; });
        QVERIFY(QTest::qWaitFor([&] { return laterRuns == 1; }));
        QCOMPARE(errors_.messages.size(), std::size_t{1});
        QCOMPARE(errors_.messages.front(), std::string("timer"));
    }

    // A field text may hold a NUL byte; the estimator's message keeps it and
    // so does the report, where what() would stop at it.
    void anEstimatorErrorIsReportedWhole()
    {
        const std::string message("'1\0a' は整数ではありません", sizeof "'1\0a' は整数ではありません" - 1);
        bool ran = false;
        QTimer::singleShot(0, this, [&] {
            ran = true;
            throw ConversionError(std::string("1\0a", 3));
        });
        QVERIFY(QTest::qWaitFor([&] { return ran; }));
        QCOMPARE(errors_.messages.size(), std::size_t{1});
        QCOMPARE(errors_.messages.front(), message);
    }
};

ZORBEX_GUI_TEST_MAIN(ErrorBoundaryTest)
#include "error_boundary_test.moc"
