/*
 * Tests the description readers: FILES.BBS lists read from sample folders, the reader's progress
 * steps, stop request and cut-point search, the character filter for descriptions, and the
 * FILE_ID.DIZ helpers that choose an archive kind, build an extractor command line and turn
 * extracted text into a description. The helpers parse an expected.txt, run FilesBbsReader::read
 * over code page 437 bytes to collect name and description pairs, and render entries as text with
 * each CR LF shown as a visible mark, so a mismatch prints as readable lines.
 */
#include "cataloguer/scan/FileIdDiz.h"
#include "cataloguer/scan/FilesBbs.h"
#include "platform/CodePage.h"
#include "tests/support/TempEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace kv;

namespace {

using Entries = QList<QPair<QString, QString>>;

// expected.txt: ">NAME" starts an entry, each following line is one description line.
Entries expectedEntries(const QString &path)
{
    // Lines before the first ">" and empty lines are dropped, and each kept line gets CR LF, so
    // ">A.ZIP\nfoo\n\nbar" gives ("A.ZIP", "foo\r\nbar\r\n").
    Entries entries;
    const QString text = QString::fromUtf8(test::readFile(path));
    for (const QString &line : text.split(u'\n')) {
        if (line.startsWith(u'>'))
            entries.append({line.mid(1), QString()});
        else if (!line.isEmpty() && !entries.isEmpty())
            entries.last().second += line + QStringLiteral("\r\n");
    }
    return entries;
}

// steps may be null; the step callback then counts nothing.
Entries readList(const QByteArray &bytes, int *steps = nullptr)
{
    Entries entries;
    FilesBbsReader::Callbacks callbacks;
    callbacks.entry = [&](const QString &name, const QString &description) {
        entries.append({name, description});
    };
    callbacks.step = [&] {
        if (steps)
            ++*steps;
    };
    FilesBbsReader::read(CodePage::decode(CodePage::Dos437, bytes), callbacks);
    return entries;
}

QString show(const Entries &entries)
{
    QString text;
    for (const auto &[name, description] : entries)
        text += QLatin1Char('>') + name + QLatin1Char('\n') +
                QString(description).replace(QStringLiteral("\r\n"), QStringLiteral("⏎\n"));
    return text;
}

} // namespace

// One folder per style of list that mailboxes kept: the list in code page 437 and the entries it gives.
TEST(FilesBbsReader, ReadsEveryStyleOfList)
{
    const QDir cases(QStringLiteral(KV32_SOURCE_DIR "/tests/cataloguer/scan/filesbbs"));
    const QStringList names = cases.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Stops the test if the folder path is wrong, because an empty folder list would otherwise
    // pass with no cases checked.
    ASSERT_FALSE(names.isEmpty());
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        const Entries read = readList(test::readFile(cases.filePath(name + QStringLiteral("/FILES.BBS"))));
        const Entries expected = expectedEntries(cases.filePath(name + QStringLiteral("/expected.txt")));
        // Compared as std::string so a failure prints both whole texts.
        EXPECT_EQ(show(read).toStdString(), show(expected).toStdString());
    }
}

TEST(FilesBbsReader, StepsTheProgressOncePerLineReadAndStopsWhenAsked)
{
    const QByteArray list = "A.ZIP eins\r\n zwei\r\n drei\r\n|x\r\nB.ZIP vier\r\n";
    int steps = 0;
    EXPECT_EQ(readList(list, &steps).size(), 2);
    // Per entry one step, per line read after a description line one.
    EXPECT_EQ(steps, 6);
    // Five lines, each ended by CR LF; in "a\nb" the last line counts without a line end, and
    // empty text has none.
    EXPECT_EQ(FilesBbsReader::lineCount(CodePage::decode(CodePage::Dos437, list)), 5);
    EXPECT_EQ(FilesBbsReader::lineCount(QStringLiteral("a\nb")), 2);
    EXPECT_EQ(FilesBbsReader::lineCount(QString()), 0);

    Entries entries;
    FilesBbsReader::Callbacks callbacks;
    callbacks.entry = [&](const QString &n, const QString &d) { entries.append({n, d}); };
    // Stop is asked for as soon as one entry is collected, so reading ends after A.ZIP.
    callbacks.stopRequested = [&] { return !entries.isEmpty(); };
    FilesBbsReader::read(QString::fromLatin1(list), callbacks);
    EXPECT_EQ(entries.size(), 1);
}

