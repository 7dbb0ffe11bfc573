// Putting a built table file in place of another while other programs (the sqlite3 shell) or a table of
// this process use the old one: a file in use stays with every transaction made on it, a free one is
// replaced.
#include "EngineFixtures.h"

#include "engine/EngineError.h"
#include "engine/TableReplacement.h"
#include "tests/support/SqliteShell.h"
#include "tests/support/TempEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <functional>

#include <gtest/gtest.h>

namespace kv::test {
namespace {

struct OtherUse {
    const char *name;
    const char *journalMode; // of the old file
    const char *held;        // what the other program has run when the file is to be replaced
    const char *ending;      // what it runs afterwards
    bool keepsTheFile;
};

const OtherUse otherUses[] = {
    {"WalWriteTransaction", "wal", "BEGIN IMMEDIATE; INSERT INTO records(Name) VALUES('Fremd');", "COMMIT;",
     true},
    {"WalReadTransaction", "wal", "BEGIN; SELECT count(*) FROM records;", "COMMIT;", true},
    {"WalOpenAfterARead", "wal", "SELECT count(*) FROM records;", "", true},
    {"WalOpenNotYetRead", "wal", "", "", false},
    {"RollbackWriteTransaction", "delete", "BEGIN IMMEDIATE; INSERT INTO records(Name) VALUES('Fremd');",
     "COMMIT;", true},
    {"RollbackReadTransaction", "delete", "BEGIN; SELECT count(*) FROM records;", "COMMIT;", true},
    {"RollbackOpenAfterARead", "delete", "SELECT count(*) FROM records;", "", false},
};

class TableReplacement : public IsolatedTest, public ::testing::WithParamInterface<OtherUse> {
protected:
    QString target = env.workDir() + QStringLiteral("Alt.db");
    QString built = env.workDir() + QStringLiteral("Alt.db.neu");

    void SetUp() override
    {
        for (const auto &[path, name] :
             {std::pair{target, QStringLiteral("Alt")}, {built, QStringLiteral("Neu")}}) {
            // No index: the shell knows none of the engine's collations.
            createTable(path, catalogueFields(), QString());
            Table table;
            table.setTableName(path);
            table.open();
            appendCatalogue(table, name);
        }
    }

    QStringList namesIn(const QString &path)
    {
        Table table;
        table.setTableName(path);
        table.open();
        return namesInOrder(table);
    }

    // Changes the old file while the other program of the case holds it, then lets that program end what
    // it began; whether the change was refused (with the in-use message).
    bool refusedWhileHeld(const std::function<void()> &change)
    {
        const OtherUse &use = GetParam();
        {
            SqliteShell shell(target);
            shell.run(QStringLiteral("PRAGMA journal_mode=%1;").arg(QLatin1String(use.journalMode)));
            shell.finish({});
        }
        SqliteShell other(target);
        other.run(QLatin1String(use.held));
        bool refused = false;
        try {
            change();
        } catch (const Error &error) {
            refused = true;
            EXPECT_EQ(error.message(), engineMessages::tableInUse(target));
        }
        EXPECT_EQ(other.finish(QLatin1String(use.ending)).toStdString(), "");
        return refused;
    }
    // The old file's names once the other program has ended, where it kept the file.
    QStringList namesKept() const
    {
        return QByteArray(GetParam().held).contains("INSERT") ? QStringList({"Alt", "Fremd"})
                                                              : QStringList({"Alt"});
    }
};

TEST_P(TableReplacement, KeepsAFileAnotherProgramHoldsWithItsTransaction)
{
    const OtherUse &use = GetParam();
    EXPECT_EQ(refusedWhileHeld([&] { replaceTableFile(built, target); }), use.keepsTheFile);
    if (use.keepsTheFile) {
        EXPECT_EQ(namesIn(target), namesKept());
        EXPECT_EQ(namesIn(built), QStringList({"Neu"}));
    } else {
        EXPECT_EQ(namesIn(target), QStringList({"Neu"}));
        EXPECT_FALSE(QFileInfo::exists(built));
    }
}

// Made anew (the undo table at every start, a new catalogue over an old one) or deleted, a file goes only
// when it would be replaced: one another program holds stays with every transaction made on it.
TEST_P(TableReplacement, CreatingAnewKeepsAFileAnotherProgramHoldsWithItsTransaction)
{
    const OtherUse &use = GetParam();
    Table anew;
    anew.setTableName(target);
    anew.setFieldDefs(catalogueFields());
    EXPECT_EQ(refusedWhileHeld([&] { anew.createTable(); }), use.keepsTheFile);
    EXPECT_EQ(namesIn(target), use.keepsTheFile ? namesKept() : QStringList());
}

INSTANTIATE_TEST_SUITE_P(Engine, TableReplacement, ::testing::ValuesIn(otherUses),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(TableReplacement, KeepsAFileATableOfThisProcessHolds)
{
    Table table;
    table.setTableName(target);
    table.open();
    EXPECT_THROW(replaceTableFile(built, target), Error);
    EXPECT_EQ(namesInOrder(table), QStringList({"Alt"}));
    table.close();
    replaceTableFile(built, target);
    EXPECT_EQ(namesIn(target), QStringList({"Neu"}));
}

// A save as or a backup copies over its target the same way: another program's commit on the old file
// must not be lost.
TEST_F(TableReplacement, CopyKeepsATargetAnotherProgramWritesWithItsCommit)
{
    {
        SqliteShell shell(target);
        shell.run(QStringLiteral("PRAGMA journal_mode=wal;"));
        shell.finish({});
    }
    SqliteShell other(target);
    other.run(QStringLiteral("BEGIN IMMEDIATE; INSERT INTO records(Name) VALUES('Fremd');"));
    try {
        Table::copyTable(built, target);
        ADD_FAILURE() << "the copy replaced a file another program writes";
    } catch (const Error &error) {
        EXPECT_EQ(error.message(), engineMessages::tableInUse(target));
    }
    EXPECT_EQ(other.finish(QStringLiteral("COMMIT;")).toStdString(), "");
    EXPECT_EQ(namesIn(target), QStringList({"Alt", "Fremd"}));
    EXPECT_EQ(QDir(env.workDir()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("kv32-copy")),
              QStringList());
}

} // namespace
} // namespace kv::test
