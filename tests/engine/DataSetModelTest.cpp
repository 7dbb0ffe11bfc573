#include "EngineFixtures.h"

#include "engine/DataSetModel.h"
#include "engine/DataSource.h"
#include "engine/Query.h"
#include "engine/Table.h"
#include "tests/support/TempEnvironment.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

namespace kv::test {
namespace {

class DataSetModelTest : public IsolatedTest {
protected:
    Table table;
    DataSource source{&table};
    DataSetModel model;

    void SetUp() override
    {
        const QString path = env.workDir() + QStringLiteral("KATALOG.db");
        createTable(path, catalogueFields(), QStringLiteral("Name"));
        table.setTableName(path);
        table.setDisplayLabel(QStringLiteral("Name"), QStringLiteral("Programmname"));
        table.open();
        for (const char *name : {"C", "A", "B"})
            appendCatalogue(table, QString::fromLatin1(name));
    }
};

TEST_F(DataSetModelTest, ShowsRowsOnDemandAndFollowsTheCursor)
{
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setColumns({QStringLiteral("Name"), QStringLiteral("DatentraegerNr"), QStringLiteral("Memo"),
                      QStringLiteral("FehltImErgebnis")});
    model.setDataSource(&source);
    QSignalSpy moves(&model, &DataSetModel::currentRowChanged);
    ASSERT_EQ(model.rowCount(), 3);
    ASSERT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Programmname"));
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("A"));
    EXPECT_EQ(model.data(model.index(2, 0)).toString(), QStringLiteral("C"));
    EXPECT_EQ(model.data(model.index(1, 1), Qt::EditRole).toLongLong(), 1);
    EXPECT_EQ(model.data(model.index(1, 2)).toString(), QStringLiteral("(Memo)"));
    EXPECT_FALSE(model.data(model.index(1, 3)).isValid());

    table.first();
    EXPECT_EQ(model.currentRow(), 0);
    model.setCurrentRow(2);
    EXPECT_EQ(table.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("C"));
    EXPECT_EQ(model.currentRow(), 2);
    EXPECT_FALSE(moves.isEmpty());

    table.edit();
    table.fieldByName(QStringLiteral("Name")).setAsString(QStringLiteral("Cx"));
    EXPECT_EQ(model.data(model.index(2, 0)).toString(), QStringLiteral("Cx")); // pending value shown
    table.post();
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
    query.setSql(QStringLiteral("SELECT Name, length(Name) AS Laenge FROM katalog.db"));
    DataSource querySource(&query);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setDataSource(&querySource);
    EXPECT_EQ(model.rowCount(), 0);
    query.open();
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Laenge"));
    EXPECT_EQ(model.data(model.index(2, 1)).toString(), QStringLiteral("1"));
}

TEST_F(DataSetModelTest, BookmarkAtARowIsTheBookmarkOfThatRecordWithoutMovingTheCursor)
{
    Query query;
    query.setDatabaseName(env.workDir());
    query.setSql(QStringLiteral("SELECT Name FROM katalog.db ORDER BY Name DESC"));
    query.open();
    for (DataSet *set : {static_cast<DataSet *>(&table), static_cast<DataSet *>(&query)}) {
        set->first();
        const QString before = set->fields()[0]->asString();
        const Bookmark marks[] = {set->bookmarkAt(0), set->bookmarkAt(1), set->bookmarkAt(2)};
        EXPECT_EQ(set->fields()[0]->asString(), before);
        EXPECT_EQ(set->recNo(), 1);
        for (int row = 0; row < 3; ++row) {
            set->setRecNo(row + 1);
            EXPECT_EQ(set->bookmark(), marks[row]) << row;
        }
        EXPECT_FALSE(set->bookmarkAt(3).isValid());
        EXPECT_FALSE(set->bookmarkAt(-1).isValid());
    }
}

} // namespace
} // namespace kv::test
