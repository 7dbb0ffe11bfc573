/*
 * Answers the questions the program asks of its command line and reports failures before and while
 * the application is made. Arguments come from a process-wide replacement list guarded by a mutex
 * when one was set, otherwise from Qt. DisplayCheck swaps in a message handler that holds
 * non-fatal Qt messages and turns a fatal one into a failure with immediate exit, and its
 * destructor restores the previous handler and replays what was held. fail marks the run failed so
 * exitStatus returns 1.
 */
#include "cataloguer/scan/CommandLine.h"

#include "platform/DriveTable.h"
#include "platform/Paths.h"
#include "platform/StoredFileName.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <utility>

namespace kv::commandLine {
namespace {

std::mutex &argumentsMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::optional<QStringList> &replacedArguments()
{
    static std::optional<QStringList> arguments;
    return arguments;
}

// The real name of a path that exists (absolute, links resolved), in the stored form of file names;
// nothing when there is nothing at the path.
std::optional<QString> realName(const QString &path)
{
    // realpath with a null buffer allocates its result, which is freed after conversion; a path
    // that does not exist gives null.
    char *real = ::realpath(storedFileName::toNative(path).constData(), nullptr);
    if (!real)
        return std::nullopt;
    const QString name = storedFileName::fromNative(real);
    std::free(real);
    return name;
}

QString windowCannotBeShown(const QString &why)
{
    return QStringLiteral("Das Fenster kann nicht angezeigt werden: ") + why;
}

// What Qt said while the application was made, before its display answered.
struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};

QList<HeldMessage> &heldMessages()
{
    static QList<HeldMessage> messages;
    return messages;
}

// The handler in place before the display check, which gets Qt's messages again after it.
QtMessageHandler &handlerBefore()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

void holdMessageOrEnd(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type != QtFatalMsg) {
        // The category is copied into a QByteArray so the message can be replayed after this call
        // returns.
        heldMessages().append({type, QByteArray(context.category), text});
        return;
    }
    // WAYLAND_DISPLAY names the display when set; DISPLAY is used only when it is empty.
    QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty())
        display = qEnvironmentVariable("DISPLAY");
    fail(windowCannotBeShown(display.isEmpty()
                                 ? QStringLiteral("Die Anzeige antwortet nicht.")
                                 : QStringLiteral("Die Anzeige „%1“ antwortet nicht.").arg(display)));
    // _Exit ends at once, without atexit handlers or static destructors, with status 1 since fail
    // has just set it.
    std::_Exit(exitStatus());
}

bool &failed()
{
    static bool runFailed = false;
    return runFailed;
}

} // namespace

QStringList arguments()
{
    {
        // Only the replacement is read under the lock; it is released before Qt is asked.
        const std::lock_guard lock(argumentsMutex());
        if (replacedArguments())
            return *replacedArguments();
    }
    return QCoreApplication::arguments();
}

void setArguments(const QStringList &arguments)
{
    const std::lock_guard lock(argumentsMutex());
    replacedArguments() = arguments;
}

void takeArguments(int argc, char *argv[])
{
    QStringList taken;
    // argv[0] is kept too, so index 1 stays the first word as in QCoreApplication::arguments.
    for (int i = 0; i < argc; ++i)
        taken.append(storedFileName::fromNative(argv[i]));
    setArguments(taken);
}

QString word(int n)
{
    // value returns an empty string past the end, so a missing word equals no keyword.
    return arguments().value(n).toUpper();
}

bool closesItself()
{
    return word(1) == QLatin1String("SCANALL") || word(3) == QLatin1String("CLOSE");
}

bool startedForExplorerScan()
{
    const QString first = word(1);
    return first == QLatin1String("DRIVE") || first == QLatin1String("DIR");
}

bool asksToScan()
{
    return word(1) == QLatin1String("SCANALL") || startedForExplorerScan();
}

QString scanPath(const QString &firstWord, const QString &argument, const DriveTable &drives)
{
    if (argument.isEmpty())
        return {};
    // The file list records drive letters in upper case, as the scan window's scans do.
    if (DriveTable::isDrivePath(argument))
        return argument[0].toUpper() + argument.mid(1);
    // The long form names the folder as it really is (a drive is known by its real mount point); a
    // folder that is not there has none.
    const std::optional<QString> real = realName(argument);
    // Only DIR gives up on a missing path; DRIVE falls back to the cleaned absolute form of the
    // argument as given.
    if (!real && firstWord.toUpper() == QLatin1String("DIR"))
        return {};
    const QString host = real ? *real : QDir::cleanPath(QFileInfo(argument).absoluteFilePath());
    // A folder's drive path ends in a backslash only at the drive's root.
    const QString drivePath = drives.drivePath(host == QLatin1String("/") ? host : host + QLatin1Char('/'));
    if (drivePath.isEmpty())
        return host;
    // A drive path ending ":\" is the drive's root and keeps its backslash; any other drops its
    // last character, the separator that stands for the slash appended above.
    return drivePath.endsWith(QStringLiteral(":\\")) ? drivePath : drivePath.chopped(1);
}

QString catalogueArgument(const QString &argument)
{
    const QString extension = paths::extractFileExt(argument).toUpper();
    if (extension != QLatin1String(".DB") && extension != QLatin1String(".KV"))
        return {};
    struct stat info = {};
    // stat follows links, so a link to a regular file passes while a folder named "x.db" does not.
    if (::stat(storedFileName::toNative(argument).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    // Empty if realpath fails after stat succeeded.
    return realName(argument).value_or(QString());
}

bool withoutScreen()
{
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

bool leaveOutTheScreenWithoutADisplay(int argc, char *argv[])
{
    for (const char *variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        if (!qEnvironmentVariableIsEmpty(variable))
            return true;
    }
    // Mirrors word() and closesItself on raw argv, since Qt's arguments do not exist yet; "kv32
    // dir /x close" matches through toUpper.
    const auto word = [&](int n) { return n < argc ? QByteArray(argv[n]).toUpper() : QByteArray(); };
    if (word(1) == "SCANALL" || word(3) == "CLOSE") {
        // With the offscreen platform forced, withoutScreen answers true for the rest of the run.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return true;
    }
    fail(
        windowCannotBeShown(QStringLiteral("Es gibt keine Anzeige (weder DISPLAY noch WAYLAND_DISPLAY ist "
                                           "gesetzt). Ohne Fenster scannt „kv32 DIR <Verzeichnis> CLOSE“.")));
    return false;
}

DisplayCheck::DisplayCheck()
{
    // The previous handler is kept in a single static slot for the destructor to restore.
    handlerBefore() = qInstallMessageHandler(holdMessageOrEnd);
}

DisplayCheck::~DisplayCheck()
{
    qInstallMessageHandler(handlerBefore());
    // The held list is emptied as it is taken; each message is passed on with its type, category
    // and text, without file, line or function.
    for (const HeldMessage &message : std::exchange(heldMessages(), {}))
        qt_message_output(message.type, QMessageLogContext(nullptr, 0, nullptr, message.category.constData()),
                          message.text);
}

void tell(const QString &reason)
{
    // Flushed at once, since holdMessageOrEnd ends the process with _Exit right after failing.
    std::fprintf(stderr, "kv32: %s\n", storedFileName::toNative(reason).constData());
    std::fflush(stderr);
}

void fail(const QString &reason)
{
    // The flag is never reset, so one failure decides the exit status of the whole run.
    failed() = true;
    tell(reason);
}

int exitStatus()
{
    return failed() ? 1 : 0;
}

} // namespace kv::commandLine
