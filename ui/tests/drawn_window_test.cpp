// The window as a person sees it: the drawn pixels of the fields, the status
// bar and the audio list, the face the texts are drawn in, and where the
// selection controls take clicks. Run at several densities.

#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QGlyphRun>
#include <QLineEdit>
#include <QRadioButton>
#include <QRawFont>
#include <QStatusBar>
#include <QStyle>
#include <QTextLayout>

#include "ui/control_table.h"
#include "ui/field_edit.h"
#include "ui/tests/gui_test_support.h"
#include "ui/window_look.h"

using namespace zorbex;
using namespace zorbex::testing;

namespace {

// The text's area of a field, inside its frame.
QRect TextArea(const QLineEdit* field)
{
    const int frame = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
    return field->rect().adjusted(frame, frame, -frame, -frame);
}

// What a plain line edit like `like`, wide enough for all of it, draws of `text`.
std::vector<int> ReferenceInk(const QLineEdit* like, const QString& text)
{
    QLineEdit reference;
    reference.setFrame(like->hasFrame());
    reference.setFont(like->font());
    reference.setPalette(like->palette());
    reference.resize(1000, like->height());
    reference.setText(text);
    reference.setCursorPosition(0);
    return InkColumns(reference.grab().toImage(), TextArea(&reference));
}

// What a status bar like `like`, wide enough for all of it, draws of `text`.
std::vector<int> ReferenceInk(const QStatusBar* like, const QString& text)
{
    QStatusBar reference;
    reference.setSizeGripEnabled(false);
    reference.setFont(like->font());
    reference.setPalette(like->palette());
    reference.resize(2000, like->height());
    reference.showMessage(text);
    return InkColumns(reference.grab().toImage(), reference.rect().adjusted(1, 3, -1, -3));
}

QLineEdit* EditOf(QWidget* control)
{
    if (auto* combo = qobject_cast<QComboBox*>(control)) return combo->lineEdit();
    return static_cast<QLineEdit*>(control);
}

QRect RectOf(const ControlSpec& spec) { return {spec.rect.left, spec.rect.top, spec.rect.width, spec.rect.height}; }

} // namespace

class DrawnWindowTest : public WindowTest {
    Q_OBJECT

    qreal Ratio() const { return form_->devicePixelRatioF(); }

    // The field shows `text` from its first character: its ink starts at the
    // left of its text area and matches the text drawn from its start over
    // the whole visible width; a copy gives the whole text.
    void VerifyShownFromItsStart(QWidget* control, const QString& text)
    {
        QLineEdit* edit = EditOf(control);
        QCOMPARE(edit->text(), text);
        const QRect area = TextArea(edit);
        const QImage image = edit->grab().toImage();
        const std::vector<int> drawn = InkColumns(image, area);
        QVERIFY2(!drawn.empty(), "nothing drawn");
        const int firstColumn = qRound(drawn.front() / Ratio());
        QVERIFY2(firstColumn <= area.left() + 5,
                 qPrintable(QStringLiteral("text starts at x=%1, its area at %2").arg(firstColumn).arg(area.left())));
        const std::vector<int> expected = ReferenceInk(edit, text);
        const int visible = qRound((area.right() + 1) * Ratio()) - drawn.front();
        const int differing = DifferingColumns(drawn, expected, visible);
        QVERIFY2(differing <= 3, qPrintable(QStringLiteral("\"%1\" is not shown from its first character: "
                                                          "%2 of %3 columns differ")
                                                .arg(text)
                                                .arg(differing)
                                                .arg(visible)));

        edit->selectAll();
        edit->copy();
        QCOMPARE(QApplication::clipboard()->text(), text);
        edit->deselect();
    }

