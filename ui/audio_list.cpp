#include "ui/audio_list.h"

#include <utility>

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QStyledItemDelegate>

namespace zorbex {
namespace {

constexpr int kRowHeight = 16;

// The field font's line is taller than the row, so each figure is placed by
// the ink of the digits, centred on its row, not by the line.
class AudioItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), kRowHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QString text = item.text;
        item.text.clear(); // the style draws the background and the highlight only
        const QWidget* widget = item.widget;
        (widget ? widget->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
        const QFontMetrics metrics(item.font);
        const QRect digits = metrics.tightBoundingRect(QStringLiteral("0123456789"));
        const int baseline = item.rect.top() + (item.rect.height() - digits.height()) / 2 - digits.top();
        painter->save();
        painter->setFont(item.font);
        painter->setPen(item.palette.color(item.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                              : QPalette::Text));
        painter->drawText(QPoint(item.rect.left() + 3, baseline), text);
        painter->restore();
    }
};

} // namespace

AudioList::AudioList(QWidget* parent) : QComboBox(parent) {}

void AudioList::SetOnListMade(std::function<void(QAbstractItemView*)> onListMade)
{
    onListMade_ = std::move(onListMade);
}

void AudioList::showPopup()
{
    if (!listMade_) {
        listMade_ = true;
        setItemDelegate(new AudioItemDelegate(this)); // makes the list
        // The list is a window of its own and would take the application's font.
        view()->setFont(font());
        if (onListMade_) onListMade_(view());
    }
    QComboBox::showPopup();
}

} // namespace zorbex
