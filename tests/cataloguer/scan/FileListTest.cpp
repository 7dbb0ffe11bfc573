#include "cataloguer/scan/FileList.h"
#include "cataloguer/catalogue/CatalogueRecord.h"
#include "cataloguer/settings/Settings.h"
#include "engine/EngineError.h"
#include "engine/Table.h"
#include "platform/Error.h"
#include "tests/cataloguer/scan/RecordingScanView.h"
#include "tests/support/SqliteShell.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace kv;

namespace {

struct File {
    const char *folder;
    const char *name;
    const char *extension;
    qint64 size;
    const char *label;
    const char *serial;
};

} // namespace

class FileListTest : public test::ScanTest {
protected:
    // Opens (and creates) the file list in DatenbankPfad with its primary index.
    void openFresh()
    {
        ASSERT_TRUE(filelist::OpenFileList(table, {}));
        filelist::PrepareFileListIndexes(table);
    }
    bool add(filelist::FileRecordAdder &adder, const File &f)
    {
        return adder.AddFileRecord(QString::fromUtf8(f.folder), QString::fromUtf8(f.name),
                                   QString::fromUtf8(f.extension), f.size, QString::fromUtf8(f.label),
                                   QString::fromUtf8(f.serial));
    }
    QString listPath() const { return DatenbankPfad + QStringLiteral("KV32LIST.DB"); }

    Table table;
};

// The first opening makes the file list with its primary index in one step, saying so; preparing then
// says nothing. A file list without the primary index (an older version's, another program's) gets it
// when prepared.
TEST_F(FileListTest, FirstOpenMakesTheListWithItsPrimaryIndexAndPreparingAddsAMissingOne)
{
    ASSERT_FALSE(QFile::exists(listPath()));
    QStringList shown;
    const auto status = [&](const QString &text) { shown.append(text); };
    filelist::OpenSteps steps;
    steps.status = status;
    ASSERT_TRUE(filelist::OpenFileList(table, steps));
    EXPECT_EQ(shown, QStringList({"Primärindex wird erstellt...", "Primärindex fertig!"}));
    EXPECT_TRUE(QFile::exists(listPath()));
    EXPECT_TRUE(table.active());
    QStringList fields;
    for (const auto &field : table.fields())
        fields.append(field->fieldName());
    EXPECT_EQ(fields, QStringList({"Verzeichnis", "Dateiname", "Erweiterung", "Groesse", "Label", "VolID"}));
    ASSERT_EQ(table.indexDefs().size(), 1);
    EXPECT_TRUE(table.indexDefs().first().primary);
    EXPECT_EQ(table.indexDefs().first().fields.join(u';'), filelist::primaryFields());

    shown.clear();
    filelist::PrepareFileListIndexes(table, status);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(table.active());
    EXPECT_FALSE(table.exclusive());
    EXPECT_FALSE(filelist::secondaryIndexesExist(DatenbankPfad));

    table.close();
    ASSERT_TRUE(QFile::remove(listPath()));
    Table older;
    older.setFieldDefs(fileListFieldDefs());
    older.setTableName(listPath());
    older.createTable();
    ASSERT_TRUE(filelist::OpenFileList(table, steps));
    EXPECT_TRUE(table.indexDefs().isEmpty());
    filelist::PrepareFileListIndexes(table, status);
    EXPECT_EQ(shown, QStringList({"Primärindex wird erstellt...", "Primärindex fertig!"}));
    EXPECT_TRUE(table.active());
    EXPECT_FALSE(table.exclusive());
    EXPECT_TRUE(filelist::primaryIndexExists(DatenbankPfad));
}

