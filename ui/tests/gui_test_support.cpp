/*
 * Support for the GUI tests. ErrorLog sends every message from the application's error reporter
 * into a list. ModalGuard polls every 20 ms and closes any modal dialog it finds, keeping its
 * title and text. GuardedTest starts both guards and fails the test if a dialog was seen.
 * WindowTest builds and shows a fresh TForm1 around each test and fails the test on any reported
 * error unless errors are expected. The other helpers send input to the focused widget, check the
 * form's mode invariants, and compare colours and drawn pixel columns.
 */
#include "ui/tests/gui_test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QWidget>

#include "ui/control_table.h"
#include "ui/field_edit.h"

namespace zorbex::testing {

void ErrorLog::Install()
{
    messages.clear();
    // Assumes the application object is an ErrorBoundaryApplication. The reporter captures this,
    // so the ErrorLog must outlive any error reported while it is installed.
    static_cast<ErrorBoundaryApplication*>(QCoreApplication::instance())
        ->SetErrorReporter([this](const std::string& message) { messages.push_back(message); });
}

ModalGuard::ModalGuard()
{
    timer_.setInterval(20);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // Only the last dialog seen is kept. Closing it lets a test that opened one carry on
        // instead of blocking on it.
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // QMessageBox has a text property. For a widget without one, the invalid variant gives
            // an empty string, so only the title and ": " remain.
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
    // Returns false if the window never becomes active or no widget ever takes focus before the
    // waits time out.
    return QTest::qWaitForWindowActive(&form) && QTest::qWaitFor([] { return QApplication::focusWidget(); });
}

void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget* target = QApplication::focusWidget();
    // With nothing focused the key is dropped silently, so callers must check the focus themselves
    // if it matters.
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
    // Clicks 8 pixels in from the left edge, at half the widget's height.
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(8, widget->height() / 2));
}

// Returns an empty string when every rule holds, otherwise a description of the first broken rule.
// The rules are: one checked button per radio group, CQ-only controls enabled or disabled to match
// RB4, the status note matching the mode and frame size, E10 showing "20" only with RB7, E3
// staying "100", and L2 and L3 staying disabled.
QString ModeInvariantViolation(const TForm1& form)
{
    const auto exactlyOne = [](std::initializer_list<const QAbstractButton*> group) {
        int checked = 0;
        for (const QAbstractButton* b : group) checked += b->isChecked() ? 1 : 0;
        return checked == 1;
    };
    if (!exactlyOne({form.RB3, form.RB4})) return QStringLiteral("mode group without one checked button");
    if (!exactlyOne({form.RB1, form.RB2})) return QStringLiteral("frame-rate group without one checked button");
    if (!exactlyOne({form.RB7, form.RB5, form.RB6})) return QStringLiteral("frame-size group without one checked button");

    // RB7 also follows the padding lock, checked on its own below.
    std::vector<const QWidget*> cqOnlyButRb7;
    for (std::string_view name : kCqOnlyControls)
        if (name != "RB7") cqOnlyButRb7.push_back(Named(form, QString::fromLatin1(name.data(), qsizetype(name.size()))));
    if (form.RB4->isChecked()) {
        for (const QWidget* w : cqOnlyButRb7)
            if (w->isEnabled()) return QStringLiteral("a CQ-only control is enabled in CBR mode");
        if (form.RB7->isEnabled()) return QStringLiteral("RB7 is enabled in CBR mode");
        if (form.StatusText() != QString::fromUtf8("  注意 ： CBR & 2PASS-VBR の平均ビットレート算出用です。"))
            return QStringLiteral("CBR mode with status ") + form.StatusText();
    } else {
        for (const QWidget* w : cqOnlyButRb7)
            if (!w->isEnabled()) return QStringLiteral("a CQ-only control is disabled in CQ mode");
        // Padding locks 352x240 only until it is unchecked or CQ is chosen again.
        if (!form.CB2->isChecked() && !form.RB7->isEnabled())
            return QStringLiteral("RB7 is disabled in CQ mode without padding");
        // In CQ mode the expected note depends on the checked frame-size button: RB7, then RB5,
        // otherwise RB6.
        const char* note = form.RB7->isChecked()   ? "  注意 ： この解像度での作成は 2PASS-VBR を推薦します。"
                           : form.RB5->isChecked() ? "  注意 ： TMPGEnc \" 固定品質CQ \" 専用の算出ソフトです。"
                                                   : "注意 ： この解像度での追試は行っていませんので注意して下さい。";
        if (form.StatusText() != QString::fromUtf8(note))
            return QStringLiteral("CQ mode with status ") + form.StatusText();
    }
    const QString e10 = form.RB7->isChecked() ? QStringLiteral("20") : QStringLiteral("0");
    if (form.E10->text() != e10) return QStringLiteral("E10 shows ") + form.E10->text();
    if (form.E3->text() != QStringLiteral("100")) return QStringLiteral("E3 changed");
    if (form.L2->isEnabled() || form.L3->isEnabled()) return QStringLiteral("L2 or L3 enabled");
    return {};
}

