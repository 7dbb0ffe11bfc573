/*
 * Checks DataSetModel, the Qt item model over a DataSource. It covers columns chosen by field
 * name, headers from display labels, fetching rows as needed, and following the cursor both ways.
 * Posts, deletes and key edits must arrive as row inserts, removes and moves, never resets.
 * Further tests check bookmarkAt on tables and queries, and windowed reading of a large query
 * result. QAbstractItemModelTester in fatal mode checks the model's consistency on every change.
 * The first fixture fills a keyed catalogue with C, A and B; LargeDataSetTest fills a file list
 * with 3000 records.
 */
#include "EngineFixtures.h"

#include "engine/DataSetModel.h"
#include "engine/DataSource.h"
#include "engine/Query.h"
#include "engine/Table.h"
#include "tests/support/TempEnvironment.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <algorithm>

namespace kv::test {
namespace {

class DataSetModelTest : public IsolatedTest {
protected:
    Table table;
    // Declared after table, so it is built with the table alive and destroyed before it.
    DataSource source{&table};
    DataSetModel model;

    void SetUp() override
    {
        const QString path = env.workDir() + QStringLiteral("KATALOG.db");
        createTable(path, catalogueFields(), QStringLiteral("Name"));
        table.setTableName(path);
        // headerData shows this label instead of the field name.
        table.setDisplayLabel(QStringLiteral("Name"), QStringLiteral("Programmname"));
        table.open();
        // They are appended as C, A, B but show in key order A, B, C.
        for (const char *name : {"C", "A", "B"})
            appendCatalogue(table, QString::fromLatin1(name));
    }
};

TEST_F(DataSetModelTest, ShowsRowsOnDemandAndFollowsTheCursor)
{
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // A name missing from the data set still makes a column; its cells hold an invalid variant.
    model.setColumns({QStringLiteral("Name"), QStringLiteral("DatentraegerNr"), QStringLiteral("Memo"),
                      QStringLiteral("FehltImErgebnis")});
    model.setDataSource(&source);
    QSignalSpy moves(&model, &DataSetModel::currentRowChanged);
    ASSERT_EQ(model.rowCount(), 3);
    ASSERT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Programmname"));
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("A"));
    EXPECT_EQ(model.data(model.index(2, 0)).toString(), QStringLiteral("C"));
    // Row 1 is B. Edit role gives the raw number rather than display text.
    EXPECT_EQ(model.data(model.index(1, 1), Qt::EditRole).toLongLong(), 1);
    // Display role shows a memo as the text "(Memo)", not its contents.
    EXPECT_EQ(model.data(model.index(1, 2)).toString(), QStringLiteral("(Memo)"));
    EXPECT_FALSE(model.data(model.index(1, 3)).isValid());

    table.first();
    EXPECT_EQ(model.currentRow(), 0);
    // Setting the row moves the table's cursor, and moving the cursor moves the row, as
    // table.first() showed.
    model.setCurrentRow(2);
    EXPECT_EQ(table.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("C"));
    EXPECT_EQ(model.currentRow(), 2);
    EXPECT_FALSE(moves.isEmpty());

    table.edit();
    table.fieldByName(QStringLiteral("Name")).setAsString(QStringLiteral("Cx"));
    EXPECT_EQ(model.data(model.index(2, 0)).toString(), QStringLiteral("Cx")); // pending value shown
    table.post();
    // "AA" sorts between "A" and "B", so it lands at row 1 and the cursor follows it there.
    appendCatalogue(table, QStringLiteral("AA"));
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.data(model.index(1, 0)).toString(), QStringLiteral("AA"));
    EXPECT_EQ(model.currentRow(), 1);
    table.deleteRecord();
    EXPECT_EQ(model.rowCount(), 3);
    appendCatalogue(table, QStringLiteral("ZZ")); // a new last row
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.currentRow(), 3);
    table.deleteRecord();
    // After closing, the model has no rows and no current row; reopening brings the three records
    // back.
    table.setIndexName(QString());
    table.close();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.currentRow(), -1);
    table.open();
    EXPECT_EQ(model.rowCount(), 3);
}

