/*
 * Runs a private Xvfb server and works programs on it through the xdotool and xprop tools. Each
 * call is a short-lived process with DISPLAY set to the server's name. The constructor learns that
 * name from Xvfb's output, and every later call relies on it; an empty name means the server never
 * came up. startWindowManager launches openbox on the display. windowManagerCaughtUp then uses the
 * desktop count as a round trip to confirm openbox has handled earlier requests. The destructor
 * stops the window manager before the server.
 */
#include "tests/support/VirtualDisplay.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

namespace kv::test {

VirtualDisplay::VirtualDisplay()
{
    // With "-displayfd 1", Xvfb picks a free display number and writes it on its stdout, where the
    // first line read becomes ":n". "-nolisten tcp" keeps the server to local connections.
    m_server.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                    QStringLiteral("0"), QStringLiteral("800x600x24"), QStringLiteral("-nolisten"),
                    QStringLiteral("tcp")});
    // A heavily loaded machine takes many seconds to bring the server up.
    if (m_server.waitForStarted(30000) && m_server.waitForReadyRead(60000))
        m_name = QLatin1Char(':') + QString::fromLatin1(m_server.readLine()).trimmed();
}

VirtualDisplay::~VirtualDisplay()
{
    // The window manager is asked to terminate first and is killed only if it has not ended within
    // 5 s. The server follows the same pattern afterwards.
    if (m_windowManager.state() != QProcess::NotRunning) {
        m_windowManager.terminate();
        if (!m_windowManager.waitForFinished(5000))
            m_windowManager.kill();
        m_windowManager.waitForFinished(5000);
    }
    m_server.terminate();
    if (!m_server.waitForFinished(5000))
        m_server.kill();
    m_server.waitForFinished(5000);
}

bool VirtualDisplay::start(QProcess &process, const QString &program, const QString &runtime,
                           QProcess::ProcessChannelMode channels) const
{
    // The runtime folder must exist and be owner-only before the program starts. If either step
    // fails, the program is not started at all.
    if (!QDir().mkpath(runtime) ||
        !QFile::setPermissions(runtime,
                               QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return false;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("DISPLAY"), m_name);
    // Forces the X platform plugin even when the test process itself runs offscreen.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(channels);
    process.start(program, {});
    return process.waitForStarted(30000);
}

QString VirtualDisplay::xdotool(const QStringList &arguments) const
{
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_name);
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral("xdotool"), arguments);
    // A timeout or a non-zero exit both give an empty result, which callers treat as no answer.
    if (!tool.waitForFinished(30000) || tool.exitCode() != 0)
        return {};
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

QString VirtualDisplay::windowOf(qint64 pid, const QString &titlePart, int timeoutMs) const
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        // Each round lists the process's visible windows, one id per line, and returns the first
        // whose title contains titlePart. The list is fetched again every 100 ms until timeoutMs
        // has passed. It is checked at least once, even with a timeout of zero.
        const QStringList windows = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                             QStringLiteral("--pid"), QString::number(pid)})
                                        .split(u'\n', Qt::SkipEmptyParts);
        for (const QString &window : windows) {
            if (xdotool({QStringLiteral("getwindowname"), window}).contains(titlePart))
                return window;
        }
        if (waited.elapsed() >= timeoutMs)
            return {};
        QThread::msleep(100);
    }
}

bool VirtualDisplay::keysTo(qint64 pid, const QString &titlePart, const QStringList &keys) const
{
    const QString window = windowOf(pid, titlePart);
    if (window.isEmpty())
        return false;
    // Returns true once the window is found, whatever the key strokes then did.
    keysTo(window, keys);
    return true;
}

void VirtualDisplay::keysTo(const QString &window, const QStringList &keys) const
{
    // --sync makes xdotool wait until the focus has moved, so keys sent afterwards go to this
    // window.
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    xdotool(QStringList{QStringLiteral("key")} + keys);
}

void VirtualDisplay::typeTo(const QString &window, const QString &text) const
{
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    xdotool({QStringLiteral("type"), text});
}

void VirtualDisplay::clickAt(const QString &window, int x, int y) const
{
    // The coordinates are relative to the window, and button 1 is the left button.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x),
             QString::number(y), QStringLiteral("click"), QStringLiteral("1")});
}

int VirtualDisplay::widthOf(const QString &window) const
{
    // One NAME=value a line: WINDOW, X, Y, WIDTH, HEIGHT, SCREEN.
    const QStringList lines =
        xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window}).split(u'\n');
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("WIDTH=")))
            return line.mid(6).toInt();
    }
    return 0;
}

QString VirtualDisplay::windowState(const QString &window) const
{
    QProcess xprop;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_name);
    xprop.setProcessEnvironment(environment);
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("WM_STATE")});
    if (!xprop.waitForFinished(30000) || xprop.exitCode() != 0)
        return {};
    // "WM_STATE(WM_STATE):\n\t\twindow state: Iconic\n\t\ticon window: 0x0"
    const QString text = QString::fromUtf8(xprop.readAllStandardOutput());
    const QString label = QStringLiteral("window state: ");
    const qsizetype at = text.indexOf(label);
    if (at < 0)
        return {};
    // Takes the text after the label up to the end of its line, for example "Iconic" in the sample
    // above.
    return text.mid(at + label.size()).section(u'\n', 0, 0).trimmed();
}

bool VirtualDisplay::startWindowManager()
{
    if (m_name.isEmpty())
        return false;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_name);
    // The system's settings only: a configuration folder of its own that holds none.
    m_windowManagerHome = std::make_unique<QTemporaryDir>();
    // Both variables point at an empty temporary folder, so openbox reads no user configuration or
    // cache. The folder lives in m_windowManagerHome until the object goes or the method runs
    // again.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_windowManagerHome->path());
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_windowManagerHome->path());
    m_windowManager.setProcessEnvironment(environment);
    m_windowManager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!m_windowManager.waitForStarted(30000))
        return false;
    // The desktops are announced once it manages the screen.
    QElapsedTimer waited;
    waited.start();
    // get_num_desktops prints nothing until the window manager has announced the desktops. Polling
    // stops after 60 s, or earlier if openbox has exited.
    while (xdotool({QStringLiteral("get_num_desktops")}).isEmpty()) {
        if (waited.elapsed() >= 60000 || m_windowManager.state() == QProcess::NotRunning)
            return false;
        QThread::msleep(50);
    }
    m_desktops = xdotool({QStringLiteral("get_num_desktops")}).toInt();
    return true;
}

bool VirtualDisplay::windowManagerCaughtUp()
{
    // A request of our own after the others: the window manager handles them in order, so once it has
    // answered this one it has answered those.
    m_desktops = m_desktops == 1 ? 2 : 1;
    xdotool({QStringLiteral("set_num_desktops"), QString::number(m_desktops)});
    QElapsedTimer waited;
    waited.start();
    // Polls every 20 ms for up to 60 s. An empty answer reads as 0, which never matches 1 or 2.
    while (xdotool({QStringLiteral("get_num_desktops")}).toInt() != m_desktops) {
        if (waited.elapsed() >= 60000)
            return false;
        QThread::msleep(20);
    }
    return true;
}

} // namespace kv::test
