// The window and its controls as they are built, with their initial state.

#include "ui/main_window.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyledItemDelegate>

#include "ui/field_edit.h"
#include "ui/main_window_private.h"
#include "ui/window_look.h"
#include "ui/window_texts.h"

namespace zorbex {
namespace {

constexpr int kClientWidth = 330;
constexpr int kClientHeight = 224;

// The opened audio list shows rows of a fixed height.
class FixedRowHeightDelegate : public QStyledItemDelegate {
public:
    FixedRowHeightDelegate(int rowHeight, QObject* parent) : QStyledItemDelegate(parent), rowHeight_(rowHeight) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), rowHeight_};
    }

private:
    int rowHeight_;
};

} // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      d_(std::make_unique<Private>())
{
    setWindowTitle(Text(kWindowCaption));
    setFixedSize(kClientWidth, kClientHeight);
    setFont(JapaneseFont(12, false));
    QPalette windowPalette = palette();
    windowPalette.setColor(QPalette::Window, ColorButtonFace());
    setPalette(windowPalette);
    setAutoFillBackground(true);

    const QFont fieldFont = JapaneseFont(16, true);
    auto label = [](QWidget* container, int left, int top, int width, int height, const char* caption) {
        auto* l = new QLabel(Text(caption), container);
        // Sized to its text: never narrower than its stated width, never clipped.
        l->setGeometry(left, top, std::max(width, l->sizeHint().width()), height);
        return l;
    };
    auto field = [&](QWidget* container, int left, int top, int width, int typedLimit, bool readOnly,
                     const char* text, const char* hint) {
        auto* e = new FieldEdit(container, typedLimit, readOnly);
        e->setFont(fieldFont);
        e->setGeometry(left, top, width, 20);
        e->setText(Text(text));
        e->setToolTip(Text(hint));
        return e;
    };
    auto group = [](QWidget* container, int left, int top, int width, int height, const char* caption,
                    const char* hint) {
        auto* g = new QGroupBox(Text(caption), container);
        g->setGeometry(left, top, width, height);
        g->setToolTip(Text(hint));
        g->setFocusPolicy(Qt::NoFocus);
        return g;
    };
    auto radio = [](QGroupBox* container, int left, int width, const char* caption, const char* hint) {
        auto* r = new QRadioButton(Text(caption), container);
        // Never narrower than stated; wide enough for the toolkit's check mark
        // and the whole caption (there is room before the next button).
        r->setGeometry(left, 16, std::max(width, r->sizeHint().width()), 17);
        if (hint) r->setToolTip(Text(hint));
        return r;
    };

    // Members in declaration order; children are created inside their containers.
    P1 = new QFrame(this);
    P1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    P1->setLineWidth(1);
    P1->setGeometry(0, 0, kClientWidth, 205);
    L1 = label(P1, 170, 63, 66, 12, "Max-BitRate");
    L2 = label(P1, 170, 86, 63, 12, "Min-BitRate");
    L2->setEnabled(false);
    L3 = label(P1, 170, 109, 58, 12, "Quality / B");
    L3->setEnabled(false);
    L4 = label(P1, 170, 135, 74, 12, "Audio-BitRate");
    L5 = label(P1, 170, 158, 76, 12, "Time(MMM:SS)");
    E1 = field(P1, 248, 54, 44, 4, false, "3400", hints::E1);
    E3 = field(P1, 248, 100, 35, 3, true, "100", hints::E3);
    E4 = field(P1, 248, 150, 35, 3, false, "180", hints::E4);
    E5 = field(P1, 284, 150, 26, 2, false, "00", hints::E5);

    ComB1 = new QComboBox(P1);
    ComB1->setLineEdit(new FieldEdit(ComB1, 4, false));
    ComB1->setCompleter(nullptr);
    ComB1->setInsertPolicy(QComboBox::NoInsert);
    ComB1->setMaxVisibleItems(8);
    ComB1->setItemDelegate(new FixedRowHeightDelegate(16, ComB1));
    ComB1->setFont(fieldFont);
    ComB1->setGeometry(248, 123, 62, 24);
    ComB1->addItems({"32", "48", "56", "64", "80", "96", "112", "128", "160", "192", "224", "256",
                     "320", "384", "448", "512", "640", "768", "1536"});
    ComB1->setCurrentIndex(10);
    ComB1->setToolTip(Text(hints::ComB1));

    E2 = field(P1, 248, 77, 44, 4, true, "2800", hints::E2);
    GB2 = group(P1, 8, 128, 153, 68, " FileSize ", hints::GB2);
    E7 = field(GB2, 48, 18, 65, 6, true, "4312.67", hints::E7);
    L7 = label(GB2, 120, 26, 17, 12, "MB");
    E8 = field(GB2, 48, 40, 65, 0, true, "4442.05", hints::E8);
    L8 = label(GB2, 120, 48, 17, 12, "MB");

    SB1 = new QStatusBar(this);
    SB1->setSizeGripEnabled(false);
    SB1->setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    SB1->setGeometry(0, 205, kClientWidth, 19);
    SB1->setAutoFillBackground(true);
    SB1->showMessage(Text(NoteCQOnly));

    E6 = field(P1, 248, 173, 35, 3, false, "0", hints::E6);
    L6 = label(P1, 170, 182, 74, 12, "Clip / an error");
    GB1 = group(P1, 8, 48, 153, 36, " FrameRate Setting ", hints::GB1);
    RB1 = radio(GB1, 8, 57, "F:29.97", hints::RB1);
    RB2 = radio(GB1, 80, 65, "F23.976", hints::RB2);
    L9 = label(GB2, 12, 26, 24, 12, "MPG");
    L10 = label(GB2, 12, 48, 24, 12, "VOB");
    E9 = field(P1, 284, 173, 35, 3, false, "100", hints::E9);
    GB3 = group(P1, 8, 88, 153, 36, " Encoding Mode ", hints::GB3);
    RB3 = radio(GB3, 8, 65, "CQ", hints::RB3);
    RB4 = radio(GB3, 80, 57, "CBR", hints::RB4);
    GB4 = group(P1, 8, 8, 222, 36, " FrameSize Setting ", hints::GB4);
    RB5 = radio(GB4, 80, 61, "352x480", hints::RB5);
    RB6 = radio(GB4, 152, 65, "720x480", hints::RB6);
    RB7 = radio(GB4, 8, 65, "352x240", hints::RB7);
    E10 = field(P1, 284, 100, 26, 0, true, "0", hints::E10);
    CB2 = new QCheckBox(QStringLiteral("Padding Set"), P1);
    CB2->setGeometry(238, 23, std::max(83, CB2->sizeHint().width()), 17);
    CB2->setToolTip(Text(hints::CB2));

    SetTextColor(E2, kColorGray);
    SetTextColor(E3, kColorGray);
    SetTextColor(E10, kColorGray);
    SetTextColor(E8, kColorGreen);

    // The initial selections are set before any handler is attached, so none runs now.
    RB5->setChecked(true);
    RB1->setChecked(true);
    RB3->setChecked(true);

    d_->places = {P1, GB4, RB7, RB5, RB6, GB1, RB1, RB2, GB3, RB3, RB4, CB2,
                  E1, E2, E3, E10, ComB1, E4, E5, E6, E9, GB2, E7, E8, SB1};
    // Group boxes, the panel and the status bar are in the order but take no focus.
    SB1->setFocusPolicy(Qt::NoFocus);
    P1->setFocusPolicy(Qt::NoFocus);
    // Keep Qt's own focus chain in the same order (it is used on activation).
    for (int i = 1; i < kPlaceCount; ++i) setTabOrder(d_->places[i - 1], d_->places[i]);

    // A radio button's click handler runs once for every change to checked,
    // whatever its cause; clicking an already checked button changes nothing.
    auto onChecked = [this](QRadioButton* button, void (TForm1::*handler)(QObject*)) {
        connect(button, &QAbstractButton::toggled, this, [this, button, handler](bool checked) {
            if (checked) (this->*handler)(button);
        });
    };
    onChecked(RB3, &TForm1::RB3Click);
    onChecked(RB4, &TForm1::RB4Click);
    onChecked(RB7, &TForm1::RB7Click);
    onChecked(RB5, &TForm1::RB5Click);
    onChecked(RB6, &TForm1::RB6Click);
    connect(CB2, &QAbstractButton::toggled, this, [this] { CB2Click(CB2); });

    for (QWidget* input : std::initializer_list<QWidget*>{E1, ComB1, E4, E5, E6, E9, RB1, RB2, RB3,
                                                         RB4, RB7, RB5, RB6, CB2})
        input->installEventFilter(this);
    // With the list open, keys go to the list view; Enter there recalculates too.
    ComB1->view()->installEventFilter(this);
}

TForm1::~TForm1() = default;

QString TForm1::StatusText() const { return SB1->currentMessage(); }

} // namespace zorbex