// The same file on the same medium is listed once; any of the six values differing makes another record.
TEST_F(FileListTest, DuplicateRuleComparesAllSixValuesExactly)
{
    openFresh();
    filelist::FileRecordAdder adder(table);
    const File base{"E:\\SPIELE\\", "doom.exe", "exe", 1000, "SPIELE", "0A1B2C3D"};
    struct Case {
        File file;
        bool added;
    } cases[] = {
        {base, true},
        {base, false},
        {{"E:\\SPIELE\\", "doom.exe", "exe", 1001, "SPIELE", "0A1B2C3D"}, true},
        {{"E:\\SPIELE\\", "DOOM.EXE", "EXE", 1000, "SPIELE", "0A1B2C3D"}, true},
        {{"E:\\spiele\\", "doom.exe", "exe", 1000, "SPIELE", "0A1B2C3D"}, true},
        {{"E:\\SPIELE\\", "doom.exe", "exe", 1000, "spiele", "0A1B2C3D"}, true},
        {{"E:\\SPIELE\\", "doom.exe", "exe", 1000, "SPIELE", "0A1B2C3E"}, true},
        {{"E:\\SPIELE\\", "doom.exe", "exe", 1000, "", "0A1B2C3D"}, true},
        {{"E:\\SPIELE\\", "doom.exe", "exe", 1000, "", "0A1B2C3D"}, false},
        {{"E:\\", "README", "", 0, "", "00000000"}, true},
        {{"E:\\", "README", "", 0, "", "00000000"}, false},
    };
    int expected = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1%2 %3 %4")
                         .arg(c.file.folder, c.file.name)
                         .arg(c.file.size)
                         .arg(c.file.label)
                         .toStdString());
        EXPECT_EQ(add(adder, c.file), c.added);
        expected += c.added;
    }
    // The last file was listed already: nothing is left pending.
    EXPECT_FALSE(adder.finalWrite());
    EXPECT_EQ(adder.recordCount(), expected);
    table.close();
    EXPECT_EQ(test::fileListRows(DatenbankPfad).size(), expected);
}

// Values longer than their fields are stored cut, and found again cut: a rescan adds nothing.
TEST_F(FileListTest, LongValuesAreCutAndFoundAgain)
{
    openFresh();
    const QString longFolder = QStringLiteral("E:\\") + QString(300, u'v') + QStringLiteral("\\");
    const QString longName = QString(255, u'n') + QStringLiteral(".backup");
    for (int pass = 0; pass < 2; ++pass) {
        filelist::FileRecordAdder adder(table);
        EXPECT_EQ(adder.AddFileRecord(QStringLiteral("E:\\"), QStringLiteral("sicherung.backup"),
                                      QStringLiteral("backup"), 5, QStringLiteral("LANGESLABEL12"),
                                      QStringLiteral("0A1B2C3D")),
                  pass == 0);
        EXPECT_EQ(adder.AddFileRecord(longFolder, longName, QStringLiteral("backup"), 7, QString(),
                                      QStringLiteral("0A1B2C3D")),
                  pass == 0);
        EXPECT_EQ(adder.finalWrite(), pass == 0);
    }
    table.close();
    const QStringList rows = test::fileListRows(DatenbankPfad);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows.contains(QStringLiteral("E:\\|sicherung.backup|backu|5|LANGESLABEL|0A1B2C3D")));
    EXPECT_TRUE(rows.contains(QString(QStringLiteral("E:\\") + QString(252, u'v')) + QLatin1Char('|') +
                              QString(255, u'n') + QStringLiteral("|backu|7||0A1B2C3D")));
}

// Sizes above 999999999 (a DVD image, a file above 4 GB) are kept as they are, never cut or refused.
TEST_F(FileListTest, SizesOfAnyFileAreStoredExactly)
{
    openFresh();
    filelist::FileRecordAdder adder(table);
    const qint64 sizes[] = {0, 999999999, 1000000000, 2147483648LL, 4294967296LL + 17, 9007199254740993LL};
    for (const qint64 size : sizes)
        EXPECT_TRUE(adder.AddFileRecord(QStringLiteral("E:\\"), QString::number(size), QString(), size,
                                        QStringLiteral("DVD"), QStringLiteral("00000001")));
    EXPECT_TRUE(adder.finalWrite());
    EXPECT_FALSE(adder.AddFileRecord(QStringLiteral("E:\\"), QStringLiteral("4294967313"), QString(),
                                     4294967313LL, QStringLiteral("DVD"), QStringLiteral("00000001")));
    EXPECT_THROW(adder.AddFileRecord(QStringLiteral("E:\\"), QStringLiteral("x"), QString(), -1,
                                     QStringLiteral("DVD"), QStringLiteral("00000001")),
                 Error);
    EXPECT_FALSE(adder.finalWrite());
    table.close();
    QStringList stored;
    for (const QString &row : test::fileListRows(DatenbankPfad))
        stored.append(row.section(QLatin1Char('|'), 3, 3));
    stored.sort();
    QStringList expected;
    for (const qint64 size : sizes)
        expected.append(QString::number(size));
    expected.sort();
    EXPECT_EQ(stored, expected);
}

