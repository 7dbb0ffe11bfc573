#include "cataloguer/core/Log.h"

#include "cataloguer/core/ProgramDir.h"
#include "platform/Folders.h"

#include <QFile>

#include <mutex>

std::atomic<bool> CreateLogFile{false};

void WriteLog(const QString &message)
{
    if (!CreateLogFile)
        return;
    static std::mutex writing;
    const std::lock_guard lock(writing);
    const QByteArray bytes =
        (kv::log::line(QDateTime::currentDateTime(), message) + QStringLiteral("\r\n")).toUtf8();
    QFile file(kv::log::fileName());
    // Append mode opens with O_APPEND, so even another process's lines could not be overwritten; the
    // whole line goes out in one write.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(bytes) != bytes.size() ||
        !file.flush()) {
        qWarning("kv32.log: %s", qPrintable(file.errorString()));
    }
}

namespace kv::log {

QString fileName()
{
    // ProgramDir is set first thing at start; before that the program folder is still the right one.
    return (ProgramDir.isEmpty() ? folders::programDir() : ProgramDir) + QStringLiteral("kv32.log");
}

QString visible(const QString &message)
{
    QString shown;
    shown.reserve(message.size());
    for (const QChar c : message) {
        const char16_t u = c.unicode();
        if (u < 0x20)
            shown += QChar(char16_t(0x2400 + u)); // the control pictures: U+240A "␊" for a line feed
        else if (u == 0x7F)
            shown += QChar(char16_t(0x2421));
        else if ((u >= 0x80 && u < 0xA0) || u == 0x2028 || u == 0x2029)
            shown += QStringLiteral("<U+%1>").arg(uint(u), 4, 16, QLatin1Char('0')).toUpper();
        else
            shown += c;
    }
    return shown;
}

QString line(const QDateTime &when, const QString &message)
{
    return when.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) + QLatin1Char(' ') + visible(message);
}

} // namespace kv::log
