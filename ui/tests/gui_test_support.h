#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QColor>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QtTest/QTest>

#include "estimator/display.h"
#include "ui/error_boundary.h"
#include "ui/main_window.h"

namespace zorbex::testing {

// Collects what the application's error boundary reports instead of showing
// a box that nobody would close.
class ErrorLog {
public:
    void Install();
    std::vector<std::string> messages;
};

// Fails the running test fast when any modal box appears unexpectedly: the
// box is closed at once and its text kept for cleanup() to report.
class ModalGuard : public QObject {
public:
    ModalGuard();
    void Start();
    void Stop();
    // Empty when no modal box appeared since Start().
    QString seen;

private:
    QTimer timer_;
};

// Shows the window and waits until it is active and has its first focus.
bool ShowAndActivate(TForm1& form);

// The base of every GUI test: the error log stands in for the error box and
// the modal-box guard runs around each test function.
class GuardedTest : public QObject {
    Q_OBJECT

protected:
    void StartGuards();
    void StopGuards();

    ErrorLog errors_;
    ModalGuard modalGuard_;

private slots:
    void init() { StartGuards(); }
    void cleanup() { StopGuards(); }
};

// The base of the window tests: every test function also gets a fresh
// window, shown and active. Unless errorsExpected_ is set, a test that leaves
// an error report behind fails in cleanup().
class WindowTest : public GuardedTest {
    Q_OBJECT

protected:
    std::unique_ptr<TForm1> form_;
    bool errorsExpected_ = false;

private slots:
    void init();
    void cleanup();
};

// Presses a key in the focused control, as the keyboard would deliver it.
void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void PressEnter();
void TypeText(const QString& text);
void ClickOn(QWidget* widget);

// The rules of the selections that hold after every handler, whatever came
// before; empty when they all hold, otherwise the first that does not.
QString ModeInvariantViolation(const TForm1& form);

QColor ExpectedColor(DisplayColor color);
QColor TextColor(const QWidget* field);
// The window's control of that name; the test run stops if there is none.
QWidget* Named(const TForm1& form, const QString& name);
QString FocusName(const TForm1& form);

// What is drawn, in device pixels: the columns of `image` inside `area` that
// hold ink, a pixel clearly darker than the background (anti-aliased edges
// of glyphs included). `area` is in the image's device-independent pixels.
std::vector<int> InkColumns(const QImage& image, const QRect& area);
// How many of the first `visible` columns differ between `drawn` and
// `expected`, each shifted to start at its first ink column: near 0 when the
// drawing shows what the reference shows.
int DifferingColumns(const std::vector<int>& drawn, const std::vector<int>& expected, int visible);

} // namespace zorbex::testing

// A Qt Test main that runs under the project's error-boundary application.
#define ZORBEX_GUI_TEST_MAIN(TestClass)                                         \
    int main(int argc, char** argv)                                             \
    {                                                                           \
        zorbex::ErrorBoundaryApplication app(argc, argv);                       \
        TestClass test;                                                         \
        return QTest::qExec(&test, argc, argv);                                 \
    }
