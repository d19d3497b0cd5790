// The yardstick for the program's start-up: a Qt Widgets window with nothing
// in it, of the calculator window's size.

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle("bare window");
    window.setFixedSize(330, 224);
    window.show();
    return application.exec();
}
