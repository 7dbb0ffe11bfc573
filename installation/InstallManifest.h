#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace kv {

enum class InstalledKind {
    ProgramFile,   // a file of the program folder, by its path relative to it
    ProgramFolder, // a folder of the program folder (the help pages' one), relative
    MenuEntry,     // a file of the application menu's group (entry, menu file, directory entry), absolute
    MenuFolder,    // the group's folder in the applications folder, absolute
    DesktopFile,   // a file-manager or other desktop integration file below $XDG_DATA_HOME, absolute
    DesktopFolder, // a folder setup created for such files, absolute
    SharedFolder,  // a folder setup created on the way to its places where others keep theirs too (the
                   // applications folder, the menus' folders, the engine's and the registry's), absolute
};

struct InstalledItem {
    InstalledKind kind;
    QString path;
    QByteArray sha256; // for files: their contents as setup wrote them

    bool operator==(const InstalledItem &) const = default;
};

// What setup put in place, kept in the program folder, so that uninstall removes that and nothing
// else. setup appends one line per item right after installing it, so an interrupted run still lists
// everything it installed; a line cut short by a crash is ignored, as is anything unknown.
class InstallManifest {
public:
    static QString fileName(); // "install.manifest"

    explicit InstallManifest(const QString &programFolder);

    QString path() const;
    bool exists() const;

    // Appends the item; for a file, the SHA-256 of its contents as they are now goes with it. Raises
    // kv::Error when the file cannot be read or the manifest cannot be written.
    void add(InstalledKind kind, const QString &path);
    // Each item once, in the order first installed, with its latest hash.
    QList<InstalledItem> read() const;
    // Replaces the manifest by these items, whole. Raises kv::Error.
    void rewrite(const QList<InstalledItem> &items) const;

    static QByteArray sha256Of(const QString &file);
    static bool isProgramFolderKind(InstalledKind kind);

private:
    QString m_path;
};

} // namespace kv
