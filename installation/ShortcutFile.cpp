/*
 * Turns a target and its arguments into a desktop entry and saves it. The link name is first given
 * the entry extension, then the target and the folder are checked. The launch line is chosen, and
 * the file is written through QSaveFile so that it appears only when commit succeeds.
 */
#include "installation/ShortcutFile.h"

#include "installation/DesktopEntry.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

TShortcutFile *ShortcutFile = nullptr;

namespace {

const QString entryExtension = QStringLiteral(".desktop");

// Documents open through the desktop's opener, as the old shell opened a shortcut's document; the
// launcher finds it on the PATH.
const QString documentOpener = QStringLiteral("xdg-open");

} // namespace

kv::HResult TShortcutFile::CreateShortcut(const QString &Target, const QString &Arguments, QString &LinkFile)
{
    // Appending here also changes the caller's variable, so the caller sees the name written:
    // "Kelvar" becomes "Kelvar.desktop", while "A.DESKTOP" stays as it is.
    if (kv::paths::extractFileExt(LinkFile).compare(entryExtension, Qt::CaseInsensitive) != 0)
        LinkFile += entryExtension;
    if (!QDir::isAbsolutePath(Target))
        return kv::E_INVALIDARG;
    if (!QFileInfo(kv::paths::extractFilePath(LinkFile)).isDir())
        return kv::STG_E_PATHNOTFOUND;

    const QFileInfo target(Target);
    const QString name = QFileInfo(LinkFile).completeBaseName();
    QString line;
    // Only an executable regular file is launched directly; a folder, text or page gets the opener
    // put in front.
    if (target.isFile() && target.isExecutable())
        line = kv::desktopEntry::execLine(Target, Arguments);
    else
        line = documentOpener + QLatin1Char(' ') + kv::desktopEntry::execLine(Target, Arguments);

    QSaveFile file(LinkFile);
    if (!file.open(QIODevice::WriteOnly))
        return file.error() == QFileDevice::PermissionsError ? kv::STG_E_ACCESSDENIED : kv::E_FAIL;
    file.write(kv::desktopEntry::application(name, line));
    return file.commit() ? kv::S_OK : kv::E_FAIL;
}
