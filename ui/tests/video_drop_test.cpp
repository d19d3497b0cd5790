// Video files dropped onto the window fill the running time, as if typed,
// and are read while the window goes on painting and answering.

#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QRadioButton>
#include <QStatusBar>
#include <QUrl>

#include "media/media_module.h"
#include "media/tests/fixture_videos.h"
#include "ui/field_edit.h"
#include "ui/tests/gui_test_support.h"
#include "ui/video_drop.h"

using namespace zorbex;
using namespace zorbex::testing;
using namespace std::chrono_literals;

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

// A reader that blocks, as a slow or stuck file does, until the test
// releases it (or 10 s have passed, so that a reader run on the GUI thread
// fails the test instead of hanging it). Its state outlives the test object,
// for the worker thread may still hold it.
class GatedReader {
public:
    RunningTimeReader Reader(media::WholeRunningTime answer) const
    {
        return [state = state_, answer](const std::vector<std::filesystem::path>&) {
            std::unique_lock lock(state->mutex);
            ++state->calls;
            state->changed.notify_all();
            state->changed.wait_for(lock, 10s, [&] { return state->released; });
            state->returned = true;
            state->changed.notify_all();
            return answer;
        };
    }
    void Release() const
    {
        const std::lock_guard lock(state_->mutex);
        state_->released = true;
        state_->changed.notify_all();
    }
    bool Returned() const
    {
        const std::lock_guard lock(state_->mutex);
        return state_->returned;
    }
    bool WaitUntilReturned() const
    {
        std::unique_lock lock(state_->mutex);
        return state_->changed.wait_for(lock, 20s, [&] { return state_->returned; });
    }
    int Calls() const
    {
        const std::lock_guard lock(state_->mutex);
        return state_->calls;
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        int calls = 0;
        bool released = false;
        bool returned = false;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// Counts the paint events of a widget.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// The longest time between two turns of the GUI thread's event loop, while it runs.
class LoopGapMeter {
public:
    LoopGapMeter()
    {
        clock_.start();
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            longestMs = std::max(longestMs, clock_.elapsed() - lastMs_);
            lastMs_ = clock_.elapsed();
            ++ticks;
        });
        timer_.start();
    }
    qint64 longestMs = 0;
    int ticks = 0;

private:
    QElapsedTimer clock_;
    QTimer timer_;
    qint64 lastMs_ = 0;
};

bool BusyCursorShown()
{
    return QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::BusyCursor;
}

} // namespace

class VideoDropTest : public WindowTest {
    Q_OBJECT

    std::filesystem::path Video(const char* name) { return media::testing::StandardVideoFolder() / name; }

    // The window takes dropped files as the program wires it: read by
    // `reader`, the media module's unless told, into the running time.
    VideoDrop& AcceptDrops(RunningTimeReader reader = media::ReadRunningTimeThroughModule)
    {
        delete form_->findChild<VideoDrop*>();
        return *new VideoDrop(*form_, std::move(reader), [form = form_.get()](const media::WholeRunningTime& time) {
            form->SetRunningTime(time.minutes, time.seconds);
        });
    }
    VideoDrop& Drops()
    {
        auto* drop = form_->findChild<VideoDrop*>();
        return drop ? *drop : AcceptDrops();
    }