// For a medium the file list does not know yet the look-up is skipped; two names that are one after
// cutting still give one record, and the files after them go in.
TEST_F(FileListTest, ANewMediumIsAddedWithoutLookUpsAndStillNeverTwice)
{
    openFresh();
    {
        filelist::FileRecordAdder known(table);
        EXPECT_TRUE(known.AddFileRecord("E:\\", "alt.txt", "txt", 1, "ALT", "00000001"));
        EXPECT_TRUE(known.finalWrite());
    }
    const QString longName = QString(255, u'n');
    filelist::FileRecordAdder adder(table, "NEU", "00000002");
    EXPECT_TRUE(adder.AddFileRecord("E:\\", longName + "1", QString(), 1, "NEU", "00000002"));
    EXPECT_FALSE(adder.AddFileRecord("E:\\", longName + "2", QString(), 1, "NEU", "00000002"));
    EXPECT_TRUE(adder.AddFileRecord("E:\\", "danach.txt", "txt", 1, "NEU", "00000002"));
    // Another medium in the same run is looked up as ever.
    EXPECT_FALSE(adder.AddFileRecord("E:\\", "alt.txt", "txt", 1, "ALT", "00000001"));
    EXPECT_FALSE(adder.finalWrite());
    EXPECT_EQ(adder.recordCount(), 3);
    table.close();
    EXPECT_EQ(test::fileListRows(DatenbankPfad).size(), 3);

    // Scanned again, the medium is known: every file is looked up and none goes in twice.
    ASSERT_TRUE(filelist::OpenFileList(table, {}));
    filelist::FileRecordAdder again(table, "NEU", "00000002");
    EXPECT_FALSE(again.AddFileRecord("E:\\", "danach.txt", "txt", 1, "NEU", "00000002"));
    EXPECT_FALSE(again.AddFileRecord("E:\\", longName + "3", QString(), 1, "NEU", "00000002"));
    EXPECT_FALSE(again.finalWrite());
}

TEST_F(FileListTest, FinalWriteFailsWhenNothingIsPending)
{
    openFresh();
    filelist::FileRecordAdder adder(table);
    EXPECT_FALSE(adder.finalWrite());
    EXPECT_TRUE(adder.AddFileRecord(QStringLiteral("E:\\"), QStringLiteral("a.txt"), QStringLiteral("txt"), 1,
                                    QString(), QStringLiteral("00000001")));
    EXPECT_TRUE(adder.finalWrite());
    EXPECT_FALSE(adder.finalWrite());
    // The last file met was listed already: nothing is pending at the end.
    EXPECT_FALSE(adder.AddFileRecord(QStringLiteral("E:\\"), QStringLiteral("a.txt"), QStringLiteral("txt"),
                                     1, QString(), QStringLiteral("00000001")));
    EXPECT_FALSE(adder.finalWrite());
}

// While another program writes the file list, a file's record cannot be written: the add says so, the
// record counts as pending and not written, and the final write fails with the file list's reason. The
// files after it still go in once the file is free again.
TEST_F(FileListTest, ARecordTheFileListRefusesStaysPendingWithItsReason)
{
    openFresh();
    filelist::FileRecordAdder adder(table);
    {
        test::SqliteShell other(listPath());
        other.run(
            "BEGIN IMMEDIATE; INSERT INTO records (Verzeichnis, Dateiname) VALUES ('X:\\', 'fremd.txt');");
        EXPECT_FALSE(adder.AddFileRecord("E:\\", "neu.txt", "txt", 3, "NEU", "00000002"));
        EXPECT_TRUE(adder.pending());
        EXPECT_FALSE(adder.writePending());
        EXPECT_EQ(adder.refusal(), engineMessages::tableInUse(listPath()));
        EXPECT_TRUE(other.finish("ROLLBACK;").isEmpty());
    }
    EXPECT_TRUE(adder.AddFileRecord("E:\\", "danach.txt", "txt", 1, "NEU", "00000002"));
    EXPECT_TRUE(adder.writePending());
    table.close();
    EXPECT_EQ(test::fileListRows(DatenbankPfad), QStringList{"E:\\|danach.txt|txt|1|NEU|00000002"});
}

