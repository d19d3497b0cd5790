// The window and its controls as they are built from the control table, with
// their initial state.

#include "ui/main_window.h"

#include <algorithm>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <QAbstractItemView>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QStatusBar>

#include "ui/audio_list.h"
#include "ui/control_table.h"
#include "ui/field_edit.h"
#include "ui/main_window_private.h"
#include "ui/selection_buttons.h"
#include "ui/window_look.h"
#include "ui/window_texts.h"

namespace zorbex {
namespace {

// The fixed client size given to setFixedSize; the frame handlers resize the window back to it
// whenever the window manager changes it.
constexpr int kClientWidth = 330;
constexpr int kClientHeight = 224;
// QStatusBar draws its message from 6 pixels after its left edge to 12
// pixels before its right edge.
constexpr int kStatusTextMargins = 18;

// The explicit length is passed because a string_view need not end in a null character.
QString NameOf(const ControlSpec& spec) { return QString::fromLatin1(spec.name.data(), qsizetype(spec.name.size())); }

QRect RectOf(const ControlSpec& spec) { return {spec.rect.left, spec.rect.top, spec.rect.width, spec.rect.height}; }

// Gray and Green are fixed constants, while WindowText is read from ColorWindowText at run time.
QColor ColorOf(InitialColor color)
{
    switch (color) {
    case InitialColor::Gray: return kColorGray;
    case InitialColor::Green: return kColorGreen;
    case InitialColor::WindowText: break;
    }
    return ColorWindowText();
}

// Never narrower than its rectangle; wider only where its caption needs the room.
void PlaceGrowingToCaption(QWidget* widget, const ControlSpec& spec)
{
    // For example, a 40-pixel-wide row under a caption whose size hint is 56 wide becomes 56 wide,
    // with the same left, top and height.
    QRect rect = RectOf(spec);
    rect.setWidth(std::max(rect.width(), widget->sizeHint().width()));
    widget->setGeometry(rect);
}

// Builds one control of the row's kind inside `container`, already placed at the row's rectangle
// and given its initial text or check state; the constructor adds what all kinds share.
QWidget* MakeControl(const ControlSpec& spec, QWidget* container, const QFont& fieldFont)
{
    switch (spec.kind) {
    case ControlKind::Panel: {
        auto* panel = new QFrame(container);
        panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
        panel->setLineWidth(1);
        panel->setGeometry(RectOf(spec));
        return panel;
    }
    case ControlKind::StatusBar: {
        auto* bar = new QStatusBar(container);
        bar->setSizeGripEnabled(false);
        // StatusBarFont receives every notice the mode handlers can show, together with the
        // message width, which is the row's width less kStatusTextMargins.
        bar->setFont(StatusBarFont({Text(NoteUse2Pass), Text(NoteCQOnly), Text(NoteUntested), Text(NoteCBR)},
                                   spec.rect.width - kStatusTextMargins));
        bar->setGeometry(RectOf(spec));
        bar->setAutoFillBackground(true);
        // The first notice is set here because the radio handlers are connected only after the
        // initial checks, so they never run for those checks.
        bar->showMessage(Text(NoteCQOnly));
        return bar;
    }
    case ControlKind::GroupBox: {
        auto* group = new QGroupBox(Text(spec.text), container);
        group->setGeometry(RectOf(spec));
        return group;
    }
    case ControlKind::Label: {
        auto* label = new QLabel(Text(spec.text), container);
        PlaceGrowingToCaption(label, spec);
        return label;
    }
    case ControlKind::Field:
    case ControlKind::ReadOnlyField: {
        // A read-only field and an editable one differ only in this flag, and both take the row's
        // typed limit.
        auto* field = new FieldEdit(container, spec.typedLimit, spec.kind == ControlKind::ReadOnlyField);
        field->setFont(fieldFont);
        field->setGeometry(RectOf(spec));
        field->setText(Text(spec.text));
        return field;
    }
    case ControlKind::AudioList: {
        auto* list = new AudioList(container);
        // The edit part is also a FieldEdit, so text typed into the list gets the same length
        // limit as the plain fields.
        list->setLineEdit(new FieldEdit(list, spec.typedLimit, false));
        // With no completer and NoInsert, typed text stays in the edit part and never becomes a
        // list item or gets completed to one.
        list->setCompleter(nullptr);
        list->setInsertPolicy(QComboBox::NoInsert);
        list->setMaxVisibleItems(8);
        list->setFont(fieldFont);
        list->setGeometry(RectOf(spec));
        for (const char* item : kAudioItems) list->addItem(QString::fromLatin1(item));
        // findText gives -1 when the row's text is not among kAudioItems, and index -1 leaves no
        // item selected.
        list->setCurrentIndex(list->findText(Text(spec.text)));
        return list;
    }
    case ControlKind::RadioButton: {
        auto* radio = new SelectionRadioButton(Text(spec.text), container);
        PlaceGrowingToCaption(radio, spec);
        radio->setChecked(spec.checked);
        return radio;
    }
    case ControlKind::CheckBox: {
        auto* check = new SelectionCheckBox(Text(spec.text), container);
        PlaceGrowingToCaption(check, spec);
        check->setChecked(spec.checked);
        return check;
    }
    }
    return nullptr;
}

} // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      d_(std::make_unique<Private>())
{
    setWindowTitle(Text(kWindowCaption));
    // setFixedSize makes the minimum size equal to this size, and the resize handler restores it
    // after any resize.
    setFixedSize(kClientWidth, kClientHeight);
    setFont(JapaneseFont(12, false));
    QPalette windowPalette = palette();
    windowPalette.setColor(QPalette::Window, ColorButtonFace());
    setPalette(windowPalette);
    setAutoFillBackground(true);

    // Every control from the table, a container before its contents. The
    // initial selections are set here, before any handler is attached.
    const QFont fieldFont = JapaneseFont(16, true);
    auto& built = d_->controls;
    auto named = [this](std::string_view name) { return d_->Named(name); };
    for (const ControlSpec& spec : kControls) {
        // named searches only the controls built so far, so the table must list each container
        // before its contents; a row with no container goes directly on the window.
        QWidget* container = spec.container.empty() ? this : named(spec.container);
        QWidget* control = MakeControl(spec, container, fieldFont);
        control->setObjectName(NameOf(spec));
        control->setEnabled(spec.enabled);
        if (spec.hint) control->setToolTip(Text(spec.hint));
        if (spec.color != InitialColor::WindowText) SetTextColor(control, ColorOf(spec.color));
        // The panel, the status bar and the group box never take the focus, matching
        // TabStopRule::Never for them.
        if (spec.kind == ControlKind::Panel || spec.kind == ControlKind::StatusBar || spec.kind == ControlKind::GroupBox)
            control->setFocusPolicy(Qt::NoFocus);
        // The table row is kept by address, in the table's order, for Named and for the later
        // passes.
        built.emplace_back(&spec, control);
    }
    // Each control into the member of its row, as the member's own type.
    for (const auto& [spec, control] : built) {
        std::visit(
            [this, control](auto member) {
                // spec->member is a variant of pointers to WindowControls members; each
                // alternative casts the widget to its member's pointer type, so a row whose kind
                // builds another class leaves that member null, which Q_ASSERT reports in debug
                // builds.
                this->*member = dynamic_cast<std::remove_reference_t<decltype(this->*member)>>(control);
                Q_ASSERT(this->*member);
            },
            spec->member);
        if (spec->estimatorInput) {
            auto* list = qobject_cast<QComboBox*>(control);
            // For a combo box the estimator reads and writes its edit part, so write-backs land
            // where the user types.
            d_->inputFields[static_cast<std::size_t>(*spec->estimatorInput)] =
                list ? list->lineEdit() : static_cast<QLineEdit*>(control);
        }
    }

    for (int i = 0; i < kPlaceCount; ++i) {
        // places is indexed by keyboard position, which makes WidgetAt a direct lookup; each
        // keyboard name must also be a table name, or the slot stays null.
        d_->places[static_cast<std::size_t>(i)] = named(kKeyboardOrder[static_cast<std::size_t>(i)]);
        // Keep Qt's own focus chain in the same order (it is used on activation).
        if (i > 0) setTabOrder(d_->places[static_cast<std::size_t>(i - 1)], d_->places[static_cast<std::size_t>(i)]);
    }

    // A radio button's click handler runs once for every change to checked,
    // whatever its cause; clicking an already checked button changes nothing.
    auto onChecked = [this](QRadioButton* button, void (TForm1::*handler)(QObject*)) {
        // toggled also fires when the previously checked button is unchecked; only the newly
        // checked button runs its handler.
        connect(button, &QAbstractButton::toggled, this, [this, button, handler](bool checked) {
            if (checked) (this->*handler)(button);
        });
    };
    onChecked(RB3, &TForm1::RB3Click);
    onChecked(RB4, &TForm1::RB4Click);
    onChecked(RB7, &TForm1::RB7Click);
    onChecked(RB5, &TForm1::RB5Click);
    onChecked(RB6, &TForm1::RB6Click);
    // CB2Click runs on both check and uncheck and reads the box's state itself.
    connect(CB2, &QAbstractButton::toggled, this, [this] { CB2Click(CB2); });

    // Only input controls get the filter, so Enter and the arrow handling in eventFilter apply to
    // those controls alone.
    for (const auto& [spec, control] : built)
        if (IsInputControl(*spec)) control->installEventFilter(this);
    // With the list open, keys go to the list view; Enter there recalculates too.
    static_cast<AudioList*>(ComB1)->SetOnListMade([this](QAbstractItemView* list) { list->installEventFilter(this); });
}

TForm1::~TForm1() = default;

void TForm1::SetRunningTime(std::int64_t minutes, int seconds)
{
    E4->setText(QString::number(minutes));
    // For example, minutes 125 and seconds 7 give E4 "125" and E5 "07"; the width 2 only pads, so
    // a longer seconds value shows whole.
    E5->setText(QStringLiteral("%1").arg(seconds, 2, 10, QLatin1Char('0')));
}

// Returns whatever showMessage last set; no timeout is ever given, so the message stays.
QString TForm1::StatusText() const { return SB1->currentMessage(); }

} // namespace zorbex
