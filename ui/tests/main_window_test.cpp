// The window as it opens: layout, texts, fonts, hints and field limits.

#include <QAbstractItemView>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QRadioButton>
#include <QStatusBar>
#include <QScreen>
#include <QStyle>
#include <QToolTip>

#include "ui/field_edit.h"
#include "ui/tests/gui_test_support.h"
#include "ui/window_look.h"

using namespace zorbex;
using namespace zorbex::testing;

// Lets a QWidget pointer be held in a QVariant or used as a Qt Test data column.
Q_DECLARE_METATYPE(QWidget*)

namespace {

// The status-bar note the window shows on opening; QString::fromUtf8 keeps the non-ASCII
// characters intact, so the comparison in initialState is exact.
const QString kNoteCQOnly = QString::fromUtf8("  注意 ： TMPGEnc \" 固定品質CQ \" 専用の算出ソフトです。");

} // namespace

// WindowTest::init gives every slot a new window that is shown and active, so each slot sees the
// window as it opens and nothing carries over from an earlier slot.
class MainWindowTest : public WindowTest {
    Q_OBJECT

    QWidget* Named(const QString& name) const { return testing::Named(*form_, name); }

    // The hint that shows when the pointer rests at a point of a control.
    QString HintAt(QWidget* widget, QPoint local)
    {
        // Hiding any tooltip first means one left visible by an earlier call cannot pass for this
        // control's hint. A control with no hint then yields an empty string.
        QToolTip::hideText();
        // The event carries both the local point and its global position, as a real hover would.
        // sendEvent delivers it at once, so the tooltip state can be read on the next line.
        QHelpEvent help(QEvent::ToolTip, local, widget->mapToGlobal(local));
        QApplication::sendEvent(widget, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }

private slots:
    // Each of the three groups starts with one checked button: RB1 for rate, RB3 for mode and RB5
    // for frame size. The keyboard focus starts on RB5.
    void initialState()
    {
        QCOMPARE(form_->windowTitle(), QStringLiteral(" Quillmark  Ver 1.4a"));
        QCOMPARE(FocusName(*form_), QStringLiteral("RB5"));
        QVERIFY(form_->RB3->isChecked() && form_->RB1->isChecked() && form_->RB5->isChecked());
        QVERIFY(!form_->RB4->isChecked() && !form_->RB2->isChecked());
        QVERIFY(!form_->RB7->isChecked() && !form_->RB6->isChecked() && !form_->CB2->isChecked());
        QCOMPARE(form_->E1->text(), QStringLiteral("3400"));
        QCOMPARE(form_->ComB1->currentText(), QStringLiteral("224"));
        QCOMPARE(form_->E4->text(), QStringLiteral("180"));
        QCOMPARE(form_->E5->text(), QStringLiteral("00"));
        QCOMPARE(form_->E6->text(), QStringLiteral("0"));
        QCOMPARE(form_->E9->text(), QStringLiteral("100"));
        QCOMPARE(form_->E2->text(), QStringLiteral("2800"));
        QCOMPARE(form_->E3->text(), QStringLiteral("100"));
        QCOMPARE(form_->E10->text(), QStringLiteral("0"));
        // These two sizes are the result for the default inputs. E8 is 3 % above E7: 4312.67 ×
        // 1.03 = 4442.0501, shown as 4442.05.
        QCOMPARE(form_->E7->text(), QStringLiteral("4312.67"));
        QCOMPARE(form_->E8->text(), QStringLiteral("4442.05"));
        // 4442.05 lies between 4300 and 4482, so E8 is green rather than the plain window-text
        // colour that E1 uses.
        QCOMPARE(TextColor(form_->E8), QColor(0, 128, 0));
        QCOMPARE(TextColor(form_->E1), ExpectedColor(DisplayColor::WindowText));
        // Of the five read-only outputs, only E2, E3 and E10 use a fixed gray; E7 and E8 take
        // their colour from the value.
        for (QWidget* gray : {static_cast<QWidget*>(form_->E2), static_cast<QWidget*>(form_->E3),
                              static_cast<QWidget*>(form_->E10)})
            QCOMPARE(TextColor(gray), QColor(128, 128, 128));
        QCOMPARE(form_->StatusText(), kNoteCQOnly);
        // L2 and L3 are disabled from the start. The controls checked next are the ones that
        // mode_handlers_test shows being enabled only while CQ (RB3) is checked.
        QVERIFY(!form_->L2->isEnabled() && !form_->L3->isEnabled());
        for (QWidget* w : {static_cast<QWidget*>(form_->CB2), static_cast<QWidget*>(form_->RB1),
                           static_cast<QWidget*>(form_->RB2), static_cast<QWidget*>(form_->RB7),
                           static_cast<QWidget*>(form_->L6), static_cast<QWidget*>(form_->E6),
                           static_cast<QWidget*>(form_->E9)})
            QVERIFY(w->isEnabled());
        // None of the five result fields accepts typing. programTextsAreWhole shows that the
        // program can still write into them.
        for (FieldEdit* readOnly : {form_->E2, form_->E3, form_->E10, form_->E7, form_->E8})
            QVERIFY(readOnly->isReadOnly());
    }

    // The size is fixed at 330×224. The later resize, maximise and full-screen requests check that
    // the size stays pinned, not just that it starts that way.
    void windowFrame()
    {
        QCOMPARE(form_->size(), QSize(330, 224));
        QVERIFY(!(form_->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(form_->windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(form_->windowFlags() & Qt::WindowCloseButtonHint);
        // A program resize must have no effect, because the minimum and maximum sizes are equal.
        form_->resize(500, 400);
        QCOMPARE(form_->size(), QSize(330, 224));
        QCOMPARE(form_->minimumSize(), form_->maximumSize());
        // Centred on the desktop when first shown.
        const QRect desktop = form_->screen()->virtualGeometry();
        const QRect frame = form_->frameGeometry();
        QVERIFY(qAbs(frame.center().x() - desktop.center().x()) <= 1);
        QVERIFY(qAbs(frame.center().y() - desktop.center().y()) <= 1);
        // A non-negative top-left corner means the title bar has not been pushed above or to the
        // left of the desktop.
        QVERIFY(frame.left() >= 0 && frame.top() >= 0);
        // A window manager that maximises it anyway (fluxbox does) is overruled.
        form_->setWindowState(Qt::WindowMaximized);
        // Window managers apply state changes asynchronously. QTRY_ polls until the condition
        // holds or the default timeout runs out.
        QTRY_VERIFY(!(form_->windowState() & Qt::WindowMaximized));
        QTRY_COMPARE(form_->size(), QSize(330, 224));
        form_->setWindowState(Qt::WindowFullScreen);
        QTRY_VERIFY(!(form_->windowState() & Qt::WindowFullScreen));
        QTRY_COMPARE(form_->size(), QSize(330, 224));
    }

    void captions()
    {
        // The leading and trailing spaces are part of each group title and are compared exactly.
        QCOMPARE(form_->GB4->title(), QStringLiteral(" FrameSize Setting "));
        QCOMPARE(form_->GB1->title(), QStringLiteral(" FrameRate Setting "));
        QCOMPARE(form_->GB3->title(), QStringLiteral(" Encoding Mode "));
        QCOMPARE(form_->GB2->title(), QStringLiteral(" FileSize "));
        QCOMPARE(form_->RB1->text(), QStringLiteral("F:29.97"));
        QCOMPARE(form_->RB2->text(), QStringLiteral("F23.976"));
        QCOMPARE(form_->RB7->text(), QStringLiteral("352x240"));
        QCOMPARE(form_->CB2->text(), QStringLiteral("Padding Set"));
        QCOMPARE(form_->L6->text(), QStringLiteral("Clip / an error"));
        QCOMPARE(form_->L5->text(), QStringLiteral("Time(MMM:SS)"));
    }

    // Heights and weights; which face is actually drawn is tested on the pixels' glyph runs.
    void fonts()
    {
        // Captions are 12 px and regular, while entry fields and the combo box are 16 px and bold.
        // QFontInfo reports the face actually resolved, not the one that was requested.
        for (QWidget* w : {static_cast<QWidget*>(form_->L1), static_cast<QWidget*>(form_->RB5),
                           static_cast<QWidget*>(form_->CB2), static_cast<QWidget*>(form_->GB2)}) {
            QCOMPARE(w->font().pixelSize(), 12);
            QVERIFY(!w->font().bold());
            QCOMPARE(QFontInfo(w->font()).family(), WindowFaceFamily());
        }
        for (QWidget* w : {static_cast<QWidget*>(form_->E1), static_cast<QWidget*>(form_->E7),
                           static_cast<QWidget*>(form_->E10), static_cast<QWidget*>(form_->ComB1)}) {
            QCOMPARE(w->font().pixelSize(), 16);
            QVERIFY(w->font().bold());
            QCOMPARE(QFontInfo(w->font()).family(), WindowFaceFamily());
        }
    }

    void audioList()
    {
        QComboBox* combo = form_->ComB1;
        QStringList items;
        // The items are read in order, so the comparison checks their order as well as the 19
        // values.
        for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
        QCOMPARE(items, QString("32 48 56 64 80 96 112 128 160 192 224 256 320 384 448 512 640 768 1536")
                            .split(' '));
        QVERIFY(combo->isEditable());
        // With no completer, typing a prefix such as "2" never fills in a list entry by itself.
        QCOMPARE(combo->completer(), nullptr);
        QCOMPARE(combo->maxVisibleItems(), 8);
        // NoInsert means that Enter never adds the typed value to the list; pasteKeepsWhatFits
        // checks that the count stays 19.
        QCOMPARE(combo->insertPolicy(), QComboBox::NoInsert);
        combo->showPopup();
        // The popup opens asynchronously, so its view is polled until it is visible.
        QVERIFY(QTest::qWaitFor([combo] { return combo->view()->isVisible(); }));
        QCOMPARE(combo->view()->sizeHintForRow(0), 16);
        QCOMPARE(combo->view()->font(), combo->font()); // bold 16 pixels, as the field
        // With 16 px rows, a 128 px viewport gives 128 / 16 = 8 rows. Integer division still gives
        // 8 if a few extra pixels fall below the last row.
        QCOMPARE(combo->view()->viewport()->height() / 16, 8); // eight rows at a time
        combo->hidePopup();
    }

    // With the fallback face the captions and the initial texts still show whole.
    void textsFitTheirControls()
    {
        // Every label and button must be at least as wide as its size hint. The failure message
        // names the offending text.
        for (QWidget* w : form_->findChildren<QWidget*>()) {
            if (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w))
                QVERIFY2(w->sizeHint().width() <= w->width(), qPrintable(w->property("text").toString()));
        }
        for (FieldEdit* field : form_->findChildren<FieldEdit*>()) {
            // Usable width is the field width minus the style's frame on both sides, minus 4 px of
            // text margin. For a 60 px field with a 2 px frame, that is 60 − 4 − 4 = 52 px.
            const int room = field->width() - 2 * field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) - 4;
            QVERIFY2(field->fontMetrics().horizontalAdvance(field->text()) <= room, qPrintable(field->text()));
        }
    }

    // Sibling controls never cover each other and stay inside their container.
    void controlsDoNotOverlap()
    {
        for (QWidget* container : {static_cast<QWidget*>(form_->P1), static_cast<QWidget*>(form_->GB1),
                                   static_cast<QWidget*>(form_->GB2), static_cast<QWidget*>(form_->GB3),
                                   static_cast<QWidget*>(form_->GB4)}) {
            // Only direct children are compared. A nested container is checked against its own
            // children when it is in the list above.
            const QList<QWidget*> children = container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
            for (QWidget* a : children) {
                // Popups that are windows of their own, and children that would stay hidden when
                // the form shows, are skipped.
                if (a->isWindow() || !a->isVisibleTo(form_.get())) continue;
                QVERIFY2(container->rect().contains(a->geometry()), qPrintable(a->property("text").toString()));
                // Comparing the pointers with a < b visits each unordered pair once and never
                // pairs a widget with itself.
                for (QWidget* b : children)
                    if (a < b && !b->isWindow() && b->isVisibleTo(form_.get()))
                        QVERIFY2(!a->geometry().intersects(b->geometry()),
                                 qPrintable(a->property("text").toString() + " / " + b->property("text").toString()));
            }
        }
    }

    // The limits are four characters for E1 and ComB1, three for E4, E6 and E9, and two for E5.
    // Only length is limited, since E1 keeps "ab" and E6 keeps "x1F".
    void typedLength_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("E1 refuses a fifth") << "E1" << "12345" << "1234";
        QTest::newRow("E1 takes letters") << "E1" << "ab" << "ab";
        QTest::newRow("ComB1 refuses a fifth") << "ComB1" << "98765" << "9876";
        QTest::newRow("E4 refuses a fourth") << "E4" << "1234" << "123";
        QTest::newRow("E5 refuses a third") << "E5" << "123" << "12";
        QTest::newRow("E6 refuses a fourth") << "E6" << "x1F0" << "x1F";
        QTest::newRow("E9 refuses a fourth") << "E9" << "9999" << "999";
    }

    void typedLength()
    {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QWidget* field = Named(name);
        // Clicking gives mouse focus, which does not select the text, so the Ctrl+A that follows
        // is needed to replace rather than append.
        QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, QPoint(5, field->height() / 2));
        QCOMPARE(QApplication::focusWidget(), field);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        TypeText(typed);
        // ComB1 is a combo box whose text comes from currentText; every other name here is a
        // FieldEdit.
        const QString text = name == "ComB1" ? form_->ComB1->currentText() : static_cast<FieldEdit*>(field)->text();
        QCOMPARE(text, expected);
    }

