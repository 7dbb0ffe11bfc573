#include "cataloguer/settings/Settings.h"
#include "cataloguer/shell/Kelvarimondex32.h"
#include "engine/SqliteConnection.h"
#include "engine/Table.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SqliteShell.h"
#include "tests/support/TempEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

using UndoTableLifecycle = kv::test::IsolatedTest;

TEST_F(UndoTableLifecycle, EveryStartMakesItEmptyAndEveryEndDeletesIt)
{
    DatenbankPfad = env.dataDir();
    const QString path = env.programDir() + QStringLiteral("Undo.db");
    {
        // A table left behind by an earlier run that ended abnormally.
        kv::Table leftOver;
        leftOver.setFieldDefs({kv::FieldDef::text(QStringLiteral("Name"), 255)});
        leftOver.setTableName(path);
        leftOver.createTable();
        leftOver.open();
        leftOver.append();
        leftOver.fieldByName(QStringLiteral("Name")).setAsString(QStringLiteral("Alt"));
        leftOver.post();
    }
    auto window = std::make_unique<TKelvarimondex32Main>();
    ASSERT_TRUE(window->Undo.active());
    EXPECT_EQ(window->Undo.recordCount(), 0);
    EXPECT_TRUE(window->Undo.hasPrimaryIndex());
    EXPECT_EQ(window->Undo.fieldCount(), 15);
    window.reset();
    EXPECT_FALSE(QFileInfo::exists(path));
}

// The undo table is an ordinary SQLite file like a catalogue, also where an earlier version left one whose
// index only it could read: the sqlite3 shell, nothing loaded, checks, counts and changes it, and the
// program finds the shell's record by its key.
TEST_F(UndoTableLifecycle, EveryProgramCanUseIt)
{
    DatenbankPfad = env.dataDir();
    const QString path = env.programDir() + QStringLiteral("Undo.db");
    {
        kv::SqliteConnection old(path, kv::SqliteConnection::Mode::Create);
        old.exec(QStringLiteral("CREATE TABLE records (Name VARCHAR(255)); CREATE UNIQUE INDEX kv_primary ON "
                                "records (Name COLLATE KVSORT); INSERT INTO records VALUES ('Alt')"));
    }
    auto window = std::make_unique<TKelvarimondex32Main>();
    ASSERT_TRUE(window->Undo.active());
    const auto shell = [&](const QString &statements) {
        const kv::test::ShellRun run = kv::test::runSqliteShell(path, statements);
        EXPECT_TRUE(run.ok) << statements.toStdString() << ": " << run.error.toStdString();
        return run.output;
    };
    EXPECT_EQ(shell(QStringLiteral("PRAGMA integrity_check; SELECT count(*) FROM records;")),
              QStringLiteral("ok\n0"));
    shell(QStringLiteral("INSERT INTO records (Name, DatentraegerNr) VALUES ('Zebra', 1), ('Äpfel', 2), "
                         "('apfel', 3); DELETE FROM records WHERE Name = 'apfel';"));
    EXPECT_EQ(shell(QStringLiteral("PRAGMA integrity_check; SELECT count(*) FROM records;")),
              QStringLiteral("ok\n2"));
    window->Undo.refresh();
    ASSERT_TRUE(window->Undo.findKey({QStringLiteral("Äpfel")}));
    EXPECT_EQ(window->Undo.fieldByName(QStringLiteral("DatentraegerNr")).asInteger(), 2);
    EXPECT_EQ(window->Undo.recNo(), 1);
    EXPECT_FALSE(window->Undo.findKey({QStringLiteral("apfel")}));
    // The program wrote the sort text of the shell's record: the shell sorts as the program does.
    EXPECT_EQ(
        shell(QStringLiteral("SELECT Name FROM records ORDER BY ifnull(kv_sort_Name, Name) COLLATE NOCASE, "
                             "Name;")),
        QStringLiteral("Äpfel\nZebra"));
}

TEST_F(UndoTableLifecycle, AnUncreatableTableIsReportedAndTheStartGoesOn)
{
    DatenbankPfad = env.dataDir();
    // A folder in the way of the table file.
    ASSERT_TRUE(QDir().mkpath(env.programDir() + QStringLiteral("Undo.db")));
    kv::test::ScriptedDialogs dialogs;
    dialogs.expectBox(kv::MessageBoxKind::Error,
                      QStringLiteral("Fehler beim Erzeugen der Undo Tabelle! Die BDE ist nicht korrekt "
                                     "initialisiert!"),
                      kv::MessageBoxButton::Cancel);
    TKelvarimondex32Main window;
    EXPECT_FALSE(window.Undo.active());
    EXPECT_TRUE(window.isWindow());
    const QByteArray log = kv::test::readFile(env.programDir() + QStringLiteral("kv32.log"));
    EXPECT_TRUE(log.isEmpty() || log.contains("Undo Tabelle"));
}

// An Undo.db that another program holds at the start is not the program's: it stays at the start, with a
// box that says why, and at the end, also once that program has let it go.
TEST_F(UndoTableLifecycle, ATableAnotherProgramHoldsStaysAtTheStartAndAtTheEnd)
{
    DatenbankPfad = env.dataDir();
    const QString path = env.programDir() + QStringLiteral("Undo.db");
    auto other = std::make_unique<kv::test::SqliteShell>(path);
    other->run(
        QStringLiteral("CREATE TABLE Notiz(Text); BEGIN EXCLUSIVE; INSERT INTO Notiz VALUES('Fremd');"));
    kv::test::ScriptedDialogs dialogs;
    dialogs.expectExactBox(
        kv::MessageBoxKind::Error,
        QStringLiteral("Fehler beim Erzeugen der Undo Tabelle! Ein anderes Programm verwendet "
                       "die Datei „%1“; sie bleibt, wie sie ist.")
            .arg(path),
        kv::MessageBoxButton::Cancel);
    auto window = std::make_unique<TKelvarimondex32Main>();
    EXPECT_FALSE(window->Undo.active());
    EXPECT_EQ(other->finish(QStringLiteral("COMMIT;")).toStdString(), "");
    other.reset();
    window.reset();
    const kv::test::ShellRun notes =
        kv::test::runSqliteShell(path, QStringLiteral("SELECT Text FROM Notiz;"));
    EXPECT_TRUE(notes.ok) << notes.error.toStdString();
    EXPECT_EQ(notes.output, QStringLiteral("Fremd"));
}