    // Drags over `target` (the window by default); true when it would take the drop.
    bool DragEnter(const QMimeData& data, QWidget* target = nullptr)
    {
        QWidget* widget = target ? target : form_.get();
        Drops();
        QDragEnterEvent enter(widget->rect().center(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &enter);
        return enter.isAccepted();
    }

    // A whole drag: it enters, moves, and is let go; true when the drop was taken.
    bool LetGo(const QMimeData& data, QWidget* target = nullptr)
    {
        QWidget* widget = target ? target : form_.get();
        DragEnter(data, widget);
        QDragMoveEvent move(widget->rect().center(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
        QDropEvent drop(QPointF(widget->rect().center()), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &drop);
        return drop.isAccepted();
    }

    // A drop, and the wait until its files are read.
    void Drop(const QMimeData& data, QWidget* target = nullptr)
    {
        LetGo(data, target);
        QVERIFY(QTest::qWaitFor([this] { return !Drops().IsReading(); }, 30000));
        QCoreApplication::processEvents();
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
        AcceptDrops([](const std::vector<std::filesystem::path>&) { return media::WholeRunningTime{1000, 5}; });
        Drop(*data);
        QCOMPARE(form_->E4->text(), QString("1000"));
        QCOMPARE(form_->E5->text(), QString("05"));

        AcceptDrops([](const std::vector<std::filesystem::path>&) { return media::WholeRunningTime{0, 42}; });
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
        QVERIFY2(errors_.messages[0].rfind(notes.string() + ": not a video file", 0) == 0, errors_.messages[0].c_str());
        QCOMPARE(form_->E4->text(), e4);
        QCOMPARE(form_->E5->text(), e5);
        QVERIFY(!QApplication::overrideCursor());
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

    // While a file is slow to read, the window repaints, its timers run and
    // a key typed into a field is taken; the busy cursor shows. The running
    // time arrives when the read ends.
    void theWindowAnswersWhileAFileIsRead()
    {
        GatedReader gate;
        AcceptDrops(gate.Reader({125, 7}));
        PaintCounter painted(*form_->E6);
        LoopGapMeter loop;
        const auto data = Files({Video("dvd.mpg")});
        QVERIFY(LetGo(*data));
        QVERIFY(QTest::qWaitFor([&] { return gate.Calls() == 1; }, 5000));

        QVERIFY(BusyCursorShown());
        QVERIFY(QTest::qWaitFor([&] { return loop.ticks >= 5; }, 5000));
        form_->E6->setFocus();
        form_->E6->selectAll();
        TypeText("8");
        const int paintsBefore = painted.paints;
        QVERIFY(QTest::qWaitFor([&] { return painted.paints > paintsBefore; }, 5000));
        QCOMPARE(form_->E6->text(), QString("8"));
        QVERIFY2(!gate.Returned(), "the window answered only after the file was read");
        QCOMPARE(form_->E4->text(), QString("180"));

        gate.Release();
        QVERIFY(QTest::qWaitFor([&] { return !Drops().IsReading(); }, 20000));
        QCOMPARE(form_->E4->text(), QString("125"));
        QCOMPARE(form_->E5->text(), QString("07"));
        QCOMPARE(form_->E6->text(), QString("8"));
        QVERIFY(!QApplication::overrideCursor());
        qInfo("longest wait of the GUI thread's event loop while the file was read: %lld ms", loop.longestMs);
    }

    // A second drop while the first is read is refused, over the window and
    // over a field alike: the drag is not taken, and the first read decides.
    void aDropWhileReadingIsRefused_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("over the window") << QString();
        QTest::newRow("over a field") << QString("E5");
    }
    void aDropWhileReadingIsRefused()
    {
        QFETCH(QString, target);
        QWidget* over = target.isEmpty() ? nullptr : Named(*form_, target);
        GatedReader gate;
        AcceptDrops(gate.Reader({95, 30}));
        const auto first = Files({Video("dvd.mpg")});
        QVERIFY(LetGo(*first, over));
        QVERIFY(QTest::qWaitFor([&] { return gate.Calls() == 1; }, 5000));

        const auto second = Files({Video("silent.mkv")});
        QVERIFY(!DragEnter(*second, over));
        QVERIFY(!LetGo(*second, over));
        QVERIFY(BusyCursorShown());
        gate.Release();
        QVERIFY(QTest::qWaitFor([&] { return !Drops().IsReading(); }, 20000));
        QCOMPARE(gate.Calls(), 1);
        QCOMPARE(form_->E4->text(), QString("95"));
        QCOMPARE(form_->E5->text(), QString("30"));

        // Once the read is done, drops are taken again.
        QVERIFY(DragEnter(*second, over));
        QVERIFY(LetGo(*second, over));
        QVERIFY(QTest::qWaitFor([&] { return !Drops().IsReading(); }, 20000));
        QCOMPARE(gate.Calls(), 2);
    }

    // Closing the window while a file is read neither waits for the read nor
    // lets its result reach the destroyed window.
    void theWindowClosesWhileAFileIsRead()
    {
        GatedReader gate;
        int taken = 0;
        new VideoDrop(*form_, gate.Reader({95, 30}), [&taken](const media::WholeRunningTime&) { ++taken; });
        const auto data = Files({Video("dvd.mpg")});
        QVERIFY(LetGo(*data));
        QVERIFY(QTest::qWaitFor([&] { return gate.Calls() == 1; }, 5000));

        QElapsedTimer closing;
        closing.start();
        form_->close();
        form_.reset();
        QVERIFY2(closing.elapsed() < 2000, "closing waited for the read");
        QVERIFY(!QApplication::overrideCursor());
        gate.Release();
        QVERIFY(gate.WaitUntilReturned());
        QTest::qWait(100); // a result would have been delivered by now
        QCOMPARE(taken, 0);
    }

    // A FIFO, which the reader may wait on for a writer, never freezes the
    // window; once it ends, the error names it.
    void aFifoNeverFreezesTheWindow()
    {
        errorsExpected_ = true;
        media::testing::TemporaryFolder folder;
        const auto fifo = folder.path() / "film.mkv";
        QCOMPARE(mkfifo(fifo.c_str(), 0600), 0);
        LoopGapMeter loop;
        const auto data = Files({fifo});
        QVERIFY(LetGo(*data));
        QTest::qWait(300);
        QVERIFY(loop.ticks >= 5);
        // Whoever still waits on the FIFO gets its end.
        QVERIFY(QTest::qWaitFor([&] {
            if (const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK); writer >= 0) close(writer);
            return !Drops().IsReading();
        }, 30000));
        QCoreApplication::processEvents();
        QCOMPARE(errors_.messages.size(), std::size_t{1});
        QVERIFY2(errors_.messages[0].rfind(fifo.string() + ": ", 0) == 0, errors_.messages[0].c_str());
        QCOMPARE(form_->E4->text(), QString("180"));
        QCOMPARE(form_->E5->text(), QString("00"));
    }
};

ZORBEX_GUI_TEST_MAIN(VideoDropTest)
#include "video_drop_test.moc"
