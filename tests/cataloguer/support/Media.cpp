/*
 * Builds the media a test needs. FolderDrives keeps one section per added letter and rewrites the
 * whole drives.conf after each add, so the file always holds every section added so far. makeFile
 * and makeNativeFile create a file together with its folders, working on the raw bytes of the
 * path, and makeSparseFile sets a file's length without writing data. fileListRows reads the
 * KV32LIST.DB table in a folder and returns each record as its field values joined by '|'.
 */
#include "tests/cataloguer/support/Media.h"

#include "cataloguer/catalogue/CatalogueRecord.h"
#include "engine/Table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace kv::test {

QString FolderDrives::add(QChar letter, const QString &label, const QString &serial)
{
    // workDir is joined without a separator, so letter 'C' gives workDir followed by "drive_C/".
    const QString folder = m_env.workDir() + QStringLiteral("drive_%1/").arg(letter);
    QDir().mkpath(folder);
    QString section = QStringLiteral("[%1:]\nfolder=%2\n").arg(letter, folder);
    if (!label.isEmpty())
        section += QStringLiteral("label=%1\n").arg(label);
    section += QStringLiteral("serial=%1\n").arg(serial);
    m_sections.append(section);
    write();
    return folder;
}

void FolderDrives::addEmpty(QChar letter)
{
    // The "kein_medium_" folder is never created, so this letter names a drive that has no medium.
    m_sections.append(QStringLiteral("[%1:]\nfolder=%2\nlabel=LEER\nserial=00000001\n")
                          .arg(letter, m_env.workDir() + QStringLiteral("kein_medium_%1").arg(letter)));
    write();
}

void FolderDrives::write() const
{
    QFile file(m_env.configDir() + QStringLiteral("drives.conf"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write drives.conf");
    // "mounttable=no" comes first, followed by the sections joined by newlines; each section
    // already ends in its own newline, so a blank line separates them.
    file.write(("mounttable=no\n\n" + m_sections.join(QLatin1Char('\n'))).toUtf8());
}

void makeFile(const QString &path, const QByteArray &contents)
{
    makeNativeFile(QFile::encodeName(path), contents);
}

void makeNativeFile(const QByteArray &path, const QByteArray &contents)
{
    // The folders by their bytes too: a name that is not UTF-8 would not survive a QString.
    for (qsizetype slash = path.indexOf('/', 1); slash > 0; slash = path.indexOf('/', slash + 1)) {
        // Each prefix of the path up to a slash is created in turn. The search starts at index 1,
        // so a leading "/" never yields an empty name. EEXIST is accepted, so folders that already
        // exist pass.
        if (::mkdir(path.left(slash).constData(), 0755) != 0 && errno != EEXIST)
            throw std::runtime_error("cannot create test folder " + path.left(slash).toStdString());
    }
    // O_TRUNC empties an existing file before it is written again.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::runtime_error("cannot create test file " + path.toStdString());
    // A short write counts as a failure. The descriptor is closed before any throw, so no
    // descriptor is left open.
    const bool written = ::write(fd, contents.constData(), size_t(contents.size())) == contents.size();
    ::close(fd);
    if (!written)
        throw std::runtime_error("cannot write test file " + path.toStdString());
}

void makeSparseFile(const QString &path, qint64 size)
{
    // An empty file is made first; truncate then extends it to size with no data written.
    makeFile(path);
    if (::truncate(QFile::encodeName(path).constData(), off_t(size)) != 0)
        throw std::runtime_error("cannot size test file");
}

QStringList fileListRows(const QString &folder)
{
    Table table;
    table.setFieldDefs(fileListFieldDefs());
    // The name KV32LIST.DB is appended directly to folder, so folder must end in a separator.
    table.setTableName(folder + QStringLiteral("KV32LIST.DB"));
    table.open();
    QStringList rows;
    for (table.first(); !table.eof(); table.next()) {
        QStringList values;
        for (const auto &field : table.fields())
            values.append(field->asString());
        rows.append(values.join(QLatin1Char('|')));
    }
    return rows;
}

} // namespace kv::test