TEST_F(FileListTest, SecondaryIndexesAreBuiltAfterAndDeletedBeforeAScanWhileTheSettingIsOn)
{
    openFresh();
    filelist::reopenExclusively(table);
    QList<int> numbers;
    filelist::BuildSecondaryIndexes(table, [&](int n) { numbers.append(n); });
    EXPECT_EQ(numbers, QList<int>({1, 2, 3}));
    QStringList names;
    for (const IndexDef &index : table.indexDefs())
        if (!index.primary)
            names.append(index.name + QLatin1Char('=') + index.fields.join(u';'));
    names.sort();
    EXPECT_EQ(names, QStringList({"DateinameIndex=Dateiname;Verzeichnis;Erweiterung;Groesse;Label;VolID",
                                  "ErweiterungIndex=Erweiterung;Dateiname;Verzeichnis;Groesse;Label;VolID",
                                  "GroesseIndex=Groesse;Dateiname;Verzeichnis;Erweiterung;Label;VolID"}));
    filelist::closeFileList(table);
    EXPECT_TRUE(filelist::secondaryIndexesExist(DatenbankPfad));

    // Setting off: the indexes stay.
    ASSERT_TRUE(filelist::OpenFileList(table, {}));
    filelist::PrepareFileListIndexes(table);
    EXPECT_TRUE(filelist::secondaryIndexesExist(DatenbankPfad));
    // Setting on: deleted before the walk; deleting them again does nothing visible.
    SekIndexActive = true;
    filelist::PrepareFileListIndexes(table);
    EXPECT_TRUE(table.active());
    EXPECT_FALSE(table.exclusive());
    EXPECT_FALSE(filelist::secondaryIndexesExist(DatenbankPfad));
    EXPECT_TRUE(filelist::primaryIndexExists(DatenbankPfad));
    filelist::PrepareFileListIndexes(table);
    EXPECT_TRUE(table.active());
}

// Another program (the sqlite3 shell) makes indexes of its own under the names of the file list's, one that
// keeps nothing unique and one that sorts by another field: the next opening makes the file list's anew.
TEST_F(FileListTest, IndexesAnotherProgramReplacedAreMadeAnewAtTheNextOpening)
{
    openFresh();
    filelist::reopenExclusively(table);
    filelist::BuildSecondaryIndexes(table);
    filelist::closeFileList(table);
    const QString indexes =
        QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' ORDER BY name;");
    const QString made = test::runSqliteShell(listPath(), indexes).output;
    const test::ShellRun change = test::runSqliteShell(
        listPath(),
        QStringLiteral("DROP INDEX kv_primary; CREATE INDEX kv_primary ON records (Verzeichnis);"
                       "DROP INDEX DateinameIndex; CREATE INDEX DateinameIndex ON records (Groesse);"));
    ASSERT_TRUE(change.ok) << change.error.toStdString();
    ASSERT_TRUE(filelist::OpenFileList(table, {}));
    EXPECT_EQ(test::runSqliteShell(listPath(), indexes).output, made);
}

// Opening: a missing folder leads to the settings dialog, and the folder chosen there is used; a file
// that is there but cannot be opened is never replaced.
TEST_F(FileListTest, OpenFailuresAskForTheFolderAndNeverReplaceAFile)
{
    const QString good = env.workDir() + QStringLiteral("Dateien/");
    QDir().mkpath(good);
    DatenbankPfad = env.workDir() + QStringLiteral("fehlt/");
    int dialogs = 0;
    int failures = 0;
    filelist::OpenSteps steps{[&] {
                                  ++dialogs;
                                  DatenbankPfad = good;
                              },
                              [&] { ++failures; }};
    EXPECT_TRUE(filelist::OpenFileList(table, steps));
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(table.filePath(), good + QStringLiteral("KV32LIST.DB"));
    table.close();

    // A damaged file list in both folders: the report, the files untouched.
    const QByteArray damaged = "Das ist keine Tabelle, sondern Text.\n";
    QFile::remove(good + QStringLiteral("KV32LIST.DB"));
    for (const QString &folder : {good, env.dataDir()}) {
        QFile file(folder + QStringLiteral("KV32LIST.DB"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }
    DatenbankPfad = env.dataDir();
    dialogs = failures = 0;
    EXPECT_FALSE(filelist::OpenFileList(table, steps));
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(failures, 1);
    EXPECT_FALSE(table.active());
    EXPECT_EQ(test::readFile(env.dataDir() + QStringLiteral("KV32LIST.DB")), damaged);
    EXPECT_EQ(test::readFile(good + QStringLiteral("KV32LIST.DB")), damaged);

    // No folder set at all.
    DatenbankPfad.clear();
    filelist::OpenSteps noFolder{[&] { ++dialogs; }, [&] { ++failures; }};
    EXPECT_FALSE(filelist::OpenFileList(table, noFolder));
    EXPECT_FALSE(QFile::exists(QStringLiteral("KV32LIST.DB")));
}

TEST(FileListExtension, IsWhatFollowsTheLastDot)
{
    EXPECT_EQ(filelist::extensionOf(QStringLiteral("archiv.tar.gz")), QStringLiteral("gz"));
    EXPECT_EQ(filelist::extensionOf(QStringLiteral("README")), QString());
    EXPECT_EQ(filelist::extensionOf(QStringLiteral(".profile")), QStringLiteral("profile"));
    EXPECT_EQ(filelist::extensionOf(QStringLiteral("ende.")), QString());
}
