#include "platform/Application.h"
#include "platform/GuardedApplication.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    kv::GuardedApplication app(argc, argv);
    kv::prepareApplication(app);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Kelvarimondex/32"));
    window.resize(480, 360);
    window.show();
    return QApplication::exec();
}
