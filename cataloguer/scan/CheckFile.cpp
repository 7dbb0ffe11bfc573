/*
 * Keeps the list of scanned media as one text line per medium, opening the file afresh for each
 * read or append. A line is the label followed directly by the serial text, and labelOf and
 * serialOf split it back eight characters from the end.
 */
#include "cataloguer/scan/CheckFile.h"

#include "cataloguer/core/ProgramDir.h"

#include <QFile>

namespace kv {

QString CheckFile::path()
{
    return ProgramDir + QStringLiteral("kv32list.chk");
}

QString CheckFile::line(const QString &label, const QString &serialText)
{
    return label + serialText;
}

QStringList CheckFile::readLines()
{
    QFile file(path());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    while (!file.atEnd()) {
        QByteArray bytes = file.readLine();
        // Both endings are stripped, so LF and CR LF lines read alike.
        if (bytes.endsWith('\n'))
            bytes.chop(1);
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        lines.append(QString::fromUtf8(bytes));
    }
    return lines;
}

QString CheckFile::labelOf(const QString &line)
{
    // Clamped at zero: a line under eight characters gives an empty label, where left with a
    // negative count would return the whole line.
    return line.left(std::max<qsizetype>(0, line.size() - 8));
}

QString CheckFile::serialOf(const QString &line)
{
    return line.right(8);
}

bool CheckFile::FindInCheckFile(const QString &label, const QString &serialText)
{
    QFile file(path());
    if (!file.exists()) {
        // Created empty, so the file is there from the first scan on.
        if (file.open(QIODevice::WriteOnly))
            file.close();
        return false;
    }
    // The whole file is read on each look-up and the medium's line compared exactly against every
    // line.
    return readLines().contains(line(label, serialText));
}

void CheckFile::AppendToCheckFile(const QString &label, const QString &serialText)
{
    QFile file(path());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    // One write, so the line is whole or absent.
    file.write((line(label, serialText) + QStringLiteral("\r\n")).toUtf8());
    file.close();
}

} // namespace kv
