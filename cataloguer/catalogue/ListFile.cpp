/*
 * Reads and writes the program folder's two list files as Windows-1252 text. readEntries hands the
 * decoded text to TextLines::split to get entries. readText turns it into editor text that stops
 * at the first NUL and uses "\n" as its only line end. writeText reverses that for an existing
 * file only, replacing it through QSaveFile. Every failure is raised as a kv::Error that names the
 * path.
 */
#include "cataloguer/catalogue/ListFile.h"

#include "cataloguer/core/ProgramDir.h"
#include "platform/CodePage.h"
#include "platform/Error.h"
#include "platform/TextLines.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace kv {

namespace {

QString readDecoded(const QString &path)
{
    QFile file(path);
    // A folder opens on Linux but reads nothing: it is no list file either.
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Kann Datei %1 nicht öffnen").arg(path));
    // A read error after a successful open is reported with the same message as a failed open, so
    // callers handle a single error text.
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Kann Datei %1 nicht öffnen").arg(path));
    return CodePage::decode(CodePage::Windows1252, bytes);
}

} // namespace

QString ListFile::fileName(Kind kind)
{
    // ProgramDir is joined with no separator added, so it must already end in one.
    return ProgramDir + (kind == Categories ? QStringLiteral("KATLIST.TXT") : QStringLiteral("STATLIST.TXT"));
}

QStringList ListFile::readEntries(const QString &path)
{
    return TextLines::split(readDecoded(path));
}

QString ListFile::readText(const QString &path)
{
    QString text = readDecoded(path);
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text.truncate(nul);
    // CR LF must be replaced before the lone CR; in the other order "a\r\nb" would become "a\n\nb"
    // and gain an empty entry.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

void ListFile::writeText(const QString &path, const QString &text)
{
    const QString failure = QStringLiteral("Kann Datei %1 nicht erstellen").arg(path);
    // Only an existing regular file is written; a missing path or a folder fails before anything
    // is opened.
    if (!QFileInfo(path).isFile())
        throw Error(failure);
    QString stored = text;
    stored.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    // Written beside the old file and renamed over it, so a failure never leaves half a list.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(failure);
    const QByteArray bytes = CodePage::encode(CodePage::Windows1252, stored);
    // A short write or a failed commit throws; QSaveFile then discards its temporary file and the
    // old list stays.
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw Error(failure);
}

} // namespace kv
