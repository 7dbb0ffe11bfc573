/*
 * Names the parts of an installation set as folders below the source folder, which gets a trailing
 * separator, and checks or counts their files. The folder getters append fixed subfolder names to
 * m_sourceDir. filesIn lists one folder flat, desktopFiles walks DESKTOP/ recursively, and
 * missingFiles and fileCount are built on these.
 */
#include "installation/InstallationSet.h"

#include "platform/Paths.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace kv {

InstallationSet::InstallationSet(const QString &sourceDir)
    : m_sourceDir(paths::includeTrailingSeparator(sourceDir))
{
}

QStringList InstallationSet::programFiles()
{
    return {QStringLiteral("kv32"),         QStringLiteral("uninstall"),   QStringLiteral("readme.txt"),
            QStringLiteral("feedback.txt"), QStringLiteral("KATLIST.TXT"), QStringLiteral("STATLIST.TXT")};
}

QString InstallationSet::helpFolderName()
{
    return QStringLiteral("hilfe");
}

QString InstallationSet::systemFolder() const
{
    return m_sourceDir + QStringLiteral("SYSTEM/");
}

QString InstallationSet::helpFolder() const
{
    return m_sourceDir + QStringLiteral("SYSTEM/HILFE/");
}

QString InstallationSet::engineFolder() const
{
    return m_sourceDir + QStringLiteral("BDE/");
}

QString InstallationSet::desktopFolder() const
{
    return m_sourceDir + QStringLiteral("DESKTOP/");
}

QStringList InstallationSet::filesIn(const QString &folder)
{
    // Hidden and System make dot-files and other special entries count too, and QDir::Files leaves
    // folders out.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

QStringList InstallationSet::desktopFiles() const
{
    const QDir root(desktopFolder());
    QStringList files;
    // relativeFilePath turns ".../DESKTOP/kio/servicemenus/kv32.desktop" into
    // "kio/servicemenus/kv32.desktop", the form that desktopIntegration::install takes.
    QDirIterator it(desktopFolder(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(root.relativeFilePath(it.next()));
    // Sorting gives a fixed order whatever order the iterator walks in.
    files.sort();
    return files;
}

QStringList InstallationSet::missingFiles() const
{
    QStringList required;
    for (const QString &name : programFiles())
        required.append(QStringLiteral("SYSTEM/") + name);
    // The help index is the only help page required; other pages are not checked.
    required.append(QStringLiteral("SYSTEM/HILFE/index.html"));
    QStringList missing;
    for (const QString &file : required)
        if (!QFileInfo(m_sourceDir + file).isFile())
            missing.append(file);
    return missing;
}

int InstallationSet::fileCount(bool withEngine) const
{
    // filesIn leaves subfolders out, so the SYSTEM/HILFE files are not counted again under
    // SYSTEM/. BDE/ is counted only when withEngine is true.
    return int(filesIn(systemFolder()).size() + filesIn(helpFolder()).size() +
               (withEngine ? filesIn(engineFolder()).size() : 0) + desktopFiles().size());
}

} // namespace kv
