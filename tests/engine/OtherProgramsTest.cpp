// Table files are ordinary SQLite files for every SQLite program: the sqlite3 shell, with nothing of the
// engine loaded, counts, checks, sorts and changes catalogues and file lists, before and after the engine
// used them; the engine then shows what the shell changed in its place in every order, and keys stay
// unique whoever writes them.
#include "EngineFixtures.h"
#include "FileWatch.h"
#include "TableFileChecks.h"

#include "engine/BatchMove.h"
#include "engine/DataSetModel.h"
#include "engine/DataSource.h"
#include "engine/EngineError.h"
#include "engine/Table.h"
#include "engine/TableAppender.h"
#include "tests/support/SqliteShell.h"
#include "tests/support/TempEnvironment.h"

#include <QAbstractItemModelTester>
#include <QFileInfo>

#include <functional>

namespace kv::test {
namespace {

class OtherProgramsTest : public IsolatedTest {
protected:
    QString catalogue = env.workDir() + QStringLiteral("Medien.db");

    void makeCatalogue()
    {
        createTable(catalogue, catalogueFields(), QStringLiteral("Name"));
        addCatalogueIndexes(catalogue);
        Table table;
        table.setTableName(catalogue);
        table.open();
        appendNamed(table, QStringLiteral("Doom"), 3, QStringLiteral("Spiele"), QStringLiteral("CD1"));
        appendNamed(table, QStringLiteral("anno"), 1, QStringLiteral("spiele"), QStringLiteral("cd1"));
        appendNamed(table, QStringLiteral("Äpfel"), 2, QStringLiteral("Büro"), QStringLiteral("ÖL"));
        appendNamed(table, QStringLiteral("Zebra"), 2, QStringLiteral("büro"), QStringLiteral("öl"));
        appendNamed(table, QStringLiteral("Straße"), 1, QStringLiteral("Buro"), QStringLiteral("Ol"));
    }
};

// The shell counts, checks, sorts and changes a catalogue; the engine shows the changes in every order,
// and the shell checks the file again after the engine used it.
TEST_F(OtherProgramsTest, ShellUsesACatalogueAndTheEngineShowsItsChanges)
{
    makeCatalogue();
    expectShellChecksAndCounts(catalogue, 5);
    EXPECT_EQ(shellMust(catalogue, QStringLiteral("SELECT Name FROM records ORDER BY Name LIMIT 1;")),
              QStringLiteral("Doom"));
    shellMust(catalogue,
              QStringLiteral("INSERT INTO records (Name, Kategorie, DatentraegerNr, Label) VALUES "
                             "('ärger', 'Spiele', 2, 'CD2'), ('Apfel', 'BÜRO', 3, 'oel'), "
                             "('Strasse', 'Ämter', 1, 'Öl'), ('STRASSE', NULL, NULL, NULL);"
                             "UPDATE records SET Name = 'Zoo', Kategorie = 'Übrig' WHERE Name = 'Zebra';"
                             "UPDATE records SET Kategorie = 'Ärger' WHERE Name = 'Doom';"
                             "DELETE FROM records WHERE Name = 'anno';"));
    expectShellChecksAndCounts(catalogue, 8);
    {
        Table table;
        table.setTableName(catalogue);
        table.open(); // writes the sort texts the shell left to it
        table.findNearest({QStringLiteral("äp")});
        EXPECT_EQ(table.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("Apfel"));
        EXPECT_EQ(table.recNo(), 1);
        table.findNearest({QStringLiteral("ZO")});
        EXPECT_EQ(table.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("Zoo"));
        EXPECT_TRUE(table.findKey({QStringLiteral("Straße")}));
        EXPECT_FALSE(table.findKey({QStringLiteral("strasse")}));
        appendNamed(table, QStringLiteral("Über"), 4, QStringLiteral("Spiele"), QStringLiteral("CD3"));
    }
    expectOrders(catalogue, catalogueOrders, QStringLiteral("Name"));
    expectShellChecksAndCounts(catalogue, 9);
    EXPECT_EQ(shellMust(catalogue, QStringLiteral("SELECT count(*) FROM kv_marked;")), QStringLiteral("0"));
    // The shell sorts as the engine does by the sort column and the field.
    EXPECT_EQ(
        shellMust(catalogue, QStringLiteral("SELECT Name FROM records ORDER BY ifnull(kv_sort_Name, Name) "
                                            "COLLATE NOCASE, Name;"))
            .split(u'\n'),
        inIndexOrder(catalogue, QString(), QStringLiteral("Name")));
}

// Rows the shell writes while the engine has the file open take their places at the next refresh.
TEST_F(OtherProgramsTest, ShellChangesWhileOpenTakeTheirPlacesAtARefresh)
{
    makeCatalogue();
    Table table;
    table.setTableName(catalogue);
    table.setIndexName(QStringLiteral("KategorieIndex"));
    table.open();
    ASSERT_EQ(table.recordCount(), 5);
    shellMust(catalogue, QStringLiteral("INSERT INTO records (Name, Kategorie) VALUES ('Öde', 'Büro'), "
                                        "('Oase', 'BURO');"
                                        "UPDATE records SET Kategorie = 'Älter' WHERE Name = 'Doom';"));
    table.refresh();
    EXPECT_EQ(namesInOrder(table),
              collatedOrder(catalogue, QStringLiteral("Name"),
                            QStringLiteral("Kategorie COLLATE KVSORT, Name COLLATE KVSORT")));
    table.close();
    expectOrders(catalogue, catalogueOrders, QStringLiteral("Name"));
}

// Whatever the shell writes into the sort columns, or leaves in them, the triggers keep its row in its
// place: a rename takes the old name's sort text away, a sort text that comes with plain text goes, and a
// record written with its own key again is no duplicate of itself.
TEST_F(OtherProgramsTest, TheTriggersKeepEveryRowTheShellWritesInItsPlace)
{
    makeCatalogue();
    shellMust(catalogue,
              QStringLiteral("UPDATE records SET Name = 'Anker' WHERE Name = 'Straße';"
                             "INSERT INTO records (Name, kv_sort_Name) VALUES ('Birne', 'zzz');"
                             "UPDATE records SET Name = 'Äpfel', Kategorie = 'Obst' WHERE Name = 'Äpfel';"));
    expectShellChecksAndCounts(catalogue, 6);
    expectOrders(catalogue, catalogueOrders, QStringLiteral("Name"));
    Table table;
    table.setTableName(catalogue);
    table.open();
    const struct {
        const char *index, *typed, *lands;
    } nearest[] = {{"", "an", "Anker"}, {"", "bi", "Birne"}, {"KategorieIndex", "ob", "Äpfel"}};
    for (const auto &n : nearest) {
        SCOPED_TRACE(n.typed);
        table.setIndexName(QString::fromLatin1(n.index));
        table.findNearest({QString::fromUtf8(n.typed)});
        EXPECT_EQ(table.fieldByName(QStringLiteral("Name")).asString(), QString::fromUtf8(n.lands));
        table.setIndexName(QString());
        EXPECT_TRUE(table.findKey({QString::fromUtf8(n.lands)}));
    }
}

// A key is unique for every program: the shell's duplicate is refused whether its texts are ASCII or not,
// and "OR IGNORE" skips an ASCII one as SQLite does.
TEST_F(OtherProgramsTest, KeysStayUniqueForTheShell)
{
    makeCatalogue();
    const QString list = env.workDir() + QStringLiteral("KV32LIST.DB");
    createTable(list, fileListFields(), fileListPrimaryFields());
    {
        Table files;
        files.setTableName(list);
        files.open();
        TableAppender appender(files, fileListPrimaryFields().split(u';'));
        const struct {
            const char *folder, *name, *extension;
            int size;
        } rows[] = {{"C:\\Bücher\\", "Straße.txt", "txt", 10}, {"C:\\Spiele\\", "Doom.exe", "exe", 20}};
        for (const auto &row : rows) {
            appender.setText(0, QString::fromUtf8(row.folder));
            appender.setText(1, QString::fromUtf8(row.name));
            appender.setText(2, QString::fromUtf8(row.extension));
            appender.setInteger(3, row.size);
            appender.setText(4, QStringLiteral("CD1"));
            appender.setText(5, QStringLiteral("1A2B3C4D"));
            appender.append();
        }
        appender.finish();
    }
    const struct {
        const char *name;
        QString path;
        QString sql;
    } refused[] = {
        {"ascii name", catalogue, QStringLiteral("INSERT INTO records (Name) VALUES ('Doom');")},
        {"umlaut name", catalogue, QStringLiteral("INSERT INTO records (Name) VALUES ('Äpfel');")},
        {"renamed onto ascii", catalogue,
         QStringLiteral("UPDATE records SET Name = 'Doom' WHERE Name = 'anno';")},
        {"renamed onto umlaut", catalogue,
         QStringLiteral("UPDATE records SET Name = 'Äpfel' WHERE Name = 'Zebra';")},
        {"second of two new", catalogue,
         QStringLiteral(
             "INSERT INTO records (Name) VALUES ('Größe'); INSERT INTO records (Name) VALUES ('Größe');")},
        {"ascii file", list,
         QStringLiteral(
             "INSERT INTO records (Verzeichnis, Dateiname, Erweiterung, Groesse, Label, VolID) VALUES "
             "('C:\\Spiele\\', 'Doom.exe', 'exe', 20, 'CD1', '1A2B3C4D');")},
        {"umlaut file", list,
         QStringLiteral(
             "INSERT INTO records (Verzeichnis, Dateiname, Erweiterung, Groesse, Label, VolID) VALUES "
             "('C:\\Bücher\\', 'Straße.txt', 'txt', 10, 'CD1', '1A2B3C4D');")},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.name);
        const ShellRun run = runSqliteShell(c.path, c.sql);
        EXPECT_FALSE(run.ok);
        EXPECT_TRUE(run.error.contains(QStringLiteral("UNIQUE constraint failed")))
            << run.error.toStdString();
    }
    expectShellChecksAndCounts(catalogue, 6); // "Größe" once
    expectShellChecksAndCounts(list, 2);
    shellMust(catalogue, QStringLiteral("INSERT OR IGNORE INTO records (Name) VALUES ('Doom');"));
    expectShellChecksAndCounts(catalogue, 6);
    // Different spellings are different keys.
    shellMust(catalogue, QStringLiteral("INSERT INTO records (Name) VALUES ('DOOM'), ('äpfel');"));
    expectShellChecksAndCounts(catalogue, 8);
    Table table;
    table.setTableName(catalogue);
    table.open();
    table.close();
    expectOrders(catalogue, catalogueOrders, QStringLiteral("Name"));
}

// A key stays unique whoever wrote the first record: the shell's record with letters beyond ASCII, written
// while the engine has the catalogue open and not yet given its sort text, takes its key from every way
// the engine writes, as one of the engine's own would; afterwards it stands in its place.
TEST_F(OtherProgramsTest, KeysStayUniqueForTheEngineWhoeverWroteTheFirstRecord)
{
    const QString taken =
        QStringLiteral("Schlüsselverletzung: Einen Datensatz mit Programmname „Übel“ gibt es "
                       "bereits.");
    const QString source = env.workDir() + QStringLiteral("Quelle.db");
    const struct {
        const char *name;
        std::function<void(Table &)> write;
    } writes[] = {
        {"post", [](Table &table) { appendNamed(table, QStringLiteral("Übel"), 9, {}, {}); }},
        {"rename",
         [](Table &table) {
             ASSERT_TRUE(table.findKey({QStringLiteral("Zebra")}));
             table.edit();
             table.fieldByName(QStringLiteral("Name")).setAsString(QStringLiteral("Übel"));
             table.post();
         }},
        {"post in a batch",
         [](Table &table) {
             table.beginBatch();
             appendNamed(table, QStringLiteral("Übel"), 9, {}, {});
         }},
        {"appender",
         [](Table &table) {
             TableAppender appender(table, {QStringLiteral("Name")});
             appender.setText(0, QStringLiteral("Übel"));
             EXPECT_FALSE(appender.appendIfAbsent());
             appender.finish();
         }},
        {"appender looking up more fields",
         [](Table &table) {
             TableAppender appender(table, {QStringLiteral("Name"), QStringLiteral("Kategorie")},
                                    TableAppender::Failures::DropRecord);
             appender.setText(0, QStringLiteral("Übel"));
             appender.setText(1, QStringLiteral("x"));
             EXPECT_FALSE(appender.appendIfAbsent());
             EXPECT_EQ(appender.droppedCount(), 0);
             appender.finish();
         }},
        {"batch move",
         [&](Table &table) {
             createTable(source, catalogueFields(), QStringLiteral("Name"));
             Table from;
             from.setTableName(source);
             from.open();
             appendNamed(from, QStringLiteral("Übel"), 9, QStringLiteral("Neu"), {});
             BatchMove move;
             move.setSource(&from);
             move.setDestination(&table);
             move.setMode(BatchMove::Mode::AppendUpdate);
             move.execute();
         }},
    };
    for (const auto &w : writes) {
        SCOPED_TRACE(w.name);
        makeCatalogue();
        {
            Table table;
            table.setTableName(catalogue);
            table.setFieldDefs(catalogueFields()); // the labels the message names
            table.open();
            shellMust(catalogue,
                      QStringLiteral("INSERT INTO records (Name, Kategorie) VALUES ('Übel', 'x');"));
            try {
                w.write(table);
            } catch (const KeyViolation &violation) {
                EXPECT_EQ(violation.message(), taken);
                table.cancel();
            }
            if (table.inBatch())
                table.endBatch();
        }
        EXPECT_EQ(shellMust(catalogue, QStringLiteral("SELECT count(*) FROM records WHERE Name = 'Übel';")),
                  QStringLiteral("1"));
        expectShellChecksAndCounts(catalogue, 6);
        EXPECT_EQ(shellMust(catalogue, QStringLiteral("SELECT count(*) FROM kv_marked;")),
                  QStringLiteral("0"));
        expectOrders(catalogue, catalogueOrders, QStringLiteral("Name"));
    }
}

// The shell's row gets its sort text when the engine writes next, and so moves: after a post and after a
// rename, the position, the next and the previous record and a bound model follow the index.
TEST_F(OtherProgramsTest, PlacesFollowTheIndexOnceTheShellsRowsGetTheirSortTexts)
{
    const struct {
        const char *name;
        std::function<void(Table &)> write;
    } writes[] = {
        {"post", [](Table &table) { appendNamed(table, QStringLiteral("Ofen"), 9, {}, {}); }},
        {"rename",
         [](Table &table) {
             ASSERT_TRUE(table.findKey({QStringLiteral("Zebra")}));
             table.edit();
             table.fieldByName(QStringLiteral("Name")).setAsString(QStringLiteral("Ofen"));
             table.post();
         }},
    };
    for (const auto &w : writes) {
        SCOPED_TRACE(w.name);
        makeCatalogue();
        Table table;
        table.setTableName(catalogue);
        table.open();
        DataSource source(&table);
        DataSetModel model;
        model.setDataSource(&source);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        namesInOrder(table); // every place read
        table.last();
        shellMust(catalogue,
                  QStringLiteral("INSERT INTO records (Name, Kategorie) VALUES ('Öde', 'Übrig');"));
        w.write(table);
        const QStringList expected = collatedOrder(catalogue, QStringLiteral("Name"), "Name COLLATE KVSORT");
        const auto name = [&] { return table.fieldByName(QStringLiteral("Name")).asString(); };
        const qsizetype at = expected.indexOf(QStringLiteral("Ofen"));
        ASSERT_GT(at, 0);
        ASSERT_LT(at, expected.size() - 1);
        EXPECT_EQ(name(), QStringLiteral("Ofen"));
        EXPECT_EQ(table.recNo(), at + 1);
        table.next();
        EXPECT_EQ(name(), expected[at + 1]);
        table.moveBy(-2);
        EXPECT_EQ(name(), expected[at - 1]);
        QStringList shown;
        for (int row = 0; row < model.rowCount(); ++row)
            shown.append(model.index(row, 0).data().toString());
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(namesInOrder(table), expected);
    }
}

// A post waits for another program's write: its transaction takes the file from its start, so it waits
// until the other program commits, and then writes.
TEST_F(OtherProgramsTest, APostWaitsForAnotherProgramsWriteAndSucceeds)
{
    makeCatalogue();
    FileWatch watch;
    Table table;
    table.setTableName(catalogue);
    table.open();
    OtherConnection other(catalogue);
    ASSERT_EQ(other.run(QStringLiteral("BEGIN IMMEDIATE; INSERT INTO records (Name) VALUES ('Fremd');")),
              QString());
    watch.onceRefused([&] { EXPECT_EQ(other.run(QStringLiteral("COMMIT;")), QString()); });
    EXPECT_NO_THROW(appendNamed(table, QStringLiteral("Neu"), 9, {}, {}));
    table.close();
    EXPECT_EQ(
        shellMust(catalogue, QStringLiteral("SELECT Name FROM records WHERE rowid > 5 ORDER BY rowid;")),
        QStringLiteral("Fremd\nNeu"));
}

// Another program takes the file the moment a group of a batch is committed: the record that filled the
// group is posted, and the batch goes on once the other program is done.
TEST_F(OtherProgramsTest, ABatchGoesOnWhenAnotherProgramWritesBetweenItsGroups)
{
    makeCatalogue();
    FileWatch watch;
    Table table;
    table.setTableName(catalogue);
    table.open();
    table.beginBatch(2);
    appendNamed(table, QStringLiteral("Eins"), 9, {}, {});
    OtherConnection other(catalogue);
    watch.onceReleased([&] {
        EXPECT_EQ(other.run(QStringLiteral("BEGIN IMMEDIATE; INSERT INTO records (Name) VALUES ('Fremd');")),
                  QString());
    });
    EXPECT_NO_THROW(appendNamed(table, QStringLiteral("Zwei"), 9, {}, {}));
    EXPECT_EQ(table.committedInBatch(), 2);
    EXPECT_EQ(other.run(QStringLiteral("COMMIT;")), QString());
    appendNamed(table, QStringLiteral("Drei"), 9, {}, {});
    table.endBatch();
    table.close();
    EXPECT_EQ(
        shellMust(catalogue, QStringLiteral("SELECT Name FROM records WHERE rowid > 5 ORDER BY rowid;")),
        QStringLiteral("Eins\nZwei\nFremd\nDrei"));
}

// A batch another program keeps from beginning leaves the table writing as before: each commit synced,
// the log copied into the file once it holds a thousand pages.
TEST_F(OtherProgramsTest, ABatchThatCannotBeginLeavesTheWritesAsTheyWere)
{
    const QString path = env.workDir() + QStringLiteral("Bilder.db");
    shellMust(path, QStringLiteral("PRAGMA page_size = 1024; PRAGMA journal_mode = WAL;"
                                   "CREATE TABLE records (Name VARCHAR(255), Grafik BLOB);"));
    FileWatch watch;
    Table table;
    table.setTableName(path);
    table.open();
    OtherConnection other(path);
    ASSERT_EQ(other.run(QStringLiteral("BEGIN IMMEDIATE;")), QString());
    try {
        table.beginBatch();
        ADD_FAILURE() << "a batch begun while another program writes";
    } catch (const Error &error) {
        EXPECT_EQ(error.message(), engineMessages::tableInUse(path));
    }
    EXPECT_EQ(other.run(QStringLiteral("ROLLBACK;")), QString());
    const auto post = [&](const QString &name, const QByteArray &picture) {
        table.append();
        table.fieldByName(QStringLiteral("Name")).setAsString(name);
        table.fieldByName(QStringLiteral("Grafik")).setAsBytes(picture);
        table.post();
    };
    post(QStringLiteral("Eins"), {}); // the log begins, its header synced in any case
    const int synced = watch.logSyncs();
    post(QStringLiteral("Zwei"), {});
    EXPECT_GT(watch.logSyncs(), synced);
    const QByteArray picture(1500 * 1024, 'x'); // more than a thousand pages, fewer than two thousand
    post(QStringLiteral("Groß"), picture);
    EXPECT_GT(QFileInfo(path).size(), picture.size());
}

// The shell drops or changes what the engine keeps in the file for other programs' rows: the next
// opening for writing makes it anew, and the rows written meanwhile stand in their places; from then on
// the shell's rows are kept right again.
TEST_F(OtherProgramsTest, PartsTheShellDroppedAreMadeAnewAtTheNextOpening)
{
    const QString objects = QStringLiteral("SELECT type || ' ' || name FROM sqlite_master WHERE name LIKE "
                                           "'kv\\_%' ESCAPE '\\' ORDER BY name;");
    const struct {
        const char *name;
        const char *change; // and what the shell writes afterwards
    } changes[] = {
        {"insert trigger dropped",
         "DROP TRIGGER kv_sort_insert; INSERT INTO records (Name) VALUES ('Ölkanne');"},
        {"update trigger dropped",
         "DROP TRIGGER kv_sort_update; UPDATE records SET Name = 'Anker' WHERE Name = 'Straße';"},
        {"update trigger changed",
         "DROP TRIGGER kv_sort_update; CREATE TRIGGER kv_sort_update AFTER UPDATE ON records BEGIN SELECT 1; "
         "END; UPDATE records SET Name = 'Ärmel', Kategorie = 'Ömer' WHERE Name = 'Zebra';"},
        {"marked table dropped", "INSERT INTO records (Name) VALUES ('Ölkanne'); DROP TABLE kv_marked;"},
        {"unique triggers dropped",
         "DROP TRIGGER kv_unique_insert_kv_primary; DROP TRIGGER kv_unique_update_kv_primary;"},
        {"a trigger of the engine's kind added",
         "CREATE TRIGGER kv_unique_insert_x BEFORE INSERT ON records BEGIN SELECT RAISE(ABORT, 'x'); END;"},
    };
    for (const auto &c : changes) {
        SCOPED_TRACE(c.name);
        makeCatalogue();
        const QString made = shellMust(catalogue, objects);
        shellMust(catalogue, QString::fromUtf8(c.change));
        {
            Table table;
            table.setTableName(catalogue);
            table.open();
        }
        EXPECT_EQ(shellMust(catalogue, objects), made);
        expectOrders(catalogue, catalogueOrders, QStringLiteral("Name"));
        const ShellRun duplicate =
            runSqliteShell(catalogue, QStringLiteral("INSERT INTO records (Name) VALUES ('Äpfel');"));
        EXPECT_TRUE(duplicate.error.contains(QStringLiteral("UNIQUE constraint failed")))
            << duplicate.error.toStdString();
        shellMust(catalogue, QStringLiteral("INSERT INTO records (Name, Kategorie) VALUES ('Öde', 'Übrig');"
                                            "UPDATE records SET Name = 'Dom' WHERE Name = 'Doom';"));
        {
            Table table;
            table.setTableName(catalogue);
            table.open();
        }
        expectOrders(catalogue, catalogueOrders, QStringLiteral("Name"));
        EXPECT_EQ(shellMust(catalogue, QStringLiteral("SELECT count(*) FROM kv_marked;")),
                  QStringLiteral("0"));
    }
}

// A table without sort texts has no triggers of the engine: ones the shell added under the engine's names
// (here one that would take every row the shell writes away again) go at the next opening for writing.
TEST_F(OtherProgramsTest, TriggersTheShellAddedToATableWithoutSortTextsGo)
{
    createTable(catalogue, catalogueFields(), {});
    shellMust(catalogue, QStringLiteral("CREATE TRIGGER kv_sort_insert AFTER INSERT ON records BEGIN DELETE "
                                        "FROM records WHERE rowid = NEW.rowid; END;"));
    {
        Table table;
        table.setTableName(catalogue);
        table.open();
    }
    EXPECT_EQ(shellMust(catalogue, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'trigger';"
                                                  "INSERT INTO records (Name) VALUES ('Doom');"
                                                  "SELECT count(*) FROM records;")),
              QStringLiteral("0\n1"));
}

