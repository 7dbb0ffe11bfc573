#include "platform/Application.h"

#include "platform/Folders.h"

#include <QApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QList>
#include <QLocale>
#include <QSocketNotifier>
#include <QTranslator>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace kv {
namespace {

int terminationPipe[2] = {-1, -1};
bool endingSession = false;

QList<SessionEndHold *> &holds()
{
    static QList<SessionEndHold *> list;
    return list;
}

void closeAndQuit()
{
    QApplication::closeAllWindows();
    // Queued: a signal that comes while the program still starts, before the event loop runs, must
    // end that loop as soon as it runs (a direct quit() then does nothing).
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

QString &storedTitle()
{
    static QString title;
    return title;
}

void onTerminationSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(terminationPipe[1], &byte, 1);
}

void quitOnTerminationSignals(QApplication &app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, terminationPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(terminationPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [notifier] {
        notifier->setEnabled(false);
        char byte = 0;
        [[maybe_unused]] const auto got = ::read(terminationPipe[0], &byte, 1);
        endingSession = true;
        const QList<SessionEndHold *> held = holds();
        for (const SessionEndHold *hold : held)
            hold->requestStop();
        if (holds().isEmpty())
            closeAndQuit();
    });
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // A session's end sends SIGHUP right after SIGTERM (and a closed terminal SIGHUP alone): left to its
    // default, it would end the program before the quit that SIGTERM asked for has closed the tables.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

} // namespace

bool sessionEnding()
{
    return endingSession;
}

SessionEndHold::SessionEndHold(std::function<void()> stopRequest) : m_stopRequest(std::move(stopRequest))
{
    holds().append(this);
    if (endingSession)
        requestStop();
}

SessionEndHold::~SessionEndHold()
{
    holds().removeAll(this);
    // Queued: the last hold may go inside a step of the work it held, which has to return first.
    if (endingSession && holds().isEmpty())
        QMetaObject::invokeMethod(QCoreApplication::instance(), &closeAndQuit, Qt::QueuedConnection);
}

void SessionEndHold::requestStop() const
{
    if (m_stopRequest)
        m_stopRequest();
}

void prepareApplication(QApplication &app)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto *translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    folders::privateTempDir();
    quitOnTerminationSignals(app);
}

QString applicationTitle()
{
    if (!storedTitle().isEmpty())
        return storedTitle();
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

void setApplicationTitle(const QString &title)
{
    storedTitle() = title;
}

} // namespace kv
