// The floor for any window that draws Japanese text: the bare window plus
// one label holding the longest status notice at 12 pixels, in the window's
// face. `--system-font` asks the system for IPAPGothic instead of the face
// built into the program.

#include <cstring>

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include "ui/window_look.h"
#include "ui/window_texts.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const bool systemFont = argc > 1 && std::strcmp(argv[1], "--system-font") == 0;
    QWidget window;
    window.setWindowTitle("japanese label");
    window.setFixedSize(330, 224);
    QLabel label(QString::fromUtf8(zorbex::NoteUntested), &window);
    QFont font(systemFont ? QStringLiteral("IPAPGothic") : zorbex::WindowFaceFamily());
    font.setPixelSize(12);
    label.setFont(font);
    label.move(0, 207);
    window.show();
    return application.exec();
}
