#include "cataloguer/Kelvarimondex32.h"
#include "cataloguer/Splash.h"
#include "platform/Application.h"

#include <QApplication>

#include <memory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    kv::prepareApplication(app);

    // The single-instance guard comes here, before any window.

    SplashForm = new TSplashForm;
    SplashForm->show();
    SplashForm->repaint();
    QApplication::processEvents();

    QApplication::setApplicationName(QStringLiteral("Kelvarimondex/32"));
    app.setProperty("helpFile", QStringLiteral("Kv32.hlp"));

    auto window = std::make_unique<TKelvarimondex32Main>();

    SplashForm->hide();
    delete SplashForm;

    window->show();
    return QApplication::exec();
}
