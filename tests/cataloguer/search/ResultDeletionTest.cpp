/*
 * Tests kv::search::ResultDeletion, which walks a table of result rows and deletes from a
 * catalogue table the record each row stands for. prepare writes and opens the catalogue under an
 * optional index and fills an unindexed result table that has the catalogue's columns. deleteAll
 * then calls deleteCurrentRow until rowsRemain turns false, checks that exactly one call was made
 * per result row, and returns the catalogue names that are left. The cases cover rows whose record
 * is gone, prefix and case rules for texts, empty fields, the choice among several matches, and a
 * stop callback asked while the names are read.
 */
#include "SearchFixture.h"

#include "cataloguer/catalogue/CatalogueRecord.h"
#include "cataloguer/search/ResultDeletion.h"
#include "engine/Table.h"
#include "tests/support/TempEnvironment.h"

#include <gtest/gtest.h>

namespace {

using kv::test::CatalogueRow;

// A catalogue and a table of result rows beside it; the rows are any values a result can hold.
class ResultDeletionTest : public kv::test::IsolatedTest {
protected:
    // Both tables must be closed before a second call, because this rewrites the catalogue file
    // and reopens both tables; the loops below close them first. With no order given, the later
    // test expects the catalogue to be walked by name.
    void prepare(const QList<CatalogueRow> &catalogueRows, const QList<CatalogueRow> &resultRows,
                 const QString &order = {})
    {
        kv::test::writeCatalogue(env.workDir() + QStringLiteral("Katalog.db"), catalogueRows);
        catalogue.setTableName(env.workDir() + QStringLiteral("Katalog.db"));
        catalogue.setIndexName(order);
        catalogue.open();
        // Without an index: the rows are walked in the order given, and may repeat.
        result.setTableName(env.workDir() + QStringLiteral("Ergebnis.db"));
        // The result table takes the catalogue's field definitions, so a row can carry every value
        // a record holds.
        result.setFieldDefs(kv::catalogueFieldDefs());
        result.createTable();
        result.open();
        for (const CatalogueRow &row : resultRows)
            kv::test::appendRow(result, row);
    }

    // Walks every row, as the overview's command does, and returns the names left in the catalogue.
    QStringList deleteAll(int expectedDeletions)
    {
        // No stop callback is passed here, so the reading of the catalogue runs to its end.
        kv::search::ResultDeletion deletion(catalogue, result);
        int walked = 0;
        // Each call handles one row whether or not it deletes anything, so walked counts calls and
        // not deletions.
        while (deletion.rowsRemain()) {
            deletion.deleteCurrentRow();
            ++walked;
        }
        // Example: rows Tetris, Doom, Doom against records Doom and Quake give three calls but
        // only one deletion.
        EXPECT_EQ(walked, result.recordCount());
        EXPECT_EQ(deletion.deletedCount(), expectedDeletions);
        return kv::test::sortedNames(catalogue);
    }