    void Type(QWidget* control, const QString& text)
    {
        control->setFocus(Qt::TabFocusReason);
        QTest::keyClick(control, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(control, text);
    }

private slots:
    void programTextsShowFromTheirStart_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("writtenWhileFocused");
        const struct {
            const char* name;
            bool input;
        } fields[] = {{"E1", true},  {"E2", false}, {"E7", false}, {"E8", false}, {"E10", false}, {"ComB1", true},
                      {"E4", true},  {"E5", true},  {"E6", true},  {"E9", true}};
        const struct {
            const char* kind;
            const char* text;
        } texts[] = {{"short", "0"},
                     {"longest", "4442.05"},
                     {"negative", "-1234.56"},
                     {"six digits", "145160.84"},
                     {"seven digits", "1234567.89"}};
        for (const auto& field : fields) {
            for (const auto& text : texts) {
                QTest::addRow("%s %s", field.name, text.kind) << field.name << text.text << false;
                // A write-back lands while the field still has the focus.
                if (field.input)
                    QTest::addRow("%s %s written back", field.name, text.kind) << field.name << text.text << true;
            }
        }
    }

    void programTextsShowFromTheirStart()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(bool, writtenWhileFocused);
        QWidget* control = Named(*form_, name);
        if (writtenWhileFocused) control->setFocus(Qt::TabFocusReason);
        if (auto* combo = qobject_cast<QComboBox*>(control))
            combo->setEditText(text);
        else
            static_cast<QLineEdit*>(control)->setText(text);
        if (writtenWhileFocused) PressKey(Qt::Key_Tab); // the focus moves on, as after Enter
        QVERIFY(QApplication::focusWidget() != control);
        VerifyShownFromItsStart(control, text);
    }

    // The cases in which a person read a smaller size than the one computed.
    void recalculatedSizesShowWhole_data()
    {
        QTest::addColumn<QString>("clicks");
        QTest::addColumn<QStringList>("inputs"); // E1, ComB1, E4, E5, E6, E9
        QTest::addColumn<QString>("mpg");
        QTest::addColumn<QString>("vob");
        QTest::newRow("CBR at the largest inputs") << "RB4" << QStringList{"9999", "9999", "999", "59", "", ""}
                                                   << "145160.84" << "149515.67";
        QTest::newRow("CQ 720x480 at 23.976") << "RB6 RB2" << QStringList{"9999", "1536", "999", "59", "0", "120"}
                                              << "" << "";
    }

    void recalculatedSizesShowWhole()
    {
        QFETCH(QString, clicks);
        QFETCH(QStringList, inputs);
        QFETCH(QString, mpg);
        QFETCH(QString, vob);
        for (const QString& name : clicks.split(' ')) ClickOn(Named(*form_, name));
        const char* const inputNames[] = {"E1", "ComB1", "E4", "E5", "E6", "E9"};
        for (int i = 0; i < 6; ++i)
            if (!inputs[i].isEmpty()) Type(Named(*form_, inputNames[i]), inputs[i]);
        Named(*form_, "E1")->setFocus(Qt::TabFocusReason);
        PressEnter();
        if (!mpg.isEmpty()) QCOMPARE(form_->E7->text(), mpg);
        if (!vob.isEmpty()) QCOMPARE(form_->E8->text(), vob);
        QVERIFY(form_->E7->text().size() >= 7);
        VerifyShownFromItsStart(form_->E7, form_->E7->text());
        VerifyShownFromItsStart(form_->E8, form_->E8->text());
    }

    void statusNoticesShowWhole_data()
    {
        QTest::addColumn<QString>("clicks");
        QTest::addColumn<QString>("notice");
        QTest::newRow("NoteCQOnly") << "" << QString::fromUtf8("  注意 ： TMPGEnc \" 固定品質CQ \" 専用の算出ソフトです。");
        QTest::newRow("NoteUse2Pass") << "RB7" << QString::fromUtf8("  注意 ： この解像度での作成は 2PASS-VBR を推薦します。");
        QTest::newRow("NoteUntested") << "RB6"
                                      << QString::fromUtf8("注意 ： この解像度での追試は行っていませんので注意して下さい。");
        QTest::newRow("NoteCBR") << "RB4" << QString::fromUtf8("  注意 ： CBR & 2PASS-VBR の平均ビットレート算出用です。");
    }

    void statusNoticesShowWhole()
    {
        QFETCH(QString, clicks);
        QFETCH(QString, notice);
        for (const QString& name : clicks.split(' ', Qt::SkipEmptyParts)) ClickOn(Named(*form_, name));
        QCOMPARE(form_->StatusText(), notice);
        QStatusBar* bar = form_->SB1;
        QCOMPARE(bar->width(), 330);
        // The advance of the whole notice fits the bar's message area.
        QVERIFY2(QFontMetrics(bar->font()).horizontalAdvance(notice) <= bar->width() - 18,
                 qPrintable(QString::number(QFontMetrics(bar->font()).horizontalAdvance(notice))));
        // And what is drawn is the whole notice: the same ink, ending inside the bar.
        const QImage image = bar->grab().toImage();
        const QRect area = bar->rect().adjusted(1, 3, -1, -3);
        const std::vector<int> drawn = InkColumns(image, area);
        const std::vector<int> expected = ReferenceInk(bar, notice);
        QVERIFY(!drawn.empty() && !expected.empty());
        const int differing = DifferingColumns(drawn, expected, expected.back() - expected.front() + 1);
        QVERIFY2(differing <= 4, qPrintable(QStringLiteral("the drawn notice differs from the whole notice in %1 "
                                                          "of %2 columns")
                                                .arg(differing)
                                                .arg(expected.back() - expected.front() + 1)));
        QCOMPARE(drawn.front(), expected.front()); // from the same place
        QCOMPARE(drawn.back(), expected.back());   // to the same end
        QVERIFY2(drawn.back() < qRound((bar->width() - 4) * Ratio()), "the notice runs to the bar's edge");
    }

    // Every pixel of a selection control's rectangle takes the click; where
    // a caption needs more room the control is wider, never overlapping.
    void selectionControlsTakeClicksOverTheirRectangles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("sibling"); // checked first, so that the click must check `name`
        QTest::newRow("RB7") << "RB7" << "RB5";
        QTest::newRow("RB5") << "RB5" << "RB6";
        QTest::newRow("RB6") << "RB6" << "RB5";
        QTest::newRow("RB1") << "RB1" << "RB2";
        QTest::newRow("RB2") << "RB2" << "RB1";
        QTest::newRow("RB3") << "RB3" << "RB4";
        QTest::newRow("RB4") << "RB4" << "RB3";
        QTest::newRow("CB2") << "CB2" << "";
    }

    void selectionControlsTakeClicksOverTheirRectangles()
    {
        QFETCH(QString, name);
        QFETCH(QString, sibling);
        auto* button = qobject_cast<QAbstractButton*>(Named(*form_, name));
        QRect rect;
        for (const ControlSpec& spec : kControls)
            if (QLatin1String(spec.name.data(), qsizetype(spec.name.size())) == name) rect = RectOf(spec);
        QWidget* container = button->parentWidget();
        const QList<QPoint> points{rect.topLeft(),    rect.topRight(), rect.bottomLeft(), rect.bottomRight(),
                                   rect.center(),     QPoint(rect.right(), rect.center().y())};
        for (const QPoint& point : points) {
            QCOMPARE(container->childAt(point), button);
            auto* siblingButton = sibling.isEmpty() ? nullptr : qobject_cast<QAbstractButton*>(Named(*form_, sibling));
            if (siblingButton) siblingButton->setChecked(true);
            const bool before = button->isChecked();
            QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->mapFrom(container, point));
            QVERIFY2(button->isChecked() != before || (siblingButton && button->isChecked()),
                     qPrintable(QStringLiteral("a click at (%1,%2) missed").arg(point.x()).arg(point.y())));
            if (!siblingButton && button->isChecked()) button->setChecked(false);
        }
    }

    // The three fonts of the window draw every character of the window's
    // texts and of the estimator's messages in its Japanese proportional gothic; a character outside it still
    // draws, from the system's fallback.
    void drawnFace_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("window font") << "L5" << QString::fromUtf8("Time(MMM:SS) F:29.97 Padding Set");
        QTest::newRow("field font") << "E7" << QStringLiteral("-145160.84");
        QTest::newRow("status bar font") << "SB1" << QString::fromUtf8("注意 ： TMPGEnc \" 固定品質CQ \" 2PASS-VBR");
        // The estimator's messages, which the error box shows in the window's font.
        QTest::newRow("not an integer") << "L5" << QString::fromUtf8("'1a' は整数ではありません.");
        QTest::newRow("overflow") << "L5" << QString::fromUtf8("浮動小数点数のオーバーフロー.");
        QTest::newRow("invalid operation") << "L5" << QString::fromUtf8("不正な浮動小数点数演算命令.");
        QTest::newRow("division by zero") << "L5" << QString::fromUtf8("0 による浮動小数点数除算.");
        QTest::newRow("no text for a value") << "L5" << QString::fromUtf8("バリアントの型変換が正しくありません.");
    }

    void drawnFace()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        const QFont font = Named(*form_, name)->font();
        const auto families = [&font](const QString& sample) {
            QTextLayout layout(sample, font);
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            QStringList drawn;
            for (const QGlyphRun& run : layout.glyphRuns()) {
                for (quint32 glyph : run.glyphIndexes())
                    if (glyph == 0) drawn << QStringLiteral("(missing glyph)");
                drawn << run.rawFont().familyName();
            }
            drawn.removeDuplicates();
            return drawn;
        };
        QCOMPARE(families(text), QStringList{WindowFaceFamily()});
        QVERIFY2(WindowFaceFamily().contains(QStringLiteral("Gothic")), qPrintable(WindowFaceFamily()));
        // A kanji that no text of the window holds.
        const QStringList fallback = families(QString::fromUtf8("鬱"));
        QCOMPARE(fallback.size(), 1);
        QVERIFY2(!fallback.contains(QStringLiteral("(missing glyph)")), qPrintable(fallback.join(',')));
    }

    // The opened list shows eight whole rows of 16 pixels, the first at the top.
    void audioListRowsAreWhole()
    {
        QComboBox* combo = form_->ComB1;
        combo->setCurrentIndex(0);
        combo->showPopup();
        QAbstractItemView* view = combo->view();
        QVERIFY(QTest::qWaitFor([view] { return view->isVisible(); }));
        QCOMPARE(view->viewport()->height(), 8 * 16);
        QCOMPARE(view->visualRect(combo->model()->index(0, 0)), QRect(0, 0, view->viewport()->width(), 16));
        const QImage image = view->viewport()->grab().toImage();
        // Row 0 is highlighted; the other seven show dark digits on the base colour.
        for (int row = 1; row < 8; ++row) {
            int top = -1, bottom = -1;
            for (int y = qRound(row * 16 * Ratio()); y < qRound((row + 1) * 16 * Ratio()); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qGray(image.pixel(x, y)) < 170) {
                        if (top < 0) top = y;
                        bottom = y;
                        break;
                    }
            QVERIFY2(top >= 0, qPrintable(QStringLiteral("row %1 is empty").arg(row)));
            QVERIFY2(top > qRound(row * 16 * Ratio()) && bottom < qRound((row + 1) * 16 * Ratio()) - 1,
                     qPrintable(QStringLiteral("row %1 drawn from %2 to %3").arg(row).arg(top).arg(bottom)));
        }
        combo->hidePopup();
    }
};

ZORBEX_GUI_TEST_MAIN(DrawnWindowTest)
#include "drawn_window_test.moc"
