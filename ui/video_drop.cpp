#include "ui/video_drop.h"

#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace zorbex {

namespace {

// The local files of a drag, or nothing when it carries anything else:
// text, web addresses, folders.
std::vector<QString> DroppedFiles(const QMimeData* data)
{
    if (data == nullptr || !data->hasUrls())
        return {};
    std::vector<QString> files;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile() || QFileInfo(url.toLocalFile()).isDir())
            return {};
        files.push_back(url.toLocalFile());
    }
    return files;
}

} // namespace

// What the worker thread shares with the GUI thread: whom to hand the result
// to, cleared when the drop handler ends first (the window closed), so the
// worker never touches a destroyed object.
struct VideoDrop::Reading {
    std::mutex mutex;
    VideoDrop* receiver = nullptr;
};

VideoDrop::VideoDrop(QWidget& window, RunningTimeReader reader, RunningTimeTaker taker)
    : QObject(&window), window_(window), reader_(std::move(reader)), taker_(std::move(taker))
{
    window.setAcceptDrops(true);
    window.installEventFilter(this);
    // Fields take dropped text themselves; dropped files go to the window.
    for (QWidget* child : window.findChildren<QWidget*>())
        if (child->acceptDrops())
            child->installEventFilter(this);
}

VideoDrop::~VideoDrop()
{
    if (!reading_)
        return;
    // The worker is not waited for: a read ends within the probe's time
    // budget, and its result is then dropped.
    const std::lock_guard lock(reading_->mutex);
    reading_->receiver = nullptr;
    QApplication::restoreOverrideCursor();
}

bool VideoDrop::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!IsReading() && !DroppedFiles(drag->mimeData()).empty()) {
            drag->acceptProposedAction();
            return true;
        }
        if (watched == &window_ || drag->mimeData()->hasUrls()) {
            drag->ignore();
            return true;
        }
        return false; // text over a field: the field's own business
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (IsReading() || DroppedFiles(drop->mimeData()).empty()) {
            drop->ignore();
            return watched != &window_ ? drop->mimeData()->hasUrls() : true;
        }
        drop->acceptProposedAction();
        std::vector<std::filesystem::path> files;
        for (const QString& file : DroppedFiles(drop->mimeData()))
            files.emplace_back(QFile::encodeName(file).toStdString());
        StartReading(std::move(files));
        return true;
    }
    default:
        return false;
    }
}

void VideoDrop::StartReading(std::vector<std::filesystem::path> files)
{
    auto reading = std::make_shared<Reading>();
    reading->receiver = this;
    // Detached: closing the window must not wait for a file that is slow to read.
    std::thread([reading, reader = reader_, files = std::move(files)] {
        media::WholeRunningTime time;
        std::exception_ptr error;
        try {
            time = reader(files);
        } catch (...) {
            error = std::current_exception();
        }
        const std::lock_guard lock(reading->mutex);
        if (VideoDrop* receiver = reading->receiver) {
            // Queued to the GUI thread; dropped by the toolkit if the receiver
            // is destroyed before it runs.
            QMetaObject::invokeMethod(
                receiver, [receiver, time, error] { receiver->FinishReading(time, error); }, Qt::QueuedConnection);
        }
    }).detach();
    reading_ = std::move(reading);
    QApplication::setOverrideCursor(Qt::BusyCursor);
}

void VideoDrop::FinishReading(const media::WholeRunningTime& time, const std::exception_ptr& error)
{
    reading_.reset();
    QApplication::restoreOverrideCursor();
    emit readingDone();
    // Every file is read before anything is written: an error leaves both
    // fields, and goes to the error box through the event boundary.
    if (error)
        std::rethrow_exception(error);
    taker_(time);
}

} // namespace zorbex
