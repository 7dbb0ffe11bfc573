// The plain reference of the program's start: a bare Qt main window, shown maximised as the program's
// main window is, that reports its first painting through the program's own probe
// (KV32_QUIT_AFTER_FIRST_PAINT, FirstPaintReport.h). Nothing else of the project is linked.
#include "cataloguer/shell/FirstPaintReport.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Fenster"));
    kv::quitAfterFirstPaintWhenAsked(window);
    window.showMaximized();
    return QApplication::exec();
}
