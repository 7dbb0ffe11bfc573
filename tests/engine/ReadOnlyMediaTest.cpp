// Catalogues on media that cannot be written (a CD, a write-protected share or folder) open for reading:
// their records can be shown, sorted and searched, and every change is refused with a message naming the
// file. Files a user may not read say so. These cases run without root's rights (see WithoutRootRights).
#include "EngineFixtures.h"

#include "engine/DbaseWriter.h"
#include "engine/EngineError.h"
#include "engine/Table.h"
#include "tests/support/TempEnvironment.h"
#include "tests/support/WithoutRootRights.h"

#include <QDir>
#include <QFile>
#include <functional>

namespace kv::test {
namespace {

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

// A catalogue of four records with a secondary index, closed (in WAL mode, as the engine leaves them).
void makeCatalogue(const QString &path)
{
    createTable(path, catalogueFields(), QStringLiteral("Name"));
    {
        Table table;
        table.setTableName(path);
        table.open();
        appendCatalogue(table, QStringLiteral("Doom"), 3, QStringLiteral("Spiele"));
        appendCatalogue(table, QStringLiteral("Anno"), 1, QStringLiteral("Spiele"));
        appendCatalogue(table, QStringLiteral("Word"), 2, QStringLiteral("Büro"));
        appendCatalogue(table, QStringLiteral("Excel"), 4, QStringLiteral("Büro"));
    }
    Table exclusive;
    exclusive.setTableName(path);
    exclusive.setExclusive(true);
    exclusive.addIndex(QStringLiteral("DatentraegerNrIndex"), QStringLiteral("DatentraegerNr;Name"));
}

// The table reads, sorts and searches; each kind of change is refused with the message naming it.
void expectReadableNotWritable(const QString &path)
{
    const QString refused =
        QStringLiteral("Die Tabelle liegt schreibgeschützt vor und kann nur gelesen werden. Tabelle: ") +
        path;
    Table table;
    table.setTableName(path);
    table.open();
    EXPECT_FALSE(table.canModify());
    EXPECT_EQ(namesInOrder(table), QStringList({QStringLiteral("Anno"), QStringLiteral("Doom"),
                                                QStringLiteral("Excel"), QStringLiteral("Word")}));
    table.setIndexName(QStringLiteral("DatentraegerNrIndex"));
    EXPECT_EQ(namesInOrder(table), QStringList({QStringLiteral("Anno"), QStringLiteral("Word"),
                                                QStringLiteral("Doom"), QStringLiteral("Excel")}));
    table.setIndexName(QString());
    table.findNearest({QStringLiteral("e")});
    EXPECT_EQ(table.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("Excel"));
    EXPECT_EQ(table.recNo(), 3);
    EXPECT_TRUE(table.locate(QStringLiteral("Kategorie"), {QStringLiteral("büro")}, {true, false}));
    const struct {
        const char *name;
        std::function<void()> change;
    } changes[] = {
        {"edit", [&] { table.edit(); }},
        {"append", [&] { table.append(); }},
        {"delete", [&] { table.deleteRecord(); }},
        {"batch", [&] { table.beginBatch(); }},
    };
    for (const auto &c : changes) {
        SCOPED_TRACE(c.name);
        try {
            c.change();
            ADD_FAILURE() << "changed a table that cannot be written";
        } catch (const Error &e) {
            EXPECT_EQ(e.message(), refused);
        }
        EXPECT_EQ(table.state(), DataSetState::Browse);
    }
    table.close();
    Table indexes;
    indexes.setTableName(path);
    try {
        indexes.addIndex(QStringLiteral("LabelIndex"), QStringLiteral("Label;Name"));
        ADD_FAILURE() << "added an index to a table that cannot be written";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), refused);
    }
}

TEST(ReadOnlyMedia, DISABLED_ChildWriteProtectedFileOpensForReading)
{
    TempEnvironment env;
    const QString path = env.workDir() + QStringLiteral("KATALOG.db");
    makeCatalogue(path);
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QByteArray before = readFile(path);
    expectReadableNotWritable(path);
    EXPECT_EQ(readFile(path), before);
}

TEST(ReadOnlyMedia, WriteProtectedFileOpensForReading)
{
    runWithoutRootRights(QStringLiteral("ReadOnlyMedia.DISABLED_ChildWriteProtectedFileOpensForReading"));
}

// A folder that cannot be written (a CD): the file is read as it lies, no companion file is made beside it.
TEST(ReadOnlyMedia, DISABLED_ChildCatalogueInAWriteProtectedFolderOpensForReading)
{
    TempEnvironment env;
    const QString folder = env.workDir() + QStringLiteral("cdrom/");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("KATALOG.db");
    makeCatalogue(path);
    const QByteArray before = readFile(path);
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    expectReadableNotWritable(path);
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(entriesOf(folder), QStringList({QStringLiteral("KATALOG.db")}));
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(ReadOnlyMedia, CatalogueInAWriteProtectedFolderOpensForReading)
{
    runWithoutRootRights(
        QStringLiteral("ReadOnlyMedia.DISABLED_ChildCatalogueInAWriteProtectedFolderOpensForReading"));
}

// Files that may not be read, and targets that may not be written, say so and name the user's file.
TEST(ReadOnlyMedia, DISABLED_ChildNoAccessIsReportedAsSuch)
{
    TempEnvironment env;
    const QString path = env.workDir() + QStringLiteral("KATALOG.db");
    makeCatalogue(path);
    const QString locked = env.workDir() + QStringLiteral("gesperrt/");
    ASSERT_TRUE(QDir().mkpath(locked));
    const QString hidden = locked + QStringLiteral("KATALOG.db");
    ASSERT_TRUE(QFile::copy(path, hidden));
    ASSERT_TRUE(QFile::setPermissions(hidden, QFile::WriteOwner));
    Table table;
    table.setTableName(hidden);
    try {
        table.open();
        ADD_FAILURE() << "opened a file that may not be read";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("Die Datei kann nicht geöffnet werden. Zugriff verweigert. Datei: ") +
                      hidden);
    }
    ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
    const QString target = locked + QStringLiteral("Sicherung.db");
    try {
        Table::copyTable(path, target);
        ADD_FAILURE() << "copied into a folder that may not be written";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("Die Datei kann nicht angelegt werden. Zugriff verweigert. Datei: ") +
                      target);
    }
    try {
        DbaseWriter writer(locked + QStringLiteral("kat.DBF"), {{QStringLiteral("NAME"), 10}});
        ADD_FAILURE() << "wrote into a folder that may not be written";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().endsWith(QStringLiteral("Zugriff verweigert."))) << e.what();
    }
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(entriesOf(locked), QStringList({QStringLiteral("KATALOG.db")}));
}

TEST(ReadOnlyMedia, NoAccessIsReportedAsSuch)
{
    runWithoutRootRights(QStringLiteral("ReadOnlyMedia.DISABLED_ChildNoAccessIsReportedAsSuch"));
}

} // namespace
} // namespace kv::test
