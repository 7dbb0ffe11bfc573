// The text and HTML exports compared byte for byte with the expected files of each case folder in
// cases/: "catalogue.tsv" (the catalogue), "case.txt" (what to export and how) and "expected/" (every file
// the export must leave in its target folder, and nothing else).
#include "tests/cataloguer/support/CatalogueFixture.h"

#include "cataloguer/export/ExportRows.h"
#include "cataloguer/export/HtmlPagesExport.h"
#include "cataloguer/export/TextExport.h"
#include "engine/Query.h"
#include "engine/Table.h"
#include "tests/support/TempEnvironment.h"

#include <QDir>

#include <gtest/gtest.h>

namespace kv::test {
namespace {

// Each subfolder of this folder is one case.
QString casesFolder()
{
    return QStringLiteral(KV32_SOURCE_DIR "/tests/cataloguer/export/cases/");
}

// Case folders are sorted by name, and each name becomes a test's suffix, so it must be usable in
// a test name.
std::vector<std::string> caseNames()
{
    std::vector<std::string> names;
    for (const QString &name : QDir(casesFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        names.push_back(name.toStdString());
    return names;
}

ExportSections sectionsFrom(const QString &list)
{
    // A comma-separated list in case.txt: "MedNr,Kat" turns on the medium number and the category
    // only. Empty entries are skipped, and tokens not known here turn nothing on.
    const QStringList on = list.split(u',', Qt::SkipEmptyParts);
    ExportSections s;
    s.mediumNumber = on.contains(u"MedNr");
    s.mediumCount = on.contains(u"Anz");
    s.mediumInfo = on.contains(u"Info");
    s.mediumType = on.contains(u"Med");
    s.status = on.contains(u"Stat");
    s.dateTime = on.contains(u"Date");
    s.category = on.contains(u"Kat");
    s.memo = on.contains(u"Memo");
    return s;
}

// Shows where two byte files first differ, as lines.
std::string firstDifference(const QByteArray &expected, const QByteArray &actual)
{
    // Splits on '\n' only, so a CR stays at the end of its line and shows up when line ends
    // differ.
    const QList<QByteArray> e = expected.split('\n');
    const QList<QByteArray> a = actual.split('\n');
    for (qsizetype i = 0; i < std::max(e.size(), a.size()); ++i) {
        // value() gives an empty array past the end, so a shorter file differs at its first
        // missing line.
        if (e.value(i) != a.value(i))
            return "line " + std::to_string(i + 1) + "\n  expected: " + e.value(i).toStdString() +
                   "\n  actual:   " + a.value(i).toStdString();
    }
    // Returned when every line matches.
    return "same lines";
}

class ExportCase : public IsolatedTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(ExportCase, WritesExactlyTheExpectedFiles)
{
    const QString folder = casesFolder() + QString::fromStdString(GetParam()) + u'/';
    // case.txt names the export kind, the target file, the sections and, optionally, the query and
    // "split".
    const QMap<QString, QString> settings = parseSettings(readFile(folder + QStringLiteral("case.txt")));
    const QString catalogue = env.workDir() + QStringLiteral("daten/kat.db");
    createCatalogueFrom(catalogue, parseCatalogueText(readFile(folder + QStringLiteral("catalogue.tsv"))));
    const QString target = env.workDir() + QStringLiteral("ausgabe/");
    QDir().mkpath(target);
    // The file name from case.txt is used as given.
    const QString path = target + settings.value(QStringLiteral("file"));
    const ExportSections sections = sectionsFrom(settings.value(QStringLiteral("sections")));
    const QString kind = settings.value(QStringLiteral("export"));

    Table table;
    Query query;
    DataSet *data = &table;
    // A case with a "query" setting exports the result of that SQL over the "daten" folder instead
    // of the catalogue table.
    if (settings.contains(QStringLiteral("query"))) {
        query.setDatabaseName(env.workDir() + QStringLiteral("daten"));
        query.setSql(settings.value(QStringLiteral("query")));
        query.open();
        data = &query;
    } else {
        table.setTableName(catalogue);
        table.open();
    }
    ExportRows rows(*data);
    if (kind == u"text")
        exportText(rows, sections,
                   data == &query ? TextExportWriter::Source::Query : TextExportWriter::Source::Table, path);
    else if (kind == u"html")
        exportHtml(rows, sections, settings.value(QStringLiteral("split")) == u"1", path);
    else
        FAIL() << "unknown export " << kind.toStdString();

    const QString expectedFolder = folder + QStringLiteral("expected/");
    const QStringList expectedFiles = filesIn(expectedFolder);
    // A case folder without expected files would otherwise pass whatever the export wrote.
    ASSERT_FALSE(expectedFiles.isEmpty());
    // The exact list of files: none missing and none extra.
    EXPECT_EQ(filesIn(target), expectedFiles);
    for (const QString &name : expectedFiles) {
        // A missing file has already failed the list check above, so it is not compared again.
        if (!QFileInfo::exists(target + name))
            continue;
        const QByteArray expected = readFile(expectedFolder + name);
        const QByteArray actual = readFile(target + name);
        // On a mismatch, the file's name and the first line that differs are shown.
        EXPECT_TRUE(expected == actual) << name.toStdString() << ": " << firstDifference(expected, actual);
    }
}

// Each test is named after its case folder.
INSTANTIATE_TEST_SUITE_P(Cases, ExportCase, ::testing::ValuesIn(caseNames()),
                         [](const ::testing::TestParamInfo<std::string> &info) { return info.param; });

} // namespace
} // namespace kv::test