TEST_F(DataSetModelTest, QueryResultsWithAnyColumns)
{
    Query query;
    query.setDatabaseName(env.workDir());
    // The query names the table by its file name in lower case.
    query.setSql(QStringLiteral("SELECT Name, length(Name) AS Laenge FROM katalog.db"));
    DataSource querySource(&query);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setDataSource(&querySource);
    EXPECT_EQ(model.rowCount(), 0);
    query.open();
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Laenge"));
    // Every name has one letter, so each row's Laenge is "1".
    EXPECT_EQ(model.data(model.index(2, 1)).toString(), QStringLiteral("1"));
}

TEST_F(DataSetModelTest, BookmarkAtARowIsTheBookmarkOfThatRecordWithoutMovingTheCursor)
{
    Query query;
    query.setDatabaseName(env.workDir());
    query.setSql(QStringLiteral("SELECT Name FROM katalog.db ORDER BY Name DESC"));
    query.open();
    // The same checks run on the table (A, B, C) and on the descending query (C, B, A).
    for (DataSet *set : {static_cast<DataSet *>(&table), static_cast<DataSet *>(&query)}) {
        set->first();
        const QString before = set->fields()[0]->asString();
        // Taking bookmarks for rows 0 to 2 must leave the cursor's record and recNo as they were.
        const Bookmark marks[] = {set->bookmarkAt(0), set->bookmarkAt(1), set->bookmarkAt(2)};
        EXPECT_EQ(set->fields()[0]->asString(), before);
        EXPECT_EQ(set->recNo(), 1);
        for (int row = 0; row < 3; ++row) {
            // recNo counts from 1, row from 0.
            set->setRecNo(row + 1);
            EXPECT_EQ(set->bookmark(), marks[row]) << row;
        }
        // Rows past the last one or below zero give an invalid bookmark.
        EXPECT_FALSE(set->bookmarkAt(3).isValid());
        EXPECT_FALSE(set->bookmarkAt(-1).isValid());
    }
}

} // namespace
} // namespace kv::test

namespace kv::test {
namespace {

// A table larger than a first screen: 3000 records in a file list, each name its number.
class LargeDataSetTest : public IsolatedTest {
protected:
    QString path = env.workDir() + QStringLiteral("KV32LIST.DB");
    static constexpr int records = 3000;

