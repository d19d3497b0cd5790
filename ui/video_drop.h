#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QObject>

class QMimeData;

namespace zorbex {

class TForm1;

// The running time of files played one after another, rounded up to whole
// seconds. Raises std::runtime_error with a message naming the file and the
// cause when one cannot be read.
struct DroppedRunningTime {
    std::int64_t minutes = 0;
    int seconds = 0;
};
using RunningTimeReader = std::function<DroppedRunningTime(const std::vector<std::string>& paths)>;

// Reads with the media module, which is loaded on the first drop only: the
// window starts without libavformat.
DroppedRunningTime ReadWithMediaModule(const std::vector<std::string>& paths);

// Lets the window take dropped video files. Dropping files fills E4 and E5
// with their running time, as if typed, and changes nothing else; anything
// but local files is refused. The files are read just after the drop; a file
// that cannot be read raises its error there, which the window's error
// boundary shows in the error box.
class VideoDrop : public QObject {
    Q_OBJECT

public:
    VideoDrop(TForm1& form, RunningTimeReader reader);
    void SetReader(RunningTimeReader reader) { reader_ = std::move(reader); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Drop(const QMimeData& data);

    TForm1& form_;
    RunningTimeReader reader_;
};

// The hook of the window's constructor.
void InstallVideoDrop(TForm1& form);

} // namespace zorbex
