#include "platform/ShellOpen.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

namespace kv::shell {
namespace {

// xdg-open without a desktop session runs the browser in the foreground; after this long the program is
// taken as started and left running on its own.
constexpr int handOverMilliseconds = 2000;

// At least two letters, so that a DOS drive letter is never taken for a scheme.
bool hasScheme(const QString &target)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.\\-]+:"));
    return scheme.match(target).hasMatch();
}

QString openerProgram()
{
    const QString replaced = qEnvironmentVariable("KV32_SHELL_OPENER");
    if (!replaced.isEmpty())
        return replaced;
    return QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
}

// xdg-open's exit codes: 1 syntax, 2 file missing, 3 no tool, 4 action failed, 5 no permission.
int fromExitCode(int code)
{
    switch (code) {
    case 0:
        return Opened;
    case 2:
        return FileNotFound;
    case 5:
        return AccessDenied;
    default:
        return NoAssociation;
    }
}

} // namespace

namespace {

// What the opener gets: an address as it is, a plain path made absolute (so that a name beginning with
// "-" can never pass for an option). Empty when the target is a local file that does not exist.
QString openerArgument(const QString &target, const QString &workingFolder)
{
    if (hasScheme(target))
        return target;
    const QString base = workingFolder.isEmpty() ? QDir::currentPath() : workingFolder;
    QFileInfo file(QDir(base), target);
    if (!file.exists())
        return {};
    return file.absoluteFilePath();
}

int openWithDesktopService(const QString &argument)
{
    const QUrl url = hasScheme(argument) ? QUrl(argument) : QUrl::fromLocalFile(argument);
    return QDesktopServices::openUrl(url) ? Opened : OpenerMissing;
}

} // namespace

int shellOpen(const QString &target, const QString &workingFolder)
{
    if (target.isEmpty())
        return FileNotFound;
    if (!workingFolder.isEmpty() && !QFileInfo(workingFolder).isDir())
        return PathNotFound;

    const QString argument = openerArgument(target, workingFolder);
    if (argument.isEmpty())
        return FileNotFound;

    const QString program = openerProgram();
    if (program.isEmpty())
        return openWithDesktopService(argument);

    auto *process = new QProcess;
    process->setProgram(program);
    process->setArguments({argument});
    if (!workingFolder.isEmpty())
        process->setWorkingDirectory(workingFolder);
    process->setStandardInputFile(QProcess::nullDevice());
    process->start();
    if (!process->waitForStarted()) {
        delete process;
        return OpenerMissing;
    }
    if (!process->waitForFinished(handOverMilliseconds)) {
        // Still busy: it owns the program it started now; the object goes when the opener ends.
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        return Opened;
    }
    const int result =
        process->exitStatus() == QProcess::NormalExit ? fromExitCode(process->exitCode()) : NoAssociation;
    delete process;
    return result;
}

int shellOpenWithoutWaiting(const QString &target)
{
    if (target.isEmpty())
        return FileNotFound;
    const QString argument = openerArgument(target, QString());
    if (argument.isEmpty())
        return FileNotFound;
    const QString program = openerProgram();
    if (program.isEmpty())
        return openWithDesktopService(argument);
    QProcess opener;
    opener.setProgram(program);
    opener.setArguments({argument});
    opener.setStandardInputFile(QProcess::nullDevice());
    return opener.startDetached() ? Opened : OpenerMissing;
}

} // namespace kv::shell