    void pasteKeepsWhatFits_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("E1 over its whole text") << "E1" << "1234";
        QTest::newRow("ComB1 over its whole text") << "ComB1" << "1234";
        QTest::newRow("E5 over its whole text") << "E5" << "12";
    }

    void pasteKeepsWhatFits()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        // Six digits are longer than any limit in the rows, so each field keeps only its first
        // characters.
        QApplication::clipboard()->setText(QStringLiteral("123456"));
        QWidget* field = Named(name);
        // Tab-reason focus selects the whole text, so the paste replaces it instead of being
        // inserted beside it.
        field->setFocus(Qt::TabFocusReason); // selects the whole text
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        const QString text = name == "ComB1" ? form_->ComB1->currentText() : static_cast<FieldEdit*>(field)->text();
        QCOMPARE(text, expected);
        // The pasted text must not become a new list entry.
        QCOMPARE(form_->ComB1->count(), 19);
    }

    // A size text or a write-back is never cut by the typed limit.
    void programTextsAreWhole()
    {
        // setText bypasses the typed limits. E7 keeps eight characters and E1 keeps six, although
        // typing into E1 stops at four.
        form_->E7->setText(QStringLiteral("-1234.56"));
        QCOMPARE(form_->E7->text(), QStringLiteral("-1234.56"));
        form_->E2->setText(QStringLiteral("-3999"));
        QCOMPARE(form_->E2->text(), QStringLiteral("-3999"));
        form_->E1->setText(QStringLiteral("123456"));
        QCOMPARE(form_->E1->text(), QStringLiteral("123456"));
        // Typing into an over-long text still refuses more characters.
        form_->E1->setFocus(Qt::MouseFocusReason);
        // end(false) moves the cursor to the end without selecting, so the key would append rather
        // than replace the text.
        form_->E1->end(false);
        QTest::keyClick(form_->E1, Qt::Key_7);
        QCOMPARE(form_->E1->text(), QStringLiteral("123456"));
    }

    void keyboardFocusSelectsAllButClickDoesNot()
    {
        // Tab order from the starting focus on RB5 runs through RB1, RB3 and CB2 to E1. Tab focus
        // selects all of E1's text, while the later mouse click on E4 selects nothing.
        PressKey(Qt::Key_Tab); // RB1
        PressKey(Qt::Key_Tab); // RB3
        PressKey(Qt::Key_Tab); // CB2
        PressKey(Qt::Key_Tab); // E1
        QCOMPARE(FocusName(*form_), QStringLiteral("E1"));
        QCOMPARE(form_->E1->selectedText(), QStringLiteral("3400"));
        QTest::mouseClick(form_->E4, Qt::LeftButton, Qt::NoModifier, QPoint(5, 10));
        QCOMPARE(FocusName(*form_), QStringLiteral("E4"));
        QVERIFY(!form_->E4->hasSelectedText());
        QVERIFY(!form_->E1->hasSelectedText()); // hidden once E1 lost the focus
    }

    void hints_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QString>("hint");
        // (4, 4) lies just inside the top-left corner of each control. The other points pick areas
        // of a group or panel that no child covers.
        const QPoint inside(4, 4);
        QTest::newRow("E1 own") << "E1" << inside << QString::fromUtf8("固定品質CQで指定する最高ビットレートです。");
        QTest::newRow("E2 own") << "E2" << inside
                                << QString::fromUtf8("ＤＶＤ規格上の理想は\"２０００\"でバディングのチェック\"ＯＮ\"！");
        QTest::newRow("E9 own") << "E9" << inside
                                << QString::fromUtf8("誤差率(予想ファイルサイズ\"％\")を入力します。");
        QTest::newRow("ComB1 own") << "ComB1" << inside << QString::fromUtf8("オーディオビットレートを指定します。");
        QTest::newRow("RB1 own") << "RB1" << inside << QString::fromUtf8("インターレース作成時。");
        QTest::newRow("RB5 own") << "RB5" << inside << QString::fromUtf8("このソフトの標準設定です。");
        QTest::newRow("RB6 own") << "RB6" << inside << QString::fromUtf8("ＤＶＤフォーマット標準です。");
        QTest::newRow("CB2 own") << "CB2" << inside
                                 << QString::fromUtf8("最低ビットレートを\"２０００\"にしてパディングをチェックします。");
        // L9 and L8 give the same hint as the bare area of GB2, while L1, L6, the bare part of P1
        // and SB1 give none.
        QTest::newRow("L9 shows GB2") << "L9" << inside << QString::fromUtf8("目安となる予想サイズです。");
        QTest::newRow("L8 shows GB2") << "L8" << inside << QString::fromUtf8("目安となる予想サイズです。");
        QTest::newRow("GB2 bare area") << "GB2" << QPoint(145, 62) << QString::fromUtf8("目安となる予想サイズです。");
        QTest::newRow("GB1 caption") << "GB1" << QPoint(20, 3) << QString::fromUtf8("フレームレートを選択します。");
        QTest::newRow("GB4 bare area") << "GB4" << QPoint(218, 30) << QString::fromUtf8("フレームサイズを選択します。");
        QTest::newRow("L1 none") << "L1" << inside << QString();
        QTest::newRow("L6 none") << "L6" << inside << QString();
        QTest::newRow("P1 bare none") << "P1" << QPoint(300, 195) << QString();
        QTest::newRow("SB1 none") << "SB1" << QPoint(100, 8) << QString();
    }

    void hints()
    {
        QFETCH(QString, name);
        QFETCH(QPoint, at);
        QFETCH(QString, hint);
        QCOMPARE(HintAt(Named(name), at), hint);
        // Hiding the tooltip after each row keeps a visible hint from lingering into the next test
        // function.
        QToolTip::hideText();
    }
};

// Runs the test class under the project's error-boundary application, so reported errors go to the
// test's ErrorLog.
ZORBEX_GUI_TEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
