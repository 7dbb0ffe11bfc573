/*
 * Converts between check-file lines and the dialog's list lines, and rewrites the check file
 * without one medium's line through QSaveFile.
 */
#include "cataloguer/files/RegisteredMedia.h"

#include "cataloguer/scan/CheckFile.h"
#include "platform/Error.h"

#include <QFile>
#include <QSaveFile>

namespace kv::registeredmedia {

namespace {

constexpr qsizetype serialLength = 8;
const QString separator = QStringLiteral(" - ");

Error cannotRewrite(const QString &reason)
{
    return Error(
        QStringLiteral("Die Datei %1 kann nicht neu geschrieben werden: %2").arg(CheckFile::path(), reason));
}

} // namespace

QString listLine(const QString &checkLine)
{
    return CheckFile::labelOf(checkLine) + separator + CheckFile::serialOf(checkLine);
}

QString checkLineOf(const QString &listLine)
{
    // For example, "TOOLS - 0A1B2C3D" has 16 characters: 16 - 8 - 3 = 5, so left(5) "TOOLS" joins
    // mid(8) "0A1B2C3D". A text shorter than eleven characters comes back unchanged.
    const qsizetype at = listLine.size() - serialLength - separator.size();
    if (at < 0)
        return listLine;
    return listLine.left(at) + listLine.mid(at + separator.size());
}

int removeFromCheckFile(const QString &line)
{
    QFile file(CheckFile::path());
    if (!file.exists())
        return 0;
    if (!file.open(QIODevice::ReadOnly))
        throw cannotRewrite(file.errorString());
    const QByteArray contents = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw cannotRewrite(file.errorString());
    file.close();

    QList<QByteArray> lines = contents.split('\n');
    // What follows the last line end is no line.
    if (lines.last().isEmpty())
        lines.removeLast();
    QByteArray kept;
    int removed = 0;
    for (QByteArray bytes : std::as_const(lines)) {
        // Lines ending in CR LF and in LF alone compare alike; the rewrite ends every kept line
        // with CR LF.
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        if (QString::fromUtf8(bytes) == line) {
            ++removed;
            continue;
        }
        kept += bytes + "\r\n";
    }
    // With no match, the file is not rewritten at all.
    if (removed == 0)
        return 0;

    QSaveFile replacement(CheckFile::path());
    // On a short write or a failed commit, the temporary file is discarded and the old check file
    // stays in place.
    if (!replacement.open(QIODevice::WriteOnly) || replacement.write(kept) != kept.size() ||
        !replacement.commit())
        throw cannotRewrite(replacement.errorString());
    return removed;
}

} // namespace kv::registeredmedia
