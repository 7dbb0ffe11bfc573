#pragma once

#include <QString>
#include <QStringList>

namespace kv {

// The installation set that setup installs from, lying in setup's own folder:
//   SYSTEM/        the program files, copied flat into the target folder
//   SYSTEM/HILFE/  the help pages, copied into the target folder's "hilfe/", where kv32 reads them
//   BDE/           the database engine's files (none: the engine is built into kv32)
//   DESKTOP/       desktop integration files (file-manager entries and the like), copied to the same
//                  path below $XDG_DATA_HOME; in their text "@PROGRAMDIR@" becomes the target folder
//                  and "@KV32_EXEC@" the installed kv32 quoted for a desktop entry's Exec line
class InstallationSet {
public:
    explicit InstallationSet(const QString &sourceDir);

    // The files SYSTEM/ holds: the programs, the texts the menu links and the lists kv32 reads.
    static QStringList programFiles();
    // The help folder in the target folder, where kv32 reads its pages.
    static QString helpFolderName(); // "hilfe"

    QString systemFolder() const;
    QString helpFolder() const;
    QString engineFolder() const;
    QString desktopFolder() const;

    // The names of the files (links to files included) directly in folder, in name order; sub-folders
    // are left out. Empty when the folder is missing.
    static QStringList filesIn(const QString &folder);
    // The files below DESKTOP/, relative to it, in name order; links to folders are not followed.
    QStringList desktopFiles() const;
    // The files a set cannot do without, relative to its folder, that it lacks: the program files and
    // the help index. Empty for a complete set.
    QStringList missingFiles() const;
    // How many files an install run copies.
    int fileCount(bool withEngine) const;

private:
    QString m_sourceDir;
};

} // namespace kv
