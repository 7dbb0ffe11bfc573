// The dBase export of the catalogue, read back by an independent reader (Debian's python3-dbfread).
#include "tests/cataloguer/support/CatalogueFixture.h"

#include "cataloguer/export/DbaseExport.h"
#include "cataloguer/export/ExportRows.h"
#include "engine/Table.h"
#include "tests/cataloguer/support/SavingFixture.h"
#include "tests/support/NamedControls.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <gtest/gtest.h>

namespace kv::test {
namespace {

// Passed to Python with -c, with the .dbf path as its argument. Strict decoding makes any byte
// that is invalid in the header's code page fail the run. One JSON object is printed with the
// dBase version, the encoding, a [name, type, length] triple for each field, and each record's
// values.
const char *const readerScript = R"(
import json, sys
from dbfread import DBF
table = DBF(sys.argv[1], char_decode_errors='strict')
print(json.dumps({
    'version': table.header.dbversion,
    'encoding': table.encoding,
    'fields': [[f.name, f.type, f.length] for f in table.fields],
    'records': [list(record.values()) for record in table],
}))
)";

QJsonObject readBack(const QString &path)
{
    QProcess python;
    // /usr/bin/python3 is used where it exists; otherwise python3 is looked up on the PATH.
    python.start(QFileInfo::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3",
                 {"-c", readerScript, path});
    // Waits up to 50 seconds; a timeout is reported but the output is still read.
    EXPECT_TRUE(python.waitForFinished(50000)) << "python3 did not finish";
    const QByteArray errors = python.readAllStandardError();
    // On a failed run the test shows the reader's error output.
    EXPECT_EQ(python.exitCode(), 0) << "dbfread (Debian python3-dbfread) failed: " << errors.constData();
    // Output that is not a JSON object gives an empty object, so later checks fail with empty
    // values instead of crashing.
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// Turns each record into strings. QJsonValue::toString gives an empty string for any value that is
// not a string, such as null.
QList<QStringList> recordsOf(const QJsonObject &table)
{
    QList<QStringList> records;
    for (const QJsonValue &record : table.value("records").toArray()) {
        QStringList values;
        for (const QJsonValue &value : record.toArray())
            values.append(value.toString());
        records.append(values);
    }
    return records;
}

// The rows of a CSV file as LibreOffice writes them: comma-separated, quotes around values that need them,
// doubled quotes inside.
QList<QStringList> csvRows(const QString &text)
{
    QList<QStringList> rows;
    QStringList row;
    QString value;
    bool quoted = false;
    // A small state machine over the characters. Inside quotes, "" is one quote and a lone " ends
    // the quoted part. Outside them, a comma ends a value and a newline ends a row. For example "a
    // ""b""",c followed by a newline gives the row [a "b", c].
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Checking i + 1 first keeps a quote at the very end of the text from reading past it.
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"')
                value += text[++i];
            else if (c == u'"')
                quoted = false;
            else
                value += c;
        } else if (c == u'"') {
            // The quote itself is not part of the value.
            quoted = true;
        } else if (c == u',') {
            row.append(std::exchange(value, {}));
        } else if (c == u'\n') {
            row.append(std::exchange(value, {}));
            rows.append(std::exchange(row, {}));
        } else if (c != u'\r') {
            value += c;
        }
    }
    // Keeps a last row with no newline after it. A text ending in a newline has nothing pending
    // here, so no empty row is added.
    if (!value.isEmpty() || !row.isEmpty()) {
        row.append(value);
        rows.append(row);
    }
    return rows;
}

