/*
 * Builds table files as earlier versions wrote them, adds the programs' secondary indexes, and
 * checks a file both through the sqlite3 shell and through the engine. Each engine order is
 * checked twice, by walking the index through a read-only Table and by reading it in ranges. Both
 * are compared with a SELECT ordered through the same collations, ties broken by rowid. Read-only
 * connections use Immutable mode where tableFiles reports immutable access for the path.
 */
#include "TableFileChecks.h"

#include "EngineFixtures.h"

#include "engine/SqliteConnection.h"
#include "engine/Table.h"
#include "engine/TableFile.h"
#include "engine/TableSchema.h"
#include "tests/support/SqliteShell.h"

#include <gtest/gtest.h>

namespace kv::test {

// A failed run records a non-fatal failure naming the statement and the shell's error, yet the
// output is still returned, so the caller's comparison runs and the test goes on.
QString shellMust(const QString &path, const QString &sql)
{
    const ShellRun run = runSqliteShell(path, sql);
    EXPECT_TRUE(run.ok) << sql.toStdString() << ": " << run.error.toStdString();
    return run.output;
}

// integrity_check prints exactly "ok" only when it finds no problem. The count is compared as text
// because the shell's output is text.
void expectShellChecksAndCounts(const QString &path, int count)
{
    EXPECT_EQ(shellMust(path, QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
    EXPECT_EQ(shellMust(path, QStringLiteral("SELECT count(*) FROM records;")), QString::number(count));
}

namespace {

// How a connection only reads a file, also on media that cannot be written.
SqliteConnection::Mode readingMode(const QString &path)
{
    return tableFiles::accessFor(path) == tableFiles::Access::Immutable ? SqliteConnection::Mode::Immutable
                                                                        : SqliteConnection::Mode::ReadOnly;
}

} // namespace

QStringList collatedOrder(const QString &path, const QString &field, const QString &order)
{
    SqliteConnection db(path, readingMode(path));
    // Appending rowid to the order makes the expected list fully determined even where collated
    // values are equal.
    SqliteStatement all(db, QStringLiteral("SELECT %1 FROM records ORDER BY %2, rowid").arg(field, order));
    QStringList values;
    while (all.step())
        values.append(all.column(0).toString());
    return values;
}

QStringList inIndexOrder(const QString &path, const QString &index, const QString &field)
{
    Table table;
    table.setTableName(path);
    table.setReadOnly(true);
    table.setIndexName(index);
    table.open();
    return namesInOrder(table, field);
}

// Each entry pairs an index name with the ORDER BY that defines it. LabelIndex sorts through
// KVNOCASE, matching the entry in catalogueIndexes whose last flag is set.
const QList<IndexOrder> catalogueOrders = {
    {"", "Name COLLATE KVSORT"},
    {"KategorieIndex", "Kategorie COLLATE KVSORT, Name COLLATE KVSORT"},
    {"DatentraegerNrIndex", "DatentraegerNr, Name COLLATE KVSORT"},
    {"LabelIndex", "Label COLLATE KVNOCASE, Name COLLATE KVNOCASE"},
};

// Every order uses all six fields of the primary key, only rearranged, so two records tie only
// when all six values are equal.
const QList<IndexOrder> fileListOrders = {
    {"", "Verzeichnis COLLATE KVSORT, Dateiname COLLATE KVSORT, Erweiterung COLLATE KVSORT, Groesse, Label "
         "COLLATE KVSORT, VolID COLLATE KVSORT"},
    {"DateinameIndex", "Dateiname COLLATE KVSORT, Verzeichnis COLLATE KVSORT, Erweiterung COLLATE KVSORT, "
                       "Groesse, Label COLLATE KVSORT, VolID COLLATE KVSORT"},
    {"GroesseIndex", "Groesse, Dateiname COLLATE KVSORT, Verzeichnis COLLATE KVSORT, Erweiterung COLLATE "
                     "KVSORT, Label COLLATE KVSORT, VolID COLLATE KVSORT"},
};

namespace {

// The grid's reading: ranges of records from places in the order, the far end first, before the places
// in front of them were read.
void expectRanges(const QString &path, const QString &index, const QString &field,
                  const QStringList &expected)
{
    Table table;
    table.setTableName(path);
    table.setReadOnly(true);
    table.setIndexName(index);
    table.open();
    int column = 0;
    // Finds the field's position among the table's fields. The assertion ends this function when
    // the field is not there.
    while (column < table.fieldCount() && table.fields()[size_t(column)]->fieldName() != field)
        ++column;
    ASSERT_LT(column, table.fieldCount());
    const int count = int(expected.size());
    constexpr int width = 4;
    // The starts are read far end first. With 40 expected values they are 36, 20, 1 and 0, so each
    // later range lies before the ones already read.
    for (const int first : {count - width, count / 2, 1, 0}) {
        SCOPED_TRACE(first);
        QStringList read;
        for (const QVariantList &values : table.recordsAt(first, width))
            read.append(values.value(column).toString());
        // mid yields fewer than four values where the range reaches past the end.
        EXPECT_EQ(read, expected.mid(first, width));
    }
}

} // namespace

void expectOrders(const QString &path, const QList<IndexOrder> &orders, const QString &field)
{
    for (const IndexOrder &order : orders) {
        SCOPED_TRACE(order.index);
        const QString index = QString::fromLatin1(order.index);
        const QStringList expected = collatedOrder(path, field, QString::fromLatin1(order.sql));
        EXPECT_EQ(inIndexOrder(path, index, field), expected);
        expectRanges(path, index, field, expected);
    }
}

// The first entry, with an empty name, is the primary index; addCatalogueIndexes skips it with
// mid(1).
QList<IndexDef> catalogueIndexes()
{
    return {
        {QString(), {QStringLiteral("Name")}, true, true, false},
        {QStringLiteral("KategorieIndex"),
         {QStringLiteral("Kategorie"), QStringLiteral("Name")},
         false,
         false,
         false},
        {QStringLiteral("DatentraegerNrIndex"),
         {QStringLiteral("DatentraegerNr"), QStringLiteral("Name")},
         false,
         false,
         false},
        {QStringLiteral("LabelIndex"), {QStringLiteral("Label"), QStringLiteral("Name")}, false, false, true},
    };
}

void addCatalogueIndexes(const QString &path)
{
    // The file is opened exclusively only to add the indexes; the records are not touched.
    Table exclusive;
    exclusive.setTableName(path);
    exclusive.setExclusive(true);
    for (const IndexDef &index : catalogueIndexes().mid(1))
        exclusive.addIndex(index);
}

void addFileListIndexes(const QString &path)
{
    Table exclusive;
    exclusive.setTableName(path);
    exclusive.setExclusive(true);
    exclusive.addIndex(QStringLiteral("DateinameIndex"),
                       QStringLiteral("Dateiname;Verzeichnis;Erweiterung;Groesse;Label;VolID"));
    exclusive.addIndex(QStringLiteral("GroesseIndex"),
                       QStringLiteral("Groesse;Dateiname;Verzeichnis;Erweiterung;Label;VolID"));
}

// Fields other than these four keep whatever append gave them.
void appendNamed(Table &table, const QString &name, int medium, const QString &category, const QString &label)
{
    table.append();
    table.fieldByName(QStringLiteral("Name")).setAsString(name);
    table.fieldByName(QStringLiteral("DatentraegerNr")).setAsInteger(medium);
    table.fieldByName(QStringLiteral("Kategorie")).setAsString(category);
    table.fieldByName(QStringLiteral("Label")).setAsString(label);
    table.post();
}

namespace {

// Pairs differ only by case, an umlaut or ß written out, so the collations have near-equal values
// to order; i % 8 picks among these eight.
const char *const stems[] = {"Äpfel", "apfel", "Straße", "STRASSE", "Öl", "ol", "Zebra", "über"};

// A table file with the fields, made by SQL as earlier versions wrote it: indexes and records.
void makeOldTable(const QString &path, const QList<FieldDef> &fields, const QString &indexes,
                  const QString &insert, int records, const std::function<QVariantList(int)> &valuesOf)
{
    SqliteConnection db(path, SqliteConnection::Mode::Create);
    // The page size is set before the first table is written, because an existing database keeps
    // the page size it was made with.
    db.exec(QStringLiteral("PRAGMA page_size=16384; PRAGMA journal_mode=WAL"));
    QStringList columns;
    for (const FieldDef &def : fields)
        columns.append(QStringLiteral("\"%1\" %2").arg(def.name, tableSchema::declType(def)));
    db.exec(QStringLiteral("CREATE TABLE \"records\" (%1)").arg(columns.join(QStringLiteral(", "))));
    // The indexes come before the records, so every insert goes through them, and BEGIN puts all
    // inserts into one transaction.
    db.exec(indexes + QStringLiteral("; BEGIN"));
    SqliteStatement statement(db, insert);
    for (int i = 0; i < records; ++i) {
        // The one prepared insert is reset before each new set of values is bound.
        statement.reset();
        statement.bindAll(valuesOf(i));
        statement.step();
    }
    // TRUNCATE moves the WAL's contents into the main file and empties the WAL, so the file alone
    // holds all records.
    db.exec(QStringLiteral("COMMIT; PRAGMA wal_checkpoint(TRUNCATE)"));
}

} // namespace

void makeOldCatalogue(const QString &path, int records)
{
    // The second unique index covers only rows whose Name is null, so at most one such row can
    // exist.
    makeOldTable(
        path, catalogueFields(),
        QStringLiteral(
            "CREATE UNIQUE INDEX \"kv_primary\" ON \"records\" (\"Name\" COLLATE KVSORT);"
            "CREATE UNIQUE INDEX \"kv_blank_kv_primary\" ON \"records\" (ifnull(\"Name\", '')) WHERE "
            "\"Name\" IS NULL;"
            "CREATE INDEX \"KategorieIndex\" ON \"records\" (\"Kategorie\" COLLATE KVSORT, \"Name\" "
            "COLLATE KVSORT);"
            "CREATE INDEX \"DatentraegerNrIndex\" ON \"records\" (\"DatentraegerNr\", \"Name\" COLLATE "
            "KVSORT);"
            "CREATE INDEX \"LabelIndex\" ON \"records\" (\"Label\" COLLATE KVNOCASE, \"Name\" COLLATE "
            "KVNOCASE)"),
        QStringLiteral("INSERT INTO records (Name, DatentraegerNr, Kategorie, Label) VALUES (?, ?, ?, ?)"),
        records, [](int i) {
            // For i = 10: Name "Straße 10", DatentraegerNr 3, Kategorie "apfel" and Label "STR",
            // the first three letters of "STRASSE". The number suffix keeps each name unique.
            return QVariantList{QStringLiteral("%1 %2").arg(QString::fromUtf8(stems[i % 8])).arg(i), i % 7,
                                QString::fromUtf8(stems[(i / 8) % 8]),
                                QString::fromUtf8(stems[(i / 3) % 8]).left(3)};
        });
}

void makeOldFileList(const QString &path, int records)
{
    const QString key =
        QStringLiteral("\"Verzeichnis\" COLLATE KVSORT, \"Dateiname\" COLLATE KVSORT, "
                       "\"Erweiterung\" COLLATE KVSORT, \"Groesse\", \"Label\" COLLATE KVSORT, "
                       "\"VolID\" COLLATE KVSORT");
    const QString byName =
        QStringLiteral("\"Dateiname\" COLLATE KVSORT, \"Verzeichnis\" COLLATE KVSORT, "
                       "\"Erweiterung\" COLLATE KVSORT, \"Groesse\", \"Label\" COLLATE KVSORT, "
                       "\"VolID\" COLLATE KVSORT");
    const QString bySize =
        QStringLiteral("\"Groesse\", \"Dateiname\" COLLATE KVSORT, \"Verzeichnis\" COLLATE "
                       "KVSORT, \"Erweiterung\" COLLATE KVSORT, \"Label\" COLLATE KVSORT, "
                       "\"VolID\" COLLATE KVSORT");
    // The folders differ only by ü against ue and by case, except the last.
    static const char *const folders[] = {"C:\\Bücher\\", "C:\\Buecher\\", "c:\\BÜCHER\\", "D:\\Spiele\\"};
    static const char *const extensions[] = {"txt", "TXT", "doc", "exe"};
    makeOldTable(
        path, fileListFields(),
        QStringLiteral("CREATE UNIQUE INDEX \"kv_primary\" ON \"records\" (%1);"
                       "CREATE INDEX \"DateinameIndex\" ON \"records\" (%2);"
                       "CREATE INDEX \"GroesseIndex\" ON \"records\" (%3)")
            .arg(key, byName, bySize),
        QStringLiteral("INSERT INTO records (Verzeichnis, Dateiname, Erweiterung, Groesse, Label, VolID) "
                       "VALUES (?, ?, ?, ?, ?, ?)"),
        records, [](int i) {
            // For i = 7: folder "D:\Spiele\", name "apfel1.TXT", extension "TXT", size 4 and label
            // "CD1".
            const QString extension = QString::fromLatin1(extensions[(i / 5) % 4]);
            return QVariantList{QString::fromUtf8(folders[i % 4]),
                                QStringLiteral("%1%2.%3")
                                    .arg(QString::fromUtf8(stems[(i / 4) % 8]))
                                    .arg(i % 3)
                                    .arg(extension),
                                extension,
                                (i * 7) % 5,
                                i % 2 ? QStringLiteral("CD1") : QStringLiteral("cd1"),
                                QStringLiteral("1A2B3C4D")};
        });
}

bool sortsThroughCollations(const QString &path)
{
    SqliteConnection db(path, readingMode(path));
    // SQLite's LIKE ignores ASCII case, and the pattern matches the schema SQL of any table or
    // index naming a KV collation.
    return db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE sql LIKE '%COLLATE KV%'")) > 0;
}

} // namespace kv::test
