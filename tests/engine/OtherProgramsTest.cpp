// Table files are ordinary SQLite files for every SQLite program: the sqlite3 shell, with nothing of the
// engine loaded, counts, checks, sorts and changes catalogues and file lists, before and after the engine
// used them; the engine then shows what the shell changed in its place in every order, and keys stay
// unique whoever writes them. Files of earlier versions, whose indexes only the engine could read, get
// their indexes anew when first opened for writing, and are left as they are where they cannot or must
// not be written, or when the change is cut short by a crash.
#include "EngineFixtures.h"

#include "engine/EngineError.h"
#include "engine/SqliteConnection.h"
#include "engine/Table.h"
#include "engine/TableAppender.h"
#include "engine/TableSchema.h"
#include "platform/StoredFileName.h"
#include "tests/support/TempEnvironment.h"
#include "tests/support/WithoutRootRights.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <iostream>

namespace kv::test {
namespace {

struct ShellRun {
    bool ok = false;
    QString output;
    QString error;
};

// The sqlite3 shell as a user runs it: its own start-up file left out, nothing loaded, the statements on
// its input, stopping at the first failure.
ShellRun shell(const QString &path, const QString &sql)
{
    QProcess process;
    process.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), QStringLiteral("-bail"),
                                              QStringLiteral("-init"), QStringLiteral("/dev/null"), path});
    process.write(sql.toUtf8());
    process.closeWriteChannel();
    ShellRun run;
    if (!process.waitForFinished(60000))
        return run;
    run.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    run.output = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    run.error = QString::fromUtf8(process.readAllStandardError()).trimmed();
    return run;
}

// A statement the shell must run; its output.
QString shellMust(const QString &path, const QString &sql)
{
    const ShellRun run = shell(path, sql);
    EXPECT_TRUE(run.ok) << sql.toStdString() << ": " << run.error.toStdString();
    return run.output;
}

