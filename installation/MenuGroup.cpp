/*
 * Builds the freedesktop menu group for the installed program: the paths of its files under the
 * XDG config and data homes, the desktop-file ids of its entries, and the two files that make the
 * group appear. write turns the entry paths into ids, writes the directory entry and then the
 * merged menu file, and returns both paths so the caller can list them. describeEntry is a
 * separate pass that reads one desktop entry and replaces it. Every file goes through writeWhole.
 */
#include "installation/MenuGroup.h"

#include "installation/DesktopEntry.h"
#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamWriter>

namespace kv::menuGroup {
namespace {

// The group's and the cataloguer's own icon in the menu: a name every icon theme has.
const QString groupIcon = QStringLiteral("drive-removable-media");

// Gives the last path name of the group folder, with any trailing separator removed first:
// "/apps/Group/" and "/apps/Group" both give "Group", which names both the menu file and the
// directory file.
QString groupName(const QString &groupFolder)
{
    return paths::extractFileName(paths::excludeTrailingSeparator(groupFolder));
}

void writeWhole(const QString &path, const QByteArray &contents)
{
    if (!folders::forceDirectories(paths::extractFilePath(path)))
        throw Error(QStringLiteral("Der Ordner von „%1“ kann nicht angelegt werden.").arg(path));
    // QSaveFile writes to a temporary file and only commit puts it in place, so a failed or short
    // write leaves the old file untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size() || !file.commit())
        throw Error(QStringLiteral("„%1“ kann nicht geschrieben werden: %2").arg(path, file.errorString()));
}

QByteArray menuText(const QString &name, const QStringList &ids)
{
    QByteArray text;
    QXmlStreamWriter xml(&text);
    xml.setAutoFormatting(true);
    xml.writeDTD(QStringLiteral("<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
                                " \"http://www.freedesktop.org/standards/menu-spec/1.0/menu.dtd\">"));
    // The outer Menu named Applications is the desktop's top menu. The inner one is the group,
    // whose Include names each entry by its desktop-file id, e.g.
    // <Filename>Group-Readme.desktop</Filename>.
    xml.writeStartElement(QStringLiteral("Menu"));
    xml.writeTextElement(QStringLiteral("Name"), QStringLiteral("Applications"));
    xml.writeStartElement(QStringLiteral("Menu"));
    xml.writeTextElement(QStringLiteral("Name"), name);
    xml.writeTextElement(QStringLiteral("Directory"), name + QStringLiteral(".directory"));
    xml.writeStartElement(QStringLiteral("Include"));
    for (const QString &id : ids)
        xml.writeTextElement(QStringLiteral("Filename"), id);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return text;
}

} // namespace

QString groupFolder(const QString &programsFolder)
{
    return paths::includeTrailingSeparator(programsFolder) + QStringLiteral("Kelvarimondex32");
}

QString menuFile(const QString &groupFolder)
{
    // The parts are joined without a separator, so this path lands inside the config home only if
    // folders::xdgConfigHome() ends in "/".
    return folders::xdgConfigHome() + QStringLiteral("menus/applications-merged/") + groupName(groupFolder) +
           QStringLiteral(".menu");
}

QString directoryFile(const QString &groupFolder)
{
    return folders::xdgDataHome() + QStringLiteral("desktop-directories/") + groupName(groupFolder) +
           QStringLiteral(".directory");
}

void describeEntry(const QString &entryFile, const QString &icon, const QString &categories)
{
    QFile file(entryFile);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("„%1“ kann nicht gelesen werden: %2").arg(entryFile, file.errorString()));
    const QByteArray entry = file.readAll();
    file.close();
    writeWhole(entryFile, desktopEntry::withKeys(entry, {{QStringLiteral("Icon"), icon},
                                                         {QStringLiteral("Categories"), categories}}));
}

QString desktopFileId(const QString &programsFolder, const QString &entryFile)
{
    // Example: programsFolder "/d/applications" and entryFile
    // "/d/applications/Group/Readme.desktop" give "Group-Readme.desktop".
    return QDir(programsFolder).relativeFilePath(entryFile).replace(QLatin1Char('/'), QLatin1Char('-'));
}

QStringList write(const QString &programsFolder, const QString &groupFolder, const QStringList &entries)
{
    QStringList ids;
    for (const QString &entry : entries)
        ids.append(desktopFileId(programsFolder, entry));
    const QString name = groupName(groupFolder);
    const QString directory = directoryFile(groupFolder);
    const QString menu = menuFile(groupFolder);
    writeWhole(directory, desktopEntry::directory(name, groupIcon));
    writeWhole(menu, menuText(name, ids));
    return {directory, menu};
}

} // namespace kv::menuGroup
