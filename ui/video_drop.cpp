#include "ui/video_drop.h"

#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include "media/media_module.h"
#include "ui/field_edit.h"
#include "ui/main_window.h"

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

DroppedRunningTime ReadWithMediaModule(const std::vector<std::string>& paths)
{
    std::vector<media::MediaInfo> files;
    for (const std::string& path : paths)
        files.push_back(media::ProbeMediaThroughModule(path));
    const media::WholeRunningTime time = media::RoundUpToWholeSeconds(files);
    return {time.minutes, time.seconds};
}

VideoDrop::VideoDrop(TForm1& form, RunningTimeReader reader)
    : QObject(&form), form_(form), reader_(std::move(reader))
{
    form.setAcceptDrops(true);
    form.installEventFilter(this);
    // Fields take dropped text themselves; dropped files go to the window.
    for (QWidget* child : form.findChildren<QWidget*>())
        if (child->acceptDrops())
            child->installEventFilter(this);
}

bool VideoDrop::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!DroppedFiles(drag->mimeData()).empty()) {
            drag->acceptProposedAction();
            return true;
        }
        if (watched == &form_ || drag->mimeData()->hasUrls()) {
            drag->ignore();
            return true;
        }
        return false; // text over a field: the field's own business
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (DroppedFiles(drop->mimeData()).empty())
            return watched != &form_ ? drop->mimeData()->hasUrls() : true;
        drop->acceptProposedAction();
        Drop(*drop->mimeData());
        return true;
    }
    default:
        return false;
    }
}

void VideoDrop::Drop(const QMimeData& data)
{
    std::vector<std::string> paths;
    for (const QString& file : DroppedFiles(&data))
        paths.push_back(QFile::encodeName(file).toStdString());
    // The files are read once the drop has ended, so that the program the
    // files came from is not kept waiting, by the first read or by an error
    // box; an error still reaches the error box through the event boundary.
    QTimer::singleShot(0, this, [this, paths] {
        // Every file is read before anything is written: an error leaves both fields.
        const DroppedRunningTime time = reader_(paths);
        form_.E4->setText(QString::number(time.minutes));
        form_.E5->setText(QStringLiteral("%1").arg(time.seconds, 2, 10, QLatin1Char('0')));
    });
}

void InstallVideoDrop(TForm1& form) { new VideoDrop(form, ReadWithMediaModule); }

} // namespace zorbex