// What cannot be made anew is named, the opening for writing refused and the file left as it was; reading
// it goes on. Where the table of marked rows belongs, the shell made a table of its own, which stays; or
// the shell holds the file in a transaction while a trigger it dropped is to be made anew, which the next
// opening after it does.
TEST_F(OtherProgramsTest, PartsThatCannotBeMadeAnewAreNamedAndTheFileStaysAsItWas)
{
    const struct {
        const char *name;
        const char *change;
        const char *held; // by the shell while the engine opens the file
        QString says;
        const char *afterwards; // the shell's statement and what it prints then
        const char *prints;
    } cases[] = {
        {"another table in its place",
         "DROP TABLE kv_marked; CREATE TABLE kv_marked (Notiz TEXT); INSERT INTO kv_marked VALUES "
         "('wichtig');",
         "", engineMessages::foreignPart(catalogue, QStringLiteral("kv_marked")),
         "SELECT Notiz FROM kv_marked;", "wichtig"},
        {"a table of the engine's column and more in its place",
         "DROP TABLE kv_marked; CREATE TABLE kv_marked (row INTEGER PRIMARY KEY, Notiz TEXT); INSERT INTO "
         "kv_marked VALUES (1, 'wichtig');",
         "", engineMessages::foreignPart(catalogue, QStringLiteral("kv_marked")),
         "SELECT row || Notiz FROM kv_marked;", "1wichtig"},
        {"held by the shell", "DROP TRIGGER kv_sort_insert;", "BEGIN IMMEDIATE; SELECT 1;",
         engineMessages::partsNotMended(catalogue, engineMessages::tableInUse(catalogue)),
         "SELECT count(*) FROM sqlite_master WHERE name = 'kv_sort_insert';", "0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        makeCatalogue();
        shellMust(catalogue, QString::fromUtf8(c.change));
        const QByteArray before = readFile(catalogue);
        {
            SqliteShell other(catalogue);
            other.run(QString::fromUtf8(c.held));
            Table table;
            table.setTableName(catalogue);
            try {
                table.open();
                ADD_FAILURE() << "opened for writing";
            } catch (const Error &error) {
                EXPECT_EQ(error.message(), c.says);
            }
            EXPECT_EQ(other.finish(QLatin1String(*c.held ? "COMMIT;" : "")).toStdString(), "");
        }
        EXPECT_EQ(readFile(catalogue), before);
        EXPECT_EQ(shellMust(catalogue, QString::fromUtf8(c.afterwards)), QString::fromUtf8(c.prints));
        Table table;
        table.setTableName(catalogue);
        table.setReadOnly(true);
        table.open();
        EXPECT_EQ(table.recordCount(), 5);
    }
    Table table; // nobody holds the file now
    table.setTableName(catalogue);
    table.open();
    table.close();
    EXPECT_EQ(shellMust(catalogue,
                        QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'kv_sort_insert';")),
              QStringLiteral("1"));
}

// The shell makes an index of its own under the name of one of kv32's (one that keeps nothing unique, or
// sorts by other fields): the next opening for writing makes kv32's anew with its triggers, so a key stays
// unique for the engine and the shell and every order follows its fields; a file nobody changed is not
// written. Where records break the key by then, the opening for writing is refused naming the index, and
// the file stays as it was and reads as before.
TEST_F(OtherProgramsTest, IndexesTheShellReplacedAreMadeAnewOrNamed)
{
    const QString layout = QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name;");
    const struct {
        const char *name;
        const char *change;
        QString refused;
    } cases[] = {
        {"untouched", "", {}},
        {"primary index that keeps nothing unique",
         "DROP INDEX kv_primary; CREATE INDEX kv_primary ON records (Kategorie);",
         {}},
        {"primary index unique on other fields",
         "DROP INDEX kv_primary; CREATE UNIQUE INDEX kv_primary ON records (Name, DatentraegerNr);",
         {}},
        {"secondary index on another field",
         "DROP INDEX KategorieIndex; CREATE UNIQUE INDEX KategorieIndex ON records (Label);",
         {}},
        {"secondary index in another spelling",
         "DROP INDEX DatentraegerNrIndex; CREATE INDEX DatentraegerNrIndex ON records (DatentraegerNr, "
         "ifnull(kv_sort_Name, Name) COLLATE NOCASE, Name, kv_sort_Name);",
         {}},
        {"index of the empty name dropped", "DROP INDEX kv_blank_kv_primary;", {}},
        {"primary index over a name written twice",
         "DROP INDEX kv_primary; CREATE INDEX kv_primary ON records (Kategorie); "
         "INSERT INTO records (Name, Kategorie) VALUES ('Doom', 'Neu');",
         engineMessages::duplicateKey(QStringLiteral("Primärindex"), QStringLiteral("Doom"), catalogue)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        makeCatalogue();
        const QString made = shellMust(catalogue, layout);
        if (*c.change)
            shellMust(catalogue, QString::fromUtf8(c.change));
        const QByteArray before = readFile(catalogue);
        Table table;
        table.setTableName(catalogue);
        table.setFieldDefs(catalogueFields()); // the labels the message names
        table.setOwnIndexes(catalogueIndexes());
        if (!c.refused.isEmpty()) {
            try {
                table.open();
                ADD_FAILURE() << "opened for writing";
            } catch (const Error &error) {
                EXPECT_EQ(error.message(), c.refused);
            }
            table.close();
            EXPECT_EQ(readFile(catalogue), before);
            table.setReadOnly(true);
            table.open();
            EXPECT_EQ(table.recordCount(), 6);
            continue;
        }
        table.open();
        table.close();
        if (*c.change)
            EXPECT_EQ(shellMust(catalogue, layout), made);
        else
            EXPECT_EQ(readFile(catalogue), before);
        table.open();
        try {
            appendNamed(table, QStringLiteral("Neu"), 8, QStringLiteral("Spiele"), QStringLiteral("CD1"));
        } catch (const Error &error) {
            ADD_FAILURE() << error.message().toStdString();
            table.cancel();
        }
        try {
            appendNamed(table, QStringLiteral("Neu"), 9, QStringLiteral("Neu"), QStringLiteral("Neu"));
            ADD_FAILURE() << "a name posted twice";
        } catch (const KeyViolation &violation) {
            EXPECT_EQ(violation.message(),
                      QStringLiteral("Schlüsselverletzung: Einen Datensatz mit Programmname „Neu“ gibt es "
                                     "bereits."));
            table.cancel();
        }
        table.close();
        expectShellChecksAndCounts(catalogue, 6);
        expectOrders(catalogue, catalogueOrders, QStringLiteral("Name"));
        const ShellRun duplicate =
            runSqliteShell(catalogue, QStringLiteral("INSERT INTO records (Name) VALUES ('Äpfel');"));
        EXPECT_TRUE(duplicate.error.contains(QStringLiteral("UNIQUE constraint failed")))
            << duplicate.error.toStdString();
    }
}

// The file list: the shell's files stand in their places in the primary and the secondary orders, folders
// and names of every kind of letter.
TEST_F(OtherProgramsTest, ShellUsesAFileListAndTheEngineShowsItsChanges)
{
    const QString list = env.workDir() + QStringLiteral("KV32LIST.DB");
    createTable(list, fileListFields(), fileListPrimaryFields());
    addFileListIndexes(list);
    {
        Table files;
        files.setTableName(list);
        files.open();
        TableAppender appender(files, fileListPrimaryFields().split(u';'));
        const char *const names[] = {"readme.txt", "README.TXT", "Ärger.doc", "arger.doc", "Zebra.exe"};
        int size = 0;
        for (const char *folder : {"C:\\Bücher\\", "C:\\Buecher\\", "c:\\BÜCHER\\"}) {
            for (const char *name : names) {
                appender.setText(0, QString::fromUtf8(folder));
                appender.setText(1, QString::fromUtf8(name));
                appender.setText(2, QString::fromUtf8(name).section(u'.', -1));
                appender.setInteger(3, ++size % 4);
                appender.setText(4, QStringLiteral("CD1"));
                appender.setText(5, QStringLiteral("1A2B3C4D"));
                appender.append();
            }
        }
        appender.finish();
    }
    expectShellChecksAndCounts(list, 15);
    shellMust(list, QStringLiteral(
                        "INSERT INTO records (Verzeichnis, Dateiname, Erweiterung, Groesse, Label, VolID) "
                        "VALUES ('C:\\Bücher\\', 'Öl.txt', 'txt', 3, 'CD2', 'FFFF0000'),"
                        "('C:\\BUCHER\\', 'öl.TXT', 'TXT', 1, 'cd2', 'ffff0000'),"
                        "('C:\\Büchel\\', 'Zebra.exe', 'exe', 2, 'CD2', 'FFFF0000');"
                        "UPDATE records SET Dateiname = 'Ölkanne.txt' WHERE Dateiname = 'readme.txt';"
                        "DELETE FROM records WHERE Dateiname = 'arger.doc';"));
    expectShellChecksAndCounts(list, 15);
    const QString byFolder =
        QStringLiteral("Verzeichnis COLLATE KVSORT, Dateiname COLLATE KVSORT, Erweiterung "
                       "COLLATE KVSORT, Groesse, Label COLLATE KVSORT, VolID COLLATE KVSORT");
    const QString byName =
        QStringLiteral("Dateiname COLLATE KVSORT, Verzeichnis COLLATE KVSORT, Erweiterung "
                       "COLLATE KVSORT, Groesse, Label COLLATE KVSORT, VolID COLLATE KVSORT");
    const QString bySize =
        QStringLiteral("Groesse, Dateiname COLLATE KVSORT, Verzeichnis COLLATE KVSORT, "
                       "Erweiterung COLLATE KVSORT, Label COLLATE KVSORT, VolID COLLATE KVSORT");
    {
        Table files; // writes the sort texts the shell left to it
        files.setTableName(list);
        files.open();
    }
    EXPECT_EQ(inIndexOrder(list, QString(), QStringLiteral("Dateiname")),
              collatedOrder(list, QStringLiteral("Dateiname"), byFolder));
    EXPECT_EQ(inIndexOrder(list, QStringLiteral("DateinameIndex"), QStringLiteral("Verzeichnis")),
              collatedOrder(list, QStringLiteral("Verzeichnis"), byName));
    EXPECT_EQ(inIndexOrder(list, QStringLiteral("GroesseIndex"), QStringLiteral("Dateiname")),
              collatedOrder(list, QStringLiteral("Dateiname"), bySize));
    expectOrders(list, fileListOrders, QStringLiteral("Dateiname"));
    expectShellChecksAndCounts(list, 15);
    EXPECT_EQ(
        shellMust(list, QStringLiteral("SELECT Dateiname FROM records ORDER BY ifnull(kv_sort_Dateiname, "
                                       "Dateiname) COLLATE NOCASE, Dateiname LIMIT 3;"))
            .split(u'\n'),
        inIndexOrder(list, QStringLiteral("DateinameIndex"), QStringLiteral("Dateiname")).mid(0, 3));
    {
        Table files;
        files.setTableName(list);
        files.setIndexName(QStringLiteral("DateinameIndex"));
        files.open();
        files.findNearest({QStringLiteral("ol")});
        EXPECT_EQ(files.fieldByName(QStringLiteral("Dateiname")).asString(), QStringLiteral("Öl.txt"));
        EXPECT_TRUE(
            files.locate(fileListPrimaryFields(),
                         {QStringLiteral("C:\\BUCHER\\"), QStringLiteral("öl.TXT"), QStringLiteral("TXT"), 1,
                          QStringLiteral("cd2"), QStringLiteral("ffff0000")}));
        EXPECT_FALSE(
            files.locate(fileListPrimaryFields(),
                         {QStringLiteral("C:\\Bucher\\"), QStringLiteral("öl.TXT"), QStringLiteral("TXT"), 1,
                          QStringLiteral("cd2"), QStringLiteral("ffff0000")}));
    }
}

} // namespace
} // namespace kv::test
