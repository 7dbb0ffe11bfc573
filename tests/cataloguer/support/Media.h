#pragma once

#include "tests/support/TempEnvironment.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

namespace kv::test {

// Media made in a test: plain folders pinned as drives in the drive table file of the test's
// configuration folder, each with its label and serial number, and no drive from the mount table.
class FolderDrives {
public:
    explicit FolderDrives(const TempEnvironment &env) : m_env(env) {}

    // Pins the letter to a new folder below the work folder and returns that folder (ending in "/").
    // serial: up to eight hexadecimal digits ("1A2B-3C4D" allowed); an empty label pins none.
    QString add(QChar letter, const QString &label, const QString &serial);
    // Pins the letter to a folder that does not exist: a drive without a medium.
    void addEmpty(QChar letter);

private:
    void write() const;

    const TempEnvironment &m_env;
    QStringList m_sections;
};

// Writes a file (folders made); path is a host path.
void makeFile(const QString &path, const QByteArray &contents = {});
// A file of the size that takes no room on the disk (sparse).
void makeSparseFile(const QString &path, qint64 size);
// The same for paths as bytes (names that are not valid UTF-8, also of its folders).
void makeNativeFile(const QByteArray &path, const QByteArray &contents = {});

// The records of the file list KV32LIST.DB in the folder, each "Verzeichnis|Dateiname|Erweiterung|
// Groesse|Label|VolID", in primary-index order (read through a table of its own).
QStringList fileListRows(const QString &folder);

} // namespace kv::test