    void SetUp() override
    {
        createTable(path, fileListFields(), fileListPrimaryFields());
        Table files;
        files.setTableName(path);
        files.open();
        files.beginBatch();
        for (int i = 0; i < records; ++i) {
            files.append();
            files.fieldByName(QStringLiteral("Verzeichnis")).setAsString(QStringLiteral("C:\\"));
            files.fieldByName(QStringLiteral("Dateiname"))
                .setAsString(QStringLiteral("D%1").arg(i, 5, 10, QChar(u'0')));
            files.fieldByName(QStringLiteral("Groesse")).setAsInteger(i);
            files.post();
        }
        files.endBatch();
    }
    static QString nameOf(int i) { return QStringLiteral("D%1").arg(i, 5, 10, QChar(u'0')); }
};

// A bound model learns of posted, deleted and key-edited records as rows inserted, removed and moved,
// never by a reset; a grid's first screen needs only the first rows, and more come as it scrolls on.
TEST_F(LargeDataSetTest, ModelFollowsRowByRowAndFetchesAsItScrolls)
{
    Table table;
    table.setTableName(path);
    table.open();
    DataSource source(&table);
    DataSetModel model;
    model.setColumns({QStringLiteral("Dateiname")});
    model.setDataSource(&source);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The first load holds fewer rows than records, yet row 10 is already readable.
    EXPECT_LT(model.rowCount(), records);
    EXPECT_TRUE(model.canFetchMore({}));
    EXPECT_EQ(model.data(model.index(10, 0)).toString(), nameOf(10));

    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    table.append();
    table.fieldByName(QStringLiteral("Verzeichnis")).setAsString(QStringLiteral("C:\\"));
    // "D00005x" sorts right after D00005, which puts it at row 6.
    table.fieldByName(QStringLiteral("Dateiname")).setAsString(QStringLiteral("D00005x"));
    table.post();
    // (Rows the model fetches on are told as inserted at the end, too.)
    const auto insertedAt = [&](int row) {
        return std::count_if(inserted.begin(), inserted.end(), [row](const QList<QVariant> &arguments) {
            return arguments.at(1).toInt() == row && arguments.at(2).toInt() == row;
        });
    };
    EXPECT_EQ(insertedAt(6), 1);
    EXPECT_EQ(model.currentRow(), 6);
    EXPECT_EQ(model.data(model.index(6, 0)).toString(), QStringLiteral("D00005x"));
    table.edit();
    // Renaming to "D00001x" moves the record from row 6 to row 2, after D00000 and D00001, as one
    // move; row 6 again shows D00005.
    table.fieldByName(QStringLiteral("Dateiname")).setAsString(QStringLiteral("D00001x"));
    table.post();
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(model.currentRow(), 2);
    EXPECT_EQ(model.data(model.index(2, 0)).toString(), QStringLiteral("D00001x"));
    EXPECT_EQ(model.data(model.index(6, 0)).toString(), nameOf(5));
    // The current record, D00001x at row 2, is deleted, so D00002 moves up into row 2.
    table.deleteRecord();
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(model.data(model.index(2, 0)).toString(), nameOf(2));
    EXPECT_EQ(resets.count(), 0);

    // Scrolled to the end, the rows are all the records.
    while (model.canFetchMore({}))
        model.fetchMore({});
    EXPECT_EQ(model.rowCount(), records);
    EXPECT_EQ(model.data(model.index(records - 1, 0)).toString(), nameOf(records - 1));
    // With every row fetched, moving to the last record makes the last row current.
    table.last();
    EXPECT_EQ(model.currentRow(), records - 1);
    EXPECT_EQ(resets.count(), 0);
}

// A query's result is fetched as far as it is read and read again in windows from disk: rows read in any
// order are right, counting does not fetch them, and the cursor goes to the last row and back.
TEST_F(LargeDataSetTest, QueryResultsAreReadInWindows)
{
    Query query;
    query.setDatabaseName(env.workDir());
    // The parameter :von filters, and the text after the semicolon is an SQL comment.
    query.setSql(QStringLiteral("SELECT Dateiname, Groesse FROM kv32list WHERE Groesse >= :von "
                                "ORDER BY Groesse DESC; -- the largest first"));
    // Groesse from 1000 to 2999 gives 2000 rows, largest first.
    query.setParam(QStringLiteral("von"), 1000);
    query.open();
    EXPECT_LT(query.knownRecordCount(), 10) << "opening fetched more than the first row";
    EXPECT_FALSE(query.allRecordsKnown());
    // recordCount gives the full 2000, and only now is the whole result known.
    EXPECT_EQ(query.recordCount(), records - 1000);
    EXPECT_TRUE(query.allRecordsKnown());
    // Row r holds Groesse 2999 - r. For example, row 1500 is D01499, which is nameOf(records - 1 -
    // 1500), and its bookmark id is 1500.
    for (const int row : {1500, 3, 1999, 0, 700, 1200, 1999, 50}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(query.recordAt(row).value(0).toString(), nameOf(records - 1 - row));
        EXPECT_EQ(query.bookmarkAt(row).id, row);
    }
    query.last();
    // recNo counts from 1, so the last of 2000 rows is 2000, with Groesse 1000.
    EXPECT_EQ(query.recNo(), records - 1000);
    EXPECT_EQ(query.fieldByName(QStringLiteral("Groesse")).asInteger(), 1000);
    // From recNo 2000 back 1500 lands on recNo 500, row 499, so Groesse is 2999 - 499 = 2500.
    query.moveBy(-1500);
    EXPECT_EQ(query.fieldByName(QStringLiteral("Dateiname")).asString(), nameOf(2500));
    // Row 2000 is past the last row, 1999, so recordAt gives an empty record.
    EXPECT_FALSE(query.recordAt(records - 1000).size());
    query.refresh();
    // Refresh keeps the cursor on recNo 500 and the same record.
    EXPECT_EQ(query.recNo(), 500);
    EXPECT_EQ(query.fieldByName(QStringLiteral("Dateiname")).asString(), nameOf(2500));
}

} // namespace
} // namespace kv::test
