#pragma once

#include <functional>

#include <QComboBox>

class QAbstractItemView;

namespace zorbex {

// The editable drop-down list of audio bit rates. Its opened list is made
// when it is first opened, not at start-up: it is a window of its own, with
// a face of its own to load. Each row is 16 pixels high and shows its figure
// whole, in the list's own font.
class AudioList : public QComboBox {
public:
    explicit AudioList(QWidget* parent);

    // Runs once, when the opened list has just been made.
    void SetOnListMade(std::function<void(QAbstractItemView*)> onListMade);

    void showPopup() override;

private:
    std::function<void(QAbstractItemView*)> onListMade_;
    bool listMade_ = false;
};

} // namespace zorbex
