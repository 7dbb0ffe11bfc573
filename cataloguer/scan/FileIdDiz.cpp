/*
 * Decides from a file's extension whether a scan reads its FILE_ID.DIZ, builds the DOS command
 * line that extracts it, and turns the extracted bytes into a catalogue description. The three
 * steps share only ArchiveKind and the argument text; the order of the tests in archiveKind sets
 * which kind a name is taken for.
 */
#include "cataloguer/scan/FileIdDiz.h"

#include "cataloguer/scan/FilesBbs.h"
#include "platform/CodePage.h"

#include <algorithm>

namespace kv::fileIdDiz {

std::optional<ArchiveKind> archiveKind(const QString &extension)
{
    // Asked for every file of a scan. Only a text of three characters upper-cases to one of these, and
    // most extensions are plain ASCII, compared without an upper-cased copy.
    if (extension.size() != 3)
        return std::nullopt;
    // Plain ASCII is compared case-insensitively in place. Any other text is upper-cased once,
    // since a non-ASCII character can upper-case to an ASCII letter and so still match.
    const bool ascii =
        std::all_of(extension.begin(), extension.end(), [](QChar c) { return c.unicode() < 0x80; });
    const QString upper = ascii ? QString() : extension.toUpper();
    const auto is = [&](QLatin1StringView name) {
        return ascii ? extension.compare(name, Qt::CaseInsensitive) == 0 : upper == name;
    };
    if (is(QLatin1String("ZIP")))
        return ArchiveKind::Zip;
    if (is(QLatin1String("ARJ")))
        return ArchiveKind::Arj;
    if (is(QLatin1String("LZH")))
        return ArchiveKind::Lzh;
    if (is(QLatin1String("ARC")))
        return ArchiveKind::Arc;
    if (is(QLatin1String("RAR")))
        return ArchiveKind::Rar;
    return std::nullopt;
}

QString archiveArgument(const QString &fileName)
{
    // Names of up to 12 characters pass unchanged; "verylongname.zip" (16 characters) becomes
    // "verylongname".
    return fileName.left(12);
}

QString commandLine(ArchiveKind kind, const QString &argument)
{
    switch (kind) {
    case ArchiveKind::Zip:
        return QStringLiteral("pkunzip.exe -e -o ") + argument + QStringLiteral(" file_id.diz c:\\temp");
    case ArchiveKind::Arj:
        return QStringLiteral("arj.exe e -y ") + argument + QStringLiteral(" file_id.diz");
    case ArchiveKind::Lzh:
        return QStringLiteral("lha.exe e ") + argument + QStringLiteral(" file_id.diz");
    case ArchiveKind::Arc:
        return QStringLiteral("arc.exe eo ") + argument + QStringLiteral(" file_id.diz");
    case ArchiveKind::Rar:
        return QStringLiteral("unrar.exe e -o+ -y ") + argument + QStringLiteral(" file_id.diz c:\\temp");
    }
    // Reached only for a value no case names; the command is then empty.
    return {};
}

QString descriptionFrom(const QByteArray &bytes)
{
    // At most maximumSize bytes are decoded; anything after them is ignored.
    const QString text = CodePage::decode(CodePage::Dos437, bytes.left(maximumSize));
    QString description;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        description +=
            FilterDescriptionChars(text.mid(start, end - start)).trimmed() + QStringLiteral("\r\n");
        // CR LF counts as one line end, and a lone CR or LF ends a line too. "a\r\nb" and "a\nb"
        // both give "a\r\nb\r\n". A closing line end adds no empty line, so "a\n" gives "a\r\n".
        // Empty input gives an empty description.
        if (end < text.size() && text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n')
            ++end;
        start = end + 1;
    }
    return description;
}

} // namespace kv::fileIdDiz
