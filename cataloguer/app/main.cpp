/*
 * Starts the program. Qt's messages are quietened first, and the program may leave before any
 * window when there is no display. The application object is then built while a display check is
 * alive, and the arguments are taken. A second instance is refused. A splash stays up while the
 * main window is built, and then the event loop runs.
 */
#include "cataloguer/scan/CommandLine.h"
#include "cataloguer/shell/FirstPaintReport.h"
#include "cataloguer/shell/Kelvarimondex32.h"
#include "cataloguer/shell/SingleInstance.h"
#include "cataloguer/shell/Splash.h"
#include "cataloguer/shell/UnattendedDialogs.h"
#include "platform/Application.h"
#include "platform/GuardedApplication.h"
#include "platform/QtChatter.h"

#include <QApplication>

#include <memory>
#include <optional>

int main(int argc, char *argv[])
{
    kv::qtChatter::leaveOut();
    if (!kv::commandLine::leaveOutTheScreenWithoutADisplay(argc, argv))
        return kv::commandLine::exitStatus();
    // The display check lives only while the application object is built; it is reset right after.
    std::optional<kv::commandLine::DisplayCheck> displayCheck(std::in_place);
    kv::GuardedApplication app(argc, argv);
    displayCheck.reset();
    kv::commandLine::takeArguments(argc, argv);
    kv::prepareApplication(app);
    const kv::UnattendedDialogs unattended;

    // A second instance ends here, with 1 when the command line asks for a scan and 0 otherwise.
    if (!CheckSingleInstance())
        return kv::commandLine::asksToScan() ? 1 : 0;

    SplashForm = new TSplashForm;
    SplashForm->show();
    SplashForm->repaint();
    // Lets the splash paint before the main window's construction holds the thread.
    QApplication::processEvents();

    kv::setApplicationTitle(QStringLiteral("Kelvarimondex/32"));
    QApplication::setApplicationName(QStringLiteral("Kelvarimondex/32"));
    app.setProperty("helpFile", QStringLiteral("Kv32.hlp"));

    auto window = std::make_unique<TKelvarimondex32Main>();

    SplashForm->hide();
    delete SplashForm;

    kv::quitAfterFirstPaintWhenAsked(*window);
    window->show();
    const int result = QApplication::exec();
    // The main window is destroyed before the instance mutex is closed.
    window.reset();
    CloseInstanceMutex();
    // A nonzero code from the event loop wins; otherwise the command line's exit status is
    // returned.
    return result != 0 ? result : kv::commandLine::exitStatus();
}
