// The keyboard of the window: Enter reaches E1Change, Tab and the arrow keys
// move the focus along the keyboard order, and the first show places the
// window and its first focus.

#include "ui/main_window.h"

#include <algorithm>
#include <optional>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>

#include "ui/main_window_private.h"

namespace zorbex {
namespace {

std::optional<char16_t> TypedCharacter(const QKeyEvent& key)
{
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) return u'\r';
    if (key.text().isEmpty()) return std::nullopt;
    return key.text().front().unicode();
}

std::optional<Direction> ArrowDirection(int key)
{
    switch (key) {
    case Qt::Key_Right: case Qt::Key_Down: return Direction::Forward;
    case Qt::Key_Left: case Qt::Key_Up: return Direction::Backward;
    default: return std::nullopt;
    }
}

} // namespace

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool isEnter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;

    // The opened audio list is the only list view that this filter watches.
    if (qobject_cast<QAbstractItemView*>(watched)) {
        if (!isEnter) return false;
        // Claim Enter before the list would pick its highlighted item: the
        // recalculation reads what the edit part shows now.
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        ComB1->hidePopup();
        if (QApplication::focusWidget() != ComB1) ComB1->setFocus(Qt::PopupFocusReason);
        char16_t typed = u'\r';
        E1Change(ComB1, typed);
        return true;
    }
    if (event->type() == QEvent::ShortcutOverride) return false;

    if (auto* radio = qobject_cast<QRadioButton*>(watched)) {
        if (auto direction = ArrowDirection(key->key())) {
            if (auto from = d_->PlaceOf(radio)) {
                if (auto to = NextInRadioGroup(*d_, *from, *direction)) {
                    auto* target = static_cast<QRadioButton*>(d_->WidgetAt(*to));
                    target->setFocus(Qt::TabFocusReason);
                    target->setChecked(true);
                }
            }
            return true;
        }
    }

    const std::optional<char16_t> character = TypedCharacter(*key);
    if (!character) return false;
    char16_t typed = *character;
    E1Change(watched, typed);
    return typed == 0;
}

bool TForm1::focusNextPrevChild(bool next)
{
    // Tab and Shift+Tab, and the toolkit when the focused control is disabled.
    AdvanceFocusFromFocused(next ? Direction::Forward : Direction::Backward);
    return true;
}

void TForm1::AdvanceFocusFromFocused(Direction direction)
{
    const std::optional<Place> from = d_->PlaceOf(QApplication::focusWidget());
    if (auto to = AdvanceFocus(*d_, from, direction))
        d_->WidgetAt(*to)->setFocus(direction == Direction::Forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

void TForm1::CentreOnDesktop()
{
    // move() places the frame once the window manager has told its size.
    const QRect desktop = screen()->virtualGeometry();
    const QSize frame = frameGeometry().size();
    move(std::max(0, desktop.left() + (desktop.width() - frame.width()) / 2),
         std::max(0, desktop.top() + (desktop.height() - frame.height()) / 2));
}

void TForm1::showEvent(QShowEvent* event)
{
    if (!d_->shownBefore) {
        d_->shownBefore = true;
        CentreOnDesktop();
        // The frame arrives from the window manager a little later; centre
        // again once it is known, or give up after a second without one.
        auto* waitForFrame = new QTimer(this);
        waitForFrame->setInterval(50);
        connect(waitForFrame, &QTimer::timeout, this, [this, waitForFrame, ticks = 0]() mutable {
            const bool framed = frameGeometry().size() != size();
            if (framed) CentreOnDesktop();
            if (framed || ++ticks == 20) waitForFrame->deleteLater();
        });
        waitForFrame->start();
        // The first activation focuses the first tab stop that can take it.
        if (!focusWidget()) {
            if (auto first = AdvanceFocus(*d_, std::nullopt, Direction::Forward))
                d_->WidgetAt(*first)->setFocus(Qt::ActiveWindowFocusReason);
        }
    }
    QWidget::showEvent(event);
}

} // namespace zorbex
