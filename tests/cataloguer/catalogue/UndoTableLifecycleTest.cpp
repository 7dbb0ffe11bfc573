#include "cataloguer/shell/Globals.h"
#include "cataloguer/shell/Kelvarimondex32.h"
#include "engine/Table.h"
#include "tests/support/ScriptedDialogs.h"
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