void expectShellChecksAndCounts(const QString &path, int count)
{
    EXPECT_EQ(shellMust(path, QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
    EXPECT_EQ(shellMust(path, QStringLiteral("SELECT count(*) FROM records;")), QString::number(count));
}

// The order of the engine's collations, as earlier versions kept it in their indexes: the definition
// every order of the table must follow.
QStringList collatedOrder(const QString &path, const QString &field, const QString &order)
{
    const bool readOnlyMedia = tableFiles::accessFor(path) == tableFiles::Access::Immutable;
    SqliteConnection db(path,
                        readOnlyMedia ? SqliteConnection::Mode::Immutable : SqliteConnection::Mode::ReadOnly);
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

// How the catalogue is kept in every order the engine knows for it.
struct CatalogueOrder {
    const char *index; // "" for the primary index
    const char *sql;   // the same order through the engine's collations
};
const CatalogueOrder catalogueOrders[] = {
    {"", "Name COLLATE KVSORT"},
    {"KategorieIndex", "Kategorie COLLATE KVSORT, Name COLLATE KVSORT"},
    {"DatentraegerNrIndex", "DatentraegerNr, Name COLLATE KVSORT"},
    {"LabelIndex", "Label COLLATE KVNOCASE, Name COLLATE KVNOCASE"},
};

void expectCatalogueOrders(const QString &path)
{
    for (const CatalogueOrder &order : catalogueOrders) {
        SCOPED_TRACE(order.index);
        EXPECT_EQ(inIndexOrder(path, QString::fromLatin1(order.index), QStringLiteral("Name")),
                  collatedOrder(path, QStringLiteral("Name"), QString::fromLatin1(order.sql)));
    }
}

void addCatalogueIndexes(const QString &path)
{
    Table exclusive;
    exclusive.setTableName(path);
    exclusive.setExclusive(true);
    exclusive.addIndex(QStringLiteral("KategorieIndex"), QStringLiteral("Kategorie;Name"));
    exclusive.addIndex(QStringLiteral("DatentraegerNrIndex"), QStringLiteral("DatentraegerNr;Name"));
    exclusive.addIndex(IndexDef{
        QStringLiteral("LabelIndex"), {QStringLiteral("Label"), QStringLiteral("Name")}, false, false, true});
}

void appendNamed(Table &table, const QString &name, int medium, const QString &category, const QString &label)
{
    table.append();
    table.fieldByName(QStringLiteral("Name")).setAsString(name);
    table.fieldByName(QStringLiteral("DatentraegerNr")).setAsInteger(medium);
    table.fieldByName(QStringLiteral("Kategorie")).setAsString(category);
    table.fieldByName(QStringLiteral("Label")).setAsString(label);
    table.post();
}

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
    expectCatalogueOrders(catalogue);
    expectShellChecksAndCounts(catalogue, 9);
    EXPECT_EQ(shellMust(catalogue, QStringLiteral("SELECT count(*) FROM kv_marked;")),
              QStringLiteral("0"));
    // The shell sorts as the engine does by the sort column and the field.
    EXPECT_EQ(shellMust(catalogue, QStringLiteral("SELECT Name FROM records ORDER BY ifnull(kv_sort_Name, Name) "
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
    expectCatalogueOrders(catalogue);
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
        appender.setText(0, QStringLiteral("C:\\Bücher\\"));
        appender.setText(1, QStringLiteral("Straße.txt"));
        appender.setText(2, QStringLiteral("txt"));
        appender.setInteger(3, 10);
        appender.setText(4, QStringLiteral("CD1"));
        appender.setText(5, QStringLiteral("1A2B3C4D"));
        appender.append();
        appender.setText(0, QStringLiteral("C:\\Spiele\\"));
        appender.setText(1, QStringLiteral("Doom.exe"));
        appender.setText(2, QStringLiteral("exe"));
        appender.setInteger(3, 20);
        appender.setText(4, QStringLiteral("CD1"));
        appender.setText(5, QStringLiteral("1A2B3C4D"));
        appender.append();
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
        const ShellRun run = shell(c.path, c.sql);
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
    expectCatalogueOrders(catalogue);
}

// The file list: the shell's files stand in their places in the primary and the secondary orders, folders
// and names of every kind of letter.
TEST_F(OtherProgramsTest, ShellUsesAFileListAndTheEngineShowsItsChanges)
{
    const QString list = env.workDir() + QStringLiteral("KV32LIST.DB");
    createTable(list, fileListFields(), fileListPrimaryFields());
    {
        Table exclusive;
        exclusive.setTableName(list);
        exclusive.setExclusive(true);
        exclusive.addIndex(QStringLiteral("DateinameIndex"),
                           QStringLiteral("Dateiname;Verzeichnis;Erweiterung;Groesse;Label;VolID"));
        exclusive.addIndex(QStringLiteral("GroesseIndex"),
                           QStringLiteral("Groesse;Dateiname;Verzeichnis;Erweiterung;Label;VolID"));
    }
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
    expectShellChecksAndCounts(list, 15);
    EXPECT_EQ(shellMust(list, QStringLiteral("SELECT Dateiname FROM records ORDER BY ifnull(kv_sort_Dateiname, "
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

// --- files of earlier versions ------------------------------------------------------------------------

// A catalogue as earlier versions made it: indexes through the engine's collations.
void makeOldCatalogue(const QString &path, int records)
{
    SqliteConnection db(path, SqliteConnection::Mode::Create);
    db.exec(QStringLiteral("PRAGMA page_size=16384; PRAGMA journal_mode=WAL"));
    QStringList columns;
    for (const FieldDef &def : catalogueFields())
        columns.append(QStringLiteral("\"%1\" %2").arg(def.name, tableSchema::declType(def)));
    db.exec(QStringLiteral("CREATE TABLE \"records\" (%1)").arg(columns.join(QStringLiteral(", "))));
    db.exec(QStringLiteral(
        "CREATE UNIQUE INDEX \"kv_primary\" ON \"records\" (\"Name\" COLLATE KVSORT);"
        "CREATE UNIQUE INDEX \"kv_blank_kv_primary\" ON \"records\" (ifnull(\"Name\", '')) WHERE \"Name\" IS "
        "NULL;"
        "CREATE INDEX \"KategorieIndex\" ON \"records\" (\"Kategorie\" COLLATE KVSORT, \"Name\" COLLATE "
        "KVSORT);"
        "CREATE INDEX \"DatentraegerNrIndex\" ON \"records\" (\"DatentraegerNr\", \"Name\" COLLATE KVSORT);"
        "CREATE INDEX \"LabelIndex\" ON \"records\" (\"Label\" COLLATE KVNOCASE, \"Name\" COLLATE KVNOCASE);"
        "BEGIN"));
    SqliteStatement insert(db, QStringLiteral("INSERT INTO records (Name, DatentraegerNr, Kategorie, Label) "
                                              "VALUES (?, ?, ?, ?)"));
    static const char *const stems[] = {"Äpfel", "apfel", "Straße", "STRASSE", "Öl", "ol", "Zebra", "über"};
    for (int i = 0; i < records; ++i) {
        insert.reset();
        insert.bindAll({QStringLiteral("%1 %2").arg(QString::fromUtf8(stems[i % 8])).arg(i), i % 7,
                        QString::fromUtf8(stems[(i / 8) % 8]),
                        QString::fromUtf8(stems[(i / 3) % 8]).left(3)});
        insert.step();
    }
    db.exec(QStringLiteral("COMMIT; PRAGMA wal_checkpoint(TRUNCATE)"));
}

bool sortsThroughCollations(const QString &path)
{
    SqliteConnection db(path, SqliteConnection::Mode::ReadOnly);
    return db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE sql LIKE '%COLLATE KV%'")) > 0;
}

class OldFilesTest : public IsolatedTest {
protected:
    QString path = env.workDir() + QStringLiteral("Alt.db");
};

// The shell cannot use an old catalogue; the engine reads it as it is where it only looks at it, and makes
// its indexes anew when it first opens it for writing, after which the shell can.
TEST_F(OldFilesTest, OpenedForWritingTheyGetIndexesEveryProgramCanUse)
{
    makeOldCatalogue(path, 40);
    const ShellRun check = shell(path, QStringLiteral("PRAGMA integrity_check;"));
    EXPECT_FALSE(check.ok);
    EXPECT_TRUE(check.error.contains(QStringLiteral("no such collation sequence: KV")))
        << check.error.toStdString();
    const QByteArray before = readFile(path);
    expectCatalogueOrders(path); // read only
    EXPECT_EQ(readFile(path), before);
    {
        Table table;
        table.setTableName(path);
        table.open();
        appendNamed(table, QStringLiteral("Ärger"), 2, QStringLiteral("öl"), QStringLiteral("ÖL"));
        table.setIndexName(QStringLiteral("KategorieIndex"));
        table.findNearest({QStringLiteral("öl"), QStringLiteral("ARG")});
        EXPECT_EQ(table.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("Ärger"));
    }
    EXPECT_FALSE(sortsThroughCollations(path));
    expectShellChecksAndCounts(path, 41);
    expectCatalogueOrders(path);
    Table table;
    table.setTableName(path);
    table.open();
    EXPECT_EQ(table.indexDefs().size(), 4);
    EXPECT_TRUE(table.hasIndex(QStringLiteral("LabelIndex")));
}

// Another table that has the file open would go on writing without sort texts: while one does, the old
// indexes stay and serve; a file that is refused stays byte for byte as it was.
TEST_F(OldFilesTest, LeftAsTheyAreWhileAnotherTableUsesThem)
{
    makeOldCatalogue(path, 20);
    {
        Table looking;
        looking.setTableName(path);
        looking.setReadOnly(true);
        looking.open();
        Table table;
        table.setTableName(path);
        table.open();
        EXPECT_TRUE(table.canModify());
        appendNamed(table, QStringLiteral("Ärger"), 2, QStringLiteral("öl"), QStringLiteral("ÖL"));
    }
    EXPECT_TRUE(sortsThroughCollations(path));
    expectCatalogueOrders(path);
    {
        Table holding;
        holding.setTableName(path);
        holding.setReadOnly(true);
        holding.setExclusive(true);
        holding.open();
        const QByteArray before = readFile(path);
        Table refused;
        refused.setTableName(path);
        EXPECT_THROW(refused.open(), Error);
        EXPECT_EQ(readFile(path), before);
    }
    Table table;
    table.setTableName(path);
    table.open();
    table.close();
    EXPECT_FALSE(sortsThroughCollations(path));
    expectShellChecksAndCounts(path, 21);
    expectCatalogueOrders(path);
}

// A folder that cannot be written (a CD): the old catalogue is read as it lies and left as it is.
TEST(OldFiles, DISABLED_ChildOnReadOnlyMediaTheyStayAsTheyAre)
{
    TempEnvironment env;
    const QString folder = env.workDir() + QStringLiteral("cdrom/");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("Alt.db");
    makeOldCatalogue(path, 20);
    const QByteArray before = readFile(path);
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    {
        Table table;
        table.setTableName(path);
        table.open();
        EXPECT_FALSE(table.canModify());
        EXPECT_EQ(table.recordCount(), 20);
    }
    expectCatalogueOrders(path);
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({QStringLiteral("Alt.db")}));
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(OldFiles, OnReadOnlyMediaTheyStayAsTheyAre)
{
    runWithoutRootRights(QStringLiteral("OldFiles.DISABLED_ChildOnReadOnlyMediaTheyStayAsTheyAre"));
}

// The child side of the crash test: opens the table KV32_OLD_TABLE for writing, saying so before and after.
TEST(OldFiles, DISABLED_ChildOpens)
{
    const QString path = storedFileName::fromNative(QByteArray::fromHex(qgetenv("KV32_OLD_TABLE")));
    ASSERT_FALSE(path.isEmpty()) << "started by the crash test only";
    std::cout << "opening" << std::endl;
    Table table;
    table.setTableName(path);
    table.open();
    std::cout << "opened" << std::endl;
    std::string line;
    std::getline(std::cin, line);
}

// A crash while the indexes are made anew (the child killed at ever later moments) leaves a file that
// opens with every record, in its old form or in its new one, and is made anew at the next opening.
TEST_F(OldFilesTest, ACrashWhileTheyAreMadeAnewLeavesAFileThatOpens)
{
    const QString original = env.workDir() + QStringLiteral("Vorlage.db");
    const int records = 30000;
    makeOldCatalogue(original, records);
    bool cutShort = false; // killed while the change was written
    bool done = false;
    for (int delay = 0; !done && delay < 20000; delay += 15 + delay / 4) {
        SCOPED_TRACE(delay);
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(path + QLatin1String(suffix));
        ASSERT_TRUE(QFile::copy(original, path));
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KV32_OLD_TABLE"),
                           QString::fromLatin1(storedFileName::toNative(path).toHex()));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=OldFiles.DISABLED_ChildOpens"),
                     QStringLiteral("--gtest_also_run_disabled_tests")});
        QByteArray said;
        while (!said.contains("opening")) {
            ASSERT_TRUE(child.waitForReadyRead(20000)) << child.readAllStandardError().toStdString();
            said += child.readAllStandardOutput();
        }
        QThread::msleep(ulong(delay));
        ::kill(pid_t(child.processId()), SIGKILL);
        ASSERT_TRUE(child.waitForFinished(20000));
        said += child.readAllStandardOutput();
        const qint64 log = QFileInfo(path + QStringLiteral("-wal")).size();
        const bool old = sortsThroughCollations(path);
        cutShort = cutShort || (old && log > 0);
        done = !old;
        {
            SqliteConnection db(path, SqliteConnection::Mode::ReadOnly);
            SqliteStatement check(db, QStringLiteral("PRAGMA integrity_check"));
            ASSERT_TRUE(check.step());
            EXPECT_EQ(check.column(0).toString(), QStringLiteral("ok"));
        }
        Table table;
        table.setTableName(path);
        table.setReadOnly(true);
        table.open();
        EXPECT_EQ(table.recordCount(), records);
    }
    EXPECT_TRUE(done);
    EXPECT_TRUE(cutShort) << "no kill came while the indexes were made anew";
    {
        Table table;
        table.setTableName(path);
        table.open();
    }
    expectShellChecksAndCounts(path, records);
}

} // namespace
} // namespace kv::test