    kv::Table catalogue;
    kv::Table result;
};

// Sorted, so the list compares equal to what sortedNames returns for the catalogue.
QStringList names(std::initializer_list<const char *> list)
{
    QStringList result;
    for (const char *name : list)
        result.append(QString::fromUtf8(name));
    result.sort();
    return result;
}

// Every text field is filled, so each case below changes just the one field it is testing.
CatalogueRow game(const char *name, const char *category = "Spiele", int medium = 7)
{
    return {.name = name,
            .mediumNumber = medium,
            .medium = "CDROM",
            .drive = "D",
            .label = "SPIELE",
            .serial = "1234ABCD",
            .totalSize = "650000000",
            .freeSpace = "0",
            .status = "Standard",
            .category = category,
            .stamp = "01.02.1999 12:00:00",
            .count = 1,
            .of = 1};
}

TEST_F(ResultDeletionTest, EachRowDeletesTheRecordItStandsFor)
{
    prepare({game("Doom"), game("Quake"), game("Tetris"), game("Zork")},
            {game("Doom"), game("Tetris"), game("Zork")});
    EXPECT_EQ(deleteAll(3), names({"Quake"}));
}

TEST_F(ResultDeletionTest, ARowWhoseRecordIsGoneDeletesNothing)
{
    // Tetris has no record. The first Doom deletes its record, and the second Doom then finds
    // nothing left to delete.
    prepare({game("Doom"), game("Quake")}, {game("Tetris"), game("Doom"), game("Doom")});
    EXPECT_EQ(deleteAll(1), names({"Quake"}));
}

TEST_F(ResultDeletionTest, TextsMatchByTheirBeginningWithoutRegardToCase)
{
    const struct {
        const char *what;
        CatalogueRow record;
        CatalogueRow row;
        bool deleted;
    } cases[] = {
        {"the same record", game("Doom"), game("Doom"), true},
        {"a longer name", game("Foobar"), game("Foo"), true},
        {"another case", game("DOOM II"), game("doom ii"), true},
        {"umlauts in another case", game("Ärger im Büro"), game("ärger im BÜRO"), true},
        {"a sign without a capital of its own", game("µTorrent 2"), game("µTorrent"), true},
        {"a shorter name", game("Doom"), game("Doom II"), false},
        {"another text field begins alike",
         [] {
             CatalogueRow r = game("Doom");
             r.status = "Standard-Version";
             return r;
         }(),
         game("Doom"), true},
        {"another number", game("Doom", "Spiele", 8), game("Doom", "Spiele", 7), false},
        {"a field filled where the row is empty", game("Doom"),
         [] {
             CatalogueRow r = game("Doom");
             r.label = nullptr;
             return r;
         }(),
         false},
        {"a field empty where the row is filled",
         [] {
             CatalogueRow r = game("Doom");
             r.serial = nullptr;
             return r;
         }(),
         game("Doom"), false},
        {"both empty",
         [] {
             CatalogueRow r = game("Doom");
             r.serial = nullptr;
             r.count = -1;
             return r;
         }(),
         [] {
             CatalogueRow r = game("Doom");
             r.serial = nullptr;
             r.count = -1;
             return r;
         }(),
         true},
    };
    // Each case starts from a fresh pair of tables with one record beside Quake. The expected
    // result is one deletion with only Quake left, or none with both names left.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        catalogue.close();
        result.close();
        prepare({c.record, game("Quake")}, {c.row});
        EXPECT_EQ(deleteAll(c.deleted ? 1 : 0),
                  c.deleted ? names({"Quake"}) : names({"Quake", c.record.name}));
    }
}

// The row's name "Foo" and category "Spiel" are prefixes of both the Foo and the Foobar record, so
// only the walking order decides which one is deleted.
TEST_F(ResultDeletionTest, OfSeveralMatchesTheFirstInTheCatalogueOrderGoes)
{
    // By name "Foo" comes first; by category "Foobar" (Action) comes before "Foo" (Sport).
    const QList<CatalogueRow> records = {game("Foo", "Spiel, Sport"), game("Foobar", "Spiel, Action"),
                                         game("Zork")};
    const QList<CatalogueRow> rows = {game("Foo", "Spiel")};
    prepare(records, rows);
    EXPECT_EQ(deleteAll(1), names({"Foobar", "Zork"}));

    catalogue.close();
    result.close();
    prepare(records, rows, QStringLiteral("KategorieIndex"));
    EXPECT_EQ(deleteAll(1), names({"Foo", "Zork"}));
}

TEST_F(ResultDeletionTest, AnEmptyNameReachesOnlyTheRecordWithoutName)
{
    // Both rows are the same nameless record. The first deletes it; the second finds no nameless
    // record, and Doom is not reached.
    CatalogueRow unnamed = game(nullptr);
    prepare({unnamed, game("Doom")}, {unnamed, unnamed});
    EXPECT_EQ(deleteAll(1), names({"Doom"}));
}

} // namespace

// "Abbrechen" while the catalogue's names are read: the reading stops and no row is walked.
TEST_F(ResultDeletionTest, AStopWhileTheNamesAreReadLeavesNoRowToWalk)
{
    std::vector<QByteArray> texts; // the rows point into them
    // The catalogue is large enough that the stop callback is asked more than once while the names
    // are read.
    for (int i = 0; i < 2500; ++i)
        texts.push_back(QByteArray("Spiel ") + QByteArray::number(i));
    QList<CatalogueRow> many;
    for (const QByteArray &text : texts)
        many.append(game(text.constData()));
    prepare(many, {game("Spiel 7")});
    int asked = 0;
    {
        // The callback answers true once and false at the second ask. The constructor stops
        // reading there, so no row is left to walk.
        kv::search::ResultDeletion stopped(catalogue, result, [&] { return ++asked < 2; });
        EXPECT_EQ(asked, 2);
        EXPECT_FALSE(stopped.rowsRemain());
    }
    kv::search::ResultDeletion going(catalogue, result, [&] { return true; });
    ASSERT_TRUE(going.rowsRemain());
    // "Spiel 7" is a prefix of "Spiel 70" and others as well, but only one record goes, leaving
    // 2499.
    EXPECT_TRUE(going.deleteCurrentRow());
    EXPECT_EQ(catalogue.recordCount(), 2499);
}
