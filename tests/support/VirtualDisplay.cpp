#include "tests/support/VirtualDisplay.h"

#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QThread>

namespace kv::test {

VirtualDisplay::VirtualDisplay()
{
    m_server.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                    QStringLiteral("0"), QStringLiteral("800x600x24"), QStringLiteral("-nolisten"),
                    QStringLiteral("tcp")});
    if (m_server.waitForStarted(10000) && m_server.waitForReadyRead(20000))
        m_name = QLatin1Char(':') + QString::fromLatin1(m_server.readLine()).trimmed();
}

VirtualDisplay::~VirtualDisplay()
{
    m_server.terminate();
    if (!m_server.waitForFinished(5000))
        m_server.kill();
    m_server.waitForFinished(5000);
}

QString VirtualDisplay::xdotool(const QStringList &arguments) const
{
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_name);
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(10000) || tool.exitCode() != 0)
        return {};
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

QString VirtualDisplay::windowOf(qint64 pid, const QString &titlePart, int timeoutMs) const
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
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
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    xdotool(QStringList{QStringLiteral("key")} + keys);
    return true;
}

} // namespace kv::test