QColor ExpectedColor(DisplayColor color)
{
    switch (color) {
    case DisplayColor::Green: return QColor(0, 128, 0);
    case DisplayColor::Red: return QColor(255, 0, 0);
    case DisplayColor::WindowText: break;
    }
    // WindowText has no fixed value and follows the application palette.
    return QApplication::palette().color(QPalette::WindowText);
}

QColor TextColor(const QWidget* field) { return field->palette().color(QPalette::Active, QPalette::Text); }

QWidget* Named(const TForm1& form, const QString& name)
{
    auto* widget = form.findChild<QWidget*>(name);
    if (!widget) qFatal("no control named %s", qPrintable(name));
    return widget;
}

QString FocusName(const TForm1& form)
{
    const QWidget* focus = QApplication::focusWidget();
    if (!focus) return QStringLiteral("none");
    // Focus outside the form, or on an unnamed widget, is shown as "other:" plus its class, so it
    // cannot pass as a named control.
    if (focus->window() == &form && !focus->objectName().isEmpty()) return focus->objectName();
    return QStringLiteral("other:") + QString::fromLatin1(focus->metaObject()->className());
}

// area is in logical pixels and is scaled by the device pixel ratio and clipped to the image. For
// example, ratio 2 turns (10, 5, 20×8) into (20, 10, 40×16). A column counts as ink if any pixel
// in it has a grey value below 170, and x values come out ascending.
std::vector<int> InkColumns(const QImage& image, const QRect& area)
{
    const qreal ratio = image.devicePixelRatio();
    const QRect device(qRound(area.left() * ratio), qRound(area.top() * ratio), qRound(area.width() * ratio),
                       qRound(area.height() * ratio));
    const QRect inside = device.intersected(image.rect());
    std::vector<int> columns;
    for (int x = inside.left(); x <= inside.right(); ++x) {
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            if (qGray(image.pixel(x, y)) < 170) {
                columns.push_back(x);
                break;
            }
        }
    }
    return columns;
}

int DifferingColumns(const std::vector<int>& drawn, const std::vector<int>& expected, int visible)
{
    // If either list is empty, every column of the other counts as differing.
    if (drawn.empty() || expected.empty()) return static_cast<int>(drawn.size() + expected.size());
    std::vector<bool> a(static_cast<std::size_t>(visible)), b(static_cast<std::size_t>(visible));
    for (int column : drawn)
        if (column - drawn.front() < visible) a[static_cast<std::size_t>(column - drawn.front())] = true;
    for (int column : expected)
        if (column - expected.front() < visible) b[static_cast<std::size_t>(column - expected.front())] = true;
    int differing = 0;
    for (int i = 0; i < visible; ++i) differing += a[static_cast<std::size_t>(i)] != b[static_cast<std::size_t>(i)];
    return differing;
}

void GuardedTest::StartGuards()
{
    // Clears the log, so each test counts only its own errors.
    errors_.Install();
    modalGuard_.Start();
}

void GuardedTest::StopGuards()
{
    modalGuard_.Stop();
    // QVERIFY2 returns only from this function, so a caller like cleanup still runs its own checks
    // after a failure here.
    QVERIFY2(modalGuard_.seen.isEmpty(), qPrintable(modalGuard_.seen));
}

void WindowTest::init()
{
    // The guards start before the form is built, so dialogs and errors raised during construction
    // are caught.
    StartGuards();
    form_ = std::make_unique<TForm1>();
    QVERIFY(ShowAndActivate(*form_));
}

void WindowTest::cleanup()
{
    // The form is destroyed before the guards stop, so anything raised while it closes is still
    // caught.
    form_.reset();
    StopGuards();
    if (!errorsExpected_)
        QVERIFY2(errors_.messages.empty(), errors_.messages.empty() ? "" : errors_.messages.front().c_str());
}

} // namespace zorbex::testing
