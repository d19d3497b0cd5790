#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include <QObject>

#include "media/media_info.h"

class QMimeData;
class QWidget;

namespace zorbex {

// Reads the running time of files played one after another; raises an
// exception whose message names the file and the cause when one cannot be
// read. Runs on a thread of its own, never on the GUI thread.
using RunningTimeReader = std::function<media::WholeRunningTime(const std::vector<std::filesystem::path>& files)>;
// Takes the running time read, on the GUI thread.
using RunningTimeTaker = std::function<void(const media::WholeRunningTime& time)>;

// Lets a window take dropped video files: their running time is read on a
// worker thread and handed to `taker`; anything but local files is refused.
// The window keeps painting and answering while the files are read, and
// shows the busy cursor. A drop while files are being read is refused: the
// drag shows that the window does not take it, and the program the files
// come from learns that they were not taken. A file that cannot be read
// raises its error on the GUI thread, where the window's error boundary
// shows it in the error box.
class VideoDrop : public QObject {
    Q_OBJECT

public:
    // A child of `window`: it ends with the window, also while files are being read.
    VideoDrop(QWidget& window, RunningTimeReader reader, RunningTimeTaker taker);
    ~VideoDrop() override;

    bool IsReading() const { return reading_ != nullptr; }

signals:
    // The files of a drop have been read, whether or not they could be.
    void readingDone();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Reading;

    void StartReading(std::vector<std::filesystem::path> files);
    void FinishReading(const media::WholeRunningTime& time, const std::exception_ptr& error);

    QWidget& window_;
    RunningTimeReader reader_;
    RunningTimeTaker taker_;
    std::shared_ptr<Reading> reading_; // shared with the worker thread; empty when idle
};

} // namespace zorbex
