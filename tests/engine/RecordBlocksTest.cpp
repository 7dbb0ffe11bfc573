// The places of an order read whole are kept in blocks of records; these cases walk the edges of a
// block: its first record going, and a block that grows until it splits.
#include "EngineFixtures.h"

#include "engine/Table.h"
#include "tests/support/TempEnvironment.h"

#include <limits>

namespace kv::test {
namespace {

class RecordBlocksTest : public IsolatedTest {
protected:
    Table table;

    // A catalogue with these names, opened in its primary order and that order read whole.
    void openWithNames(const QStringList &names)
    {
        const QString path = env.workDir() + QStringLiteral("KATALOG.db");
        createTable(path, catalogueFields(), QStringLiteral("Name"));
        table.setTableName(path);
        table.open();
        for (const QString &name : names)
            appendCatalogue(table, name);
        table.close();
        table.open();
        table.knownRecordCount(std::numeric_limits<int>::max());
        ASSERT_TRUE(table.allRecordsKnown());
    }
};

// The block's first record goes: a record posted before the new first one lands at the front.
TEST_F(RecordBlocksTest, ARecordPostedBeforeADeletedFirstOneLandsInFront)
{
    ASSERT_NO_FATAL_FAILURE(openWithNames({QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}));
    // Finding the place of D by its key looks at the first key of its block, B's.
    const Bookmark d = table.bookmarkAt(2);
    table.first();
    table.gotoBookmark(d);
    ASSERT_EQ(table.recNo(), 3);
    table.first();
    table.deleteRecord();
    appendCatalogue(table, QStringLiteral("Bb"));
    EXPECT_EQ(table.recNo(), 1);
    EXPECT_EQ(namesInOrder(table),
              QStringList({QStringLiteral("Bb"), QStringLiteral("C"), QStringLiteral("D")}));
}

// More records posted into one place than a block holds: the block splits, and every record still
// lands at its place, before and after the split.
TEST_F(RecordBlocksTest, PostsThatSplitABlockLandAtTheirPlaces)
{
    ASSERT_NO_FATAL_FAILURE(openWithNames({QStringLiteral("A"), QStringLiteral("Z")}));
    const int posts = 1100;
    QStringList expected{QStringLiteral("A")};
    for (int i = 1; i <= posts; ++i) {
        const QString name = QStringLiteral("M%1").arg(i, 4, 10, QLatin1Char('0'));
        appendCatalogue(table, name);
        ASSERT_EQ(table.recNo(), i + 1) << name.toStdString();
        expected.append(name);
    }
    expected.append(QStringLiteral("Z"));
    EXPECT_EQ(namesInOrder(table), expected);
}

} // namespace
} // namespace kv::test
