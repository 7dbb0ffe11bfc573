/*
 * Puts the set's file-manager entries in place below $XDG_DATA_HOME. install first checks the
 * relative path with isOurPlace, which accepts a file only when it lies directly in one of the
 * dropInFolders and its name carries kv32 or kelvarimondex32. It then creates the folders on the
 * way, recording them as DesktopFolder, and copies the file through fileCopy::replaceFile with
 * substitute as the transform. It records the file as DesktopFile only after the copy succeeded.
 * Each failure comes back as text, including an Error thrown while making folders or writing the
 * manifest.
 */
#include "installation/DesktopIntegration.h"

#include "installation/DesktopEntry.h"
#include "installation/FileCopy.h"
#include "installation/InstallManifest.h"
#include "installation/InstallationSet.h"
#include "installation/MadeFolders.h"
#include "platform/Error.h"
#include "platform/Folders.h"

#include <QFileInfo>

namespace kv::desktopIntegration {

QStringList dropInFolders()
{
    return {QStringLiteral("kio/servicemenus"), QStringLiteral("nautilus/scripts"),
            QStringLiteral("solid/actions")};
}

bool isOurPlace(const QString &relative)
{
    // The part before the last "/" must equal a drop-in folder exactly, so
    // "kio/servicemenus/x/kv32.desktop" is refused because its folder is "kio/servicemenus/x". A
    // path without any "/" is refused as well.
    const qsizetype slash = relative.lastIndexOf(QLatin1Char('/'));
    if (slash < 0 || !dropInFolders().contains(relative.left(slash)))
        return false;
    const QString name = relative.mid(slash + 1);
    return name.contains(QLatin1String("kv32"), Qt::CaseInsensitive) ||
           name.contains(QLatin1String("kelvarimondex32"), Qt::CaseInsensitive);
}

QByteArray substitute(const QByteArray &contents, const QString &programFolder)
{
    // programFolder is expected to end in "/", so "/opt/kv/" gives "/opt/kv/kv32".
    const QString kv32 = programFolder + QStringLiteral("kv32");
    QByteArray result = contents;
    // The path is first quoted as one Exec argument and then escaped as a desktop-entry value, in
    // that order. @PROGRAMDIR@ gets the plain file-name bytes, without any quoting.
    result.replace("@KV32_EXEC@", desktopEntry::escapeValue(desktopEntry::execArgument(kv32)).toUtf8());
    result.replace("@PROGRAMDIR@", QFile::encodeName(programFolder));
    return result;
}

QString install(const InstallationSet &set, const QString &relative, const QString &programFolder,
                InstallManifest &manifest)
{
    const QString base = folders::xdgDataHome();
    const QString destination = base + relative;
    // The check comes before any folder is made, so a refused path leaves nothing behind.
    if (!isOurPlace(relative))
        return QStringLiteral("„%1“ gehört an keinen Ort für Dateimanager-Einträge.").arg(relative);
    try {
        // Folders enter the manifest as they are made, before the copy, so a failed copy still
        // leaves them listed.
        madeFolders::make(QFileInfo(destination).path(), InstalledKind::DesktopFolder, manifest);
        const QString failure = fileCopy::replaceFile(
            set.desktopFolder() + relative, destination,
            [&](const QByteArray &contents) { return substitute(contents, programFolder); });
        if (!failure.isEmpty())
            return failure;
        // This comes after the copy because add hashes the file as it now lies, so the hash is of
        // the substituted contents.
        manifest.add(InstalledKind::DesktopFile, destination);
    } catch (const Error &error) {
        return error.message();
    }
    return {};
}

} // namespace kv::desktopIntegration
