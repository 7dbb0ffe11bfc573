#include "platform/Application.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    kv::prepareApplication(app);
    QApplication::setApplicationName(QStringLiteral("Kelvarimondex/32"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Kelvarimondex/32"));
    window.resize(800, 600);
    window.show();
    return QApplication::exec();
}