TEST(FilterDescriptionChars, KeepsOnlyThePrintableAsciiItAllows)
{
    QString all;
    for (char16_t c = 1; c < 0x180; ++c)
        all += QChar(c);
    QString kept;
    for (char16_t c = 1; c < 0x180; ++c) {
        // The allowed set is CR, LF, codes 32 to 38 and 40 to 63, letters, backslash and
        // underscore; the apostrophe, "@", brackets, braces, "~", "^", "`", "|" and every code
        // above 127 are removed.
        const bool keep = c == 13 || c == 10 || (c >= 32 && c <= 38) || (c >= 40 && c <= 63) ||
                          (c >= 'A' && c <= 'Z') || c == '\\' || c == '_' || (c >= 'a' && c <= 'z');
        if (keep)
            kept += QChar(c);
    }
    EXPECT_EQ(FilterDescriptionChars(all), kept);
    // "Grüße" loses ü and ß to give "Gre", and the spaces around the removed "~ ^ ` |" remain,
    // leaving four spaces after "ok".
    EXPECT_EQ(FilterDescriptionChars(QStringLiteral("Grüße aus O'Brien's @Box [v1.0] {ok} ~ ^ ` |")),
              QStringLiteral("Gre aus OBriens Box v1.0 ok    "));
}

TEST(FileIdDiz, CommandLinesArgumentsAndText)
{
    using fileIdDiz::ArchiveKind;
    // The extension is matched in any case; an unknown or empty extension gives no kind.
    EXPECT_EQ(fileIdDiz::archiveKind(QStringLiteral("zip")), ArchiveKind::Zip);
    EXPECT_EQ(fileIdDiz::archiveKind(QStringLiteral("Lzh")), ArchiveKind::Lzh);
    EXPECT_EQ(fileIdDiz::archiveKind(QStringLiteral("ARC")), ArchiveKind::Arc);
    EXPECT_FALSE(fileIdDiz::archiveKind(QStringLiteral("7z")));
    EXPECT_FALSE(fileIdDiz::archiveKind(QString()));

    // "my tool.zip" (11 characters) passes whole, while the 21-character name is cut to its first
    // 12.
    EXPECT_EQ(fileIdDiz::archiveArgument(QStringLiteral("my tool.zip")), QStringLiteral("my tool.zip"));
    EXPECT_EQ(fileIdDiz::archiveArgument(QStringLiteral("Langer Archivname.zip")),
              QStringLiteral("Langer Archi"));

    // The ZIP and RAR commands name c:\temp as the target folder; the ARJ, LZH and ARC commands
    // name none.
    EXPECT_EQ(fileIdDiz::commandLine(ArchiveKind::Zip, QStringLiteral("TOOLS.ZIP")),
              QStringLiteral("pkunzip.exe -e -o TOOLS.ZIP file_id.diz c:\\temp"));
    EXPECT_EQ(fileIdDiz::commandLine(ArchiveKind::Arj, QStringLiteral("A.ARJ")),
              QStringLiteral("arj.exe e -y A.ARJ file_id.diz"));
    EXPECT_EQ(fileIdDiz::commandLine(ArchiveKind::Lzh, QStringLiteral("A.LZH")),
              QStringLiteral("lha.exe e A.LZH file_id.diz"));
    EXPECT_EQ(fileIdDiz::commandLine(ArchiveKind::Arc, QStringLiteral("A.ARC")),
              QStringLiteral("arc.exe eo A.ARC file_id.diz"));
    EXPECT_EQ(fileIdDiz::commandLine(ArchiveKind::Rar, QStringLiteral("A.RAR")),
              QStringLiteral("unrar.exe e -o+ -y A.RAR file_id.diz c:\\temp"));

    // Three lines, each trimmed, filtered and ended by CR LF; code page 437.
    EXPECT_EQ(fileIdDiz::descriptionFrom("  TOOLS v1.0  \r\n\x84rger-frei: \xcd\xcd Packer\nfür DOS\r\n"),
              QStringLiteral("TOOLS v1.0\r\nrger-frei:  Packer\r\nfr DOS\r\n"));
    // A line without a line end still gets CR LF.
    EXPECT_EQ(fileIdDiz::descriptionFrom("eine Zeile"), QStringLiteral("eine Zeile\r\n"));
    // A 200000-character text is capped at maximumSize, plus 2 for the closing CR LF.
    EXPECT_EQ(fileIdDiz::descriptionFrom(QByteArray(200000, 'x')).size(), fileIdDiz::maximumSize + 2);
}

// A list cut at a length ends where its last whole entry ends: never inside a name, a description line,
// a CR LF, or before a description line of the entry.
TEST(FilesBbsReader, ACutListEndsWithItsLastWholeEntry)
{
    const QString list = QStringLiteral("A.ZIP eins\r\n  weiter\r\nB.ZIP zwei\r\n\r\nC.ZIP drei\n");
    const struct {
        qsizetype length;
        qsizetype whole;
    } cases[] = {
        {4, 0},                                       // inside the first name
        {12, 0},                                      // inside its first CR LF
        {14, 0},                                      // a description line of A follows
        {list.indexOf(u'B') + 2, list.indexOf(u'B')}, // inside the name B.ZIP
        {list.indexOf(u'C'), list.indexOf(u'C')},     // after the empty line
        {list.size(), list.size()},                   // the whole list
    };
    for (const auto &c : cases) {
        // One character beyond the cut is passed so the reader can see what follows it; a cut two
        // characters into "B.ZIP" falls back to where B begins.
        EXPECT_EQ(FilesBbsReader::wholeEntriesLength(list.left(c.length + 1), c.length), c.whole) << c.length;
    }
}
