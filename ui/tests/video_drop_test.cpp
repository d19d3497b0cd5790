// Video files dropped onto the window fill the running time, as if typed.

#include <fstream>

#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QRadioButton>
#include <QStatusBar>
#include <QUrl>

#include "media/tests/fixture_videos.h"
#include "ui/field_edit.h"
#include "ui/tests/gui_test_support.h"
#include "ui/video_drop.h"

using namespace zorbex;
using namespace zorbex::testing;

namespace {

// Everything of the window that a drop must leave alone, apart from E4 and E5.
QStringList Snapshot(const TForm1& form)
{
    QStringList state;
    for (const QLineEdit* field : {form.E1, form.E2, form.E3, form.E6, form.E7, form.E8, form.E9, form.E10})
        state << field->text() << TextColor(field).name() << QString::number(field->isEnabled());
    state << form.ComB1->currentText() << form.StatusText() << FocusName(form);
    for (const QAbstractButton* button : std::initializer_list<const QAbstractButton*>{form.RB1, form.RB3, form.RB5, form.CB2})
        state << QString::number(button->isChecked());
    return state;
}

std::unique_ptr<QMimeData> Files(const std::vector<std::filesystem::path>& paths)
{
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const auto& path : paths)
        urls << QUrl::fromLocalFile(QFile::decodeName(path.c_str()));
    data->setUrls(urls);
    return data;
}

bool LibraryLoaded(const char* name)
{
    std::ifstream maps("/proc/self/maps");
    return std::string((std::istreambuf_iterator<char>(maps)), {}).find(name) != std::string::npos;
}

} // namespace

class VideoDropTest : public WindowTest {
    Q_OBJECT

    std::filesystem::path Video(const char* name) { return media::testing::StandardVideoFolder() / name; }

    // Drags over `target` (the window by default); true when it would take the drop.
    bool DragEnter(const QMimeData& data, QWidget* target = nullptr)
    {
        QWidget* widget = target ? target : form_.get();
        QDragEnterEvent enter(widget->rect().center(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &enter);
        return enter.isAccepted();
    }

    // A whole drag: it enters, moves, and is let go.
    void Drop(const QMimeData& data, QWidget* target = nullptr)
    {
        QWidget* widget = target ? target : form_.get();
        DragEnter(data, widget);
        QDragMoveEvent move(widget->rect().center(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
        QDropEvent drop(QPointF(widget->rect().center()), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &drop);
        QCoreApplication::processEvents(); // the files are read just after the drop
    }

private slots:
    // Runs first: the window starts without libavformat, which the first drop loads.
    void aDropLoadsTheMediaLibraryOnlyThen()
    {
        media::testing::UseBuiltMediaModule();
        QVERIFY(!LibraryLoaded("libavformat"));
        const auto data = Files({Video("dvd.mpg")});
        Drop(*data);
        QVERIFY(LibraryLoaded("libavformat"));
    }

    void oneFileFillsTheRunningTimeAndNothingElse()
    {
        const QStringList before = Snapshot(*form_);
        const auto data = Files({Video("dvd.mpg")});
        QVERIFY(DragEnter(*data));
        Drop(*data);
        QCOMPARE(form_->E4->text(), QString("0"));
        QCOMPARE(form_->E5->text(), QString("04")); // 3.4 s rounded up
        QCOMPARE(Snapshot(*form_), before);
    }

    void severalFilesAddUpBeforeRounding()
    {
        const auto data = Files({Video("silent.mkv"), Video("old.avi"), Video("clip.mp4")});
        Drop(*data);
        QCOMPARE(form_->E4->text(), QString("0"));
        QCOMPARE(form_->E5->text(), QString("08")); // 2.5 s three times
    }

    void aFileOverAFieldGoesToTheWindowToo()
    {
        const QString e1 = form_->E1->text();
        const auto data = Files({Video("silent.mkv")});
        QVERIFY(DragEnter(*data, form_->E1));
        Drop(*data, form_->E1);
        QCOMPARE(form_->E1->text(), e1);
        QCOMPARE(form_->E5->text(), QString("03"));
    }

    // Minutes are written whole; under a minute gives 0, which the next
    // Enter clamps to 1 with the usual write-back.
    void minutesAreWrittenAsTheyAre()
    {
        const auto data = Files({Video("dvd.mpg")});
        auto drop = form_->findChild<VideoDrop*>();
        drop->SetReader([](const std::vector<std::string>&) { return DroppedRunningTime{1000, 5}; });
        Drop(*data);
        QCOMPARE(form_->E4->text(), QString("1000"));
        QCOMPARE(form_->E5->text(), QString("05"));

        drop->SetReader([](const std::vector<std::string>&) { return DroppedRunningTime{0, 42}; });
        Drop(*data);
        QCOMPARE(form_->E4->text(), QString("0"));
        form_->E4->setFocus();
        PressEnter();
        QCOMPARE(form_->E4->text(), QString("1"));
        QCOMPARE(form_->E5->text(), QString("42"));
    }

    void anUnreadableFileIsReportedAndChangesNothing()
    {
        errorsExpected_ = true;
        media::testing::TemporaryFolder folder;
        const auto notes = folder.path() / "notes.mkv";
        std::ofstream(notes) << "not a film\n";
        const QString e4 = form_->E4->text();
        const QString e5 = form_->E5->text();
        const auto data = Files({Video("silent.mkv"), notes});
        QVERIFY(DragEnter(*data));
        Drop(*data);
        QCOMPARE(errors_.messages.size(), std::size_t{1});
        QVERIFY(errors_.messages[0].rfind(notes.string() + ": not a video file", 0) == 0);
        QCOMPARE(form_->E4->text(), e4);
        QCOMPARE(form_->E5->text(), e5);
    }

    void anythingButFilesIsRefused()
    {
        QMimeData text;
        text.setText("120:00");
        QVERIFY(!DragEnter(text));
        QMimeData web;
        web.setUrls({QUrl("https://example.org/film.mkv")});
        QVERIFY(!DragEnter(web));
        QVERIFY(!DragEnter(web, form_->E4));
        const auto folder = Files({media::testing::StandardVideoFolder()});
        QVERIFY(!DragEnter(*folder));
        const auto mixed = Files({Video("silent.mkv"), media::testing::StandardVideoFolder()});
        QVERIFY(!DragEnter(*mixed));
        // Text over a field is still the field's own drop.
        QVERIFY(DragEnter(text, form_->E1));
    }
};

ZORBEX_GUI_TEST_MAIN(VideoDropTest)
#include "video_drop_test.moc"