// Two records: one with every field filled (umlauts, a memo of two lines), one with a medium name longer
// than its column.
CatalogueText twoMedia()
{
    CatalogueText text;
    text.fields = {"Name",
                   "DatentraegerNr",
                   "Datentraeger_Anzahl",
                   "von",
                   "Datentraeger",
                   "Laufwerk",
                   "Label",
                   "Serien_Nr",
                   "Gesamte_Groesse",
                   "Freier_Speicher",
                   "Status",
                   "Datum_Uhrzeit",
                   "Kategorie",
                   "Memo"};
    // "Iomega Ditto" in the second record is 12 characters, two more than the 10 of the Medium
    // column, so it is exported as "Iomega Dit". The other fields of that record are empty.
    text.records = {{"Übersetzer", "12", "2", "5", "Diskette", "A", "DISK_1", "1A2B3C4D", "1457664", "0",
                     "Original", "24.12.1999 18:30:00", "Büro", "Erste Zeile\nzweite Zeile"},
                    {"Backup", "", "", "", "Iomega Ditto", "", "", "", "", "", "", "", "", ""}};
    return text;
}

// The first record as exported, in the dBase column order rather than the catalogue's. "von" (5)
// comes before "Anzahl" (2), and the serial number before the drive.
const QStringList firstExported = {"Übersetzer",
                                   "Diskette",
                                   "12",
                                   "5",
                                   "2",
                                   "1A2B3C4D",
                                   "A",
                                   "DISK_1",
                                   "1457664",
                                   "0",
                                   "24.12.1999 18:30:00",
                                   "Original",
                                   "Büro",
                                   "Erste Zeile\nzweite Zeile"};

// Each test creates its main window itself through openWith, with the catalogue it needs.
class DbaseExport : public SavingFixture {
protected:
    void openWith(const CatalogueText &text)
    {
        createWindow();
        // The catalogue lives in the work folder's "daten" subfolder.
        catalogue = env.workDir() + QStringLiteral("daten/kat.db");
        createCatalogueFrom(catalogue, text);
        window->KV32.setTableName(catalogue);
        window->KV32.open();
        // Marks the catalogue open in the window's state before AktiviereControls, so the controls
        // are updated for an open catalogue.
        window->state().setCatalogueOpen(true);
        window->AktiviereControls();
    }
    // Runs the menu command with the name typed into the save dialog; returns the file written.
    QString exportAs(const QString &name)
    {
        // Scripts the next save dialog to return this name in the work folder.
        dialogs.answerFileDialog({{name}, env.workDir()});
        EXPECT_TRUE(triggerNamed(window.get(), QStringLiteral("dBaseItem")));
        // The path as typed. When the export adds an extension, as with "kat" becoming "kat.DBF",
        // the caller must add it.
        return env.workDir() + name;
    }

    QString catalogue;
};

TEST_F(DbaseExport, AnEmptyCatalogueGivesTheFourteenColumnsAndNoRows)
{
    // A catalogue with only a Name field and no records.
    openWith({{QStringLiteral("Name")}, {}});
    const QJsonObject table = readBack(exportAs(QStringLiteral("leer.dbf")));
    // Version 3 and code page 850 are read back from the file's header.
    EXPECT_EQ(table.value("version").toInt(), 3);
    EXPECT_EQ(table.value("encoding").toString(), QStringLiteral("cp850"));
    // All fourteen columns are character fields. Name, Status, Kategorie and Memo are 254 wide,
    // and Medium is 10.
    const QJsonArray expected = QJsonDocument::fromJson(R"([["Name","C",254],["Medium","C",10],
        ["MediumNr","C",5],["von","C",5],["Anzahl","C",5],["SerienNr","C",8],["Laufwerk","C",1],["Label","C",11],
        ["Groesse","C",15],["Speicher","C",15],["DatumZeit","C",25],["Status","C",254],["Kategorie","C",254],
        ["Memo","C",254]])")
                                    .array();
    EXPECT_EQ(table.value("fields").toArray(), expected);
    EXPECT_TRUE(recordsOf(table).isEmpty());
}

// Numbers as their digits, texts in code page 850, the memo as its text, the picture left out; a value
// longer than its column is cut to fit and the user is told how many were.
TEST_F(DbaseExport, ValuesComeOverInTheCataloguesCurrentOrder)
{
    openWith(twoMedia());
    Table index;
    // The index can only be added while the window's table is closed, so it is closed first and
    // reopened afterwards.
    window->KV32.close();
    index.setTableName(catalogue);
    index.addIndex(QStringLiteral("DatentraegerIndex"), QStringLiteral("Datentraeger;Name"));
    window->KV32.open();
    // The export must follow this index rather than name order, and must leave it set.
    window->KV32.setIndexName(QStringLiteral("DatentraegerIndex"));
    // Moving to the last record gives a position that the export must restore afterwards.
    window->KV32.last();

    // Only "Iomega Ditto" is too long, hence "1 zu lange Werte".
    dialogs.expectExactBox(
        MessageBoxKind::Notice,
        QStringLiteral("Die dBase-Datei wurde geschrieben; 1 zu lange Werte wurden auf die Breite "
                       "ihrer Spalte gekürzt."),
        MessageBoxButton::Ok);
    const QString path = exportAs(QStringLiteral("kat"));
    // The export added ".DBF" to the name "kat".
    const QList<QStringList> records = recordsOf(readBack(path + QStringLiteral(".DBF")));
    ASSERT_EQ(records.size(), 2);
    // Datentraeger order: "Diskette" before "Iomega Ditto".
    EXPECT_EQ(records[0], firstExported);
    EXPECT_EQ(records[1],
              QStringList({"Backup", "Iomega Dit", "", "", "", "", "", "", "", "", "", "", "", ""}));
    // The catalogue keeps its order and place.
    EXPECT_EQ(window->KV32.indexName(), QStringLiteral("DatentraegerIndex"));
    // Under the Datentraeger index "Backup" ("Iomega Ditto") is the last record, so the cursor is
    // back where it was put.
    EXPECT_EQ(window->KV32.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("Backup"));
    // The catalogue must not be left marked busy after the export.
    EXPECT_FALSE(window->state().CatalogueBusy());
}

// The file as an office suite reads it (LibreOffice, where installed: Debian's libreoffice-calc-nogui
// and libreoffice-base-drivers): the column names, the code page from the header, every value.
TEST_F(DbaseExport, LibreOfficeReadsTheFileAsWritten)
{
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    // Without a soffice executable on the PATH the test is skipped, not failed.
    if (office.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    // Registered before the export; unlike the exact box of the previous test, it matches on the
    // quoted part of the notice.
    dialogs.expectBox(MessageBoxKind::Notice, QStringLiteral("1 zu lange Werte"), MessageBoxButton::Ok);
    openWith(twoMedia());
    // No index is set here, so the export comes in name order.
    const QString path = exportAs(QStringLiteral("kat.dbf"));

    QProcess convert;
    convert.start(office,
                  {"--headless", "--norestore",
                   "-env:UserInstallation=" + QUrl::fromLocalFile(env.workDir() + "office").toString(),
                   "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76", "--outdir",
                   env.workDir() + "csv", path});
    // Allows up to two minutes, since the first start of the office suite can be slow.
    ASSERT_TRUE(convert.waitForFinished(120000)) << "LibreOffice did not finish";
    QFile csv(env.workDir() + QStringLiteral("csv/kat.csv"));
    // If no CSV was written, the office suite's error output is shown.
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly)) << convert.readAllStandardError().constData();
    const QList<QStringList> rows = csvRows(QString::fromUtf8(csv.readAll()));
    // One header row describing the columns, then the two records.
    ASSERT_EQ(rows.size(), 3);
    // The header row describes each column as name, type and width, e.g. "Name,C,254".
    EXPECT_EQ(rows[0].first(), QStringLiteral("Name,C,254"));
    EXPECT_EQ(rows[0].last(), QStringLiteral("Memo,C,254"));
    // Name order: "Backup" before "Übersetzer"; empty values as empty cells.
    EXPECT_EQ(rows[1], QStringList({"Backup", "Iomega Dit", "", "", "", "", "", "", "", "", "", "", "", ""}));
    EXPECT_EQ(rows[2], firstExported);
}

} // namespace
} // namespace kv::test
