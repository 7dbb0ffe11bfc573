// The places of records in an index order are kept in place as records are posted, deleted and moved by
// key edits, while the order has been read only in part and after it was read whole; a bound model follows
// with inserted, moved and removed rows and is never reset. Each place is checked against SQLite's own
// ORDER BY on the same file.
#include "EngineFixtures.h"

#include "engine/DataSetModel.h"
#include "engine/DataSource.h"
#include "engine/EngineError.h"
#include "engine/SqliteConnection.h"
#include "engine/Table.h"
#include "tests/support/TempEnvironment.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <limits>
#include <random>

namespace kv::test {
namespace {

struct Order {
    const char *name;
    const char *index; // "" for the primary index
    const char *sql;   // the same order in SQL
};

const Order orders[] = {
    {"Name", "", "Name COLLATE KVSORT, rowid"},
    {"Kategorie", "KategorieIndex", "Kategorie COLLATE KVSORT, Name COLLATE KVSORT, rowid"},
    {"DatentraegerNr", "DatentraegerNrIndex", "DatentraegerNr, Name COLLATE KVSORT, rowid"},
    {"LabelOhneCase", "LabelIndex", "Label COLLATE KVNOCASE, Name COLLATE KVNOCASE, rowid"},
};

class RecordPlacesTest : public IsolatedTest, public ::testing::WithParamInterface<Order> {
protected:
    QString path = env.workDir() + QStringLiteral("KATALOG.db");
    std::mt19937 random{20240611};
    Table table;
    int serial = 0;

    void SetUp() override
    {
        createTable(path, catalogueFields(), QStringLiteral("Name"));
        Table exclusive;
        exclusive.setTableName(path);
        exclusive.setExclusive(true);
        exclusive.addIndex(QStringLiteral("KategorieIndex"), QStringLiteral("Kategorie;Name"));
        exclusive.addIndex(QStringLiteral("DatentraegerNrIndex"), QStringLiteral("DatentraegerNr;Name"));
        exclusive.addIndex(IndexDef{QStringLiteral("LabelIndex"),
                                    {QStringLiteral("Label"), QStringLiteral("Name")},
                                    false,
                                    false,
                                    true});
        exclusive.close();
        table.setTableName(path);
        table.open();
        table.beginBatch();
        for (int i = 0; i < 1200; ++i)
            appendRandom();
        table.endBatch();
        table.close();
        table.setIndexName(QString::fromLatin1(GetParam().index));
        table.open();
    }

    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); }

    // Texts that sort close to each other: capitals and small letters, umlauts, empty (null) fields.
    QString word()
    {
        static const QStringList stems = {
            QStringLiteral("Doom"), QStringLiteral("doom"),  QStringLiteral("DOOM"),  QStringLiteral("Öl"),
            QStringLiteral("Ol"),   QStringLiteral("Zebra"), QStringLiteral("Ärger"), QStringLiteral("Arg"),
            QStringLiteral("Maße"), QStringLiteral("Masse")};
        return stems[pick(int(stems.size()))];
    }
    void setKeys()
    {
        table.fieldByName(QStringLiteral("Name")).setAsString(word() + QString::number(++serial));
        table.fieldByName(QStringLiteral("Kategorie")).setAsString(pick(4) == 0 ? QString() : word());
        table.fieldByName(QStringLiteral("Label")).setAsString(pick(4) == 0 ? QString() : word().left(5));
        if (pick(5) == 0)
            table.fieldByName(QStringLiteral("DatentraegerNr")).clear();
        else
            table.fieldByName(QStringLiteral("DatentraegerNr")).setAsInteger(pick(40));
    }
    void appendRandom()
    {
        table.append();
        setKeys();
        table.post();
    }

    // A key to type into a jump box on the order's first field.
    QVariant typedKey()
    {
        if (QByteArray(GetParam().name) == "DatentraegerNr")
            return pick(40);
        return word().left(2);
    }

    QList<qint64> expectedOrder()
    {
        SqliteConnection db(path, SqliteConnection::Mode::ReadOnly);
        SqliteStatement all(
            db,
            QStringLiteral("SELECT rowid FROM records ORDER BY %1").arg(QString::fromLatin1(GetParam().sql)));
        QList<qint64> rowids;
        while (all.step())
            rowids.append(all.columnInt(0));
        return rowids;
    }
    // The records whose places are known (all of them when whole is set) stand where SQLite puts them,
    // and so does the current record.
    void expectPlaces(bool whole)
    {
        const QList<qint64> expected = expectedOrder();
        const int known = whole ? table.recordCount() : table.knownRecordCount();
        ASSERT_LE(known, expected.size());
        if (whole) {
            ASSERT_EQ(known, expected.size());
        }
        for (int row = 0; row < known; ++row)
            ASSERT_EQ(table.bookmarkAt(row).id, expected[row]) << "row " << row;
        if (!table.isEmpty()) {
            ASSERT_EQ(table.recNo(), expected.indexOf(table.bookmark().id) + 1);
        }
    }
    void goSomewhere(int count)
    {
        switch (pick(3)) {
        case 0:
            table.setRecNo(1 + pick(count));
            break;
        case 1:
            table.findNearest({typedKey()});
            break;
        default:
            table.gotoBookmark(table.bookmarkAt(pick(count)));
        }
    }
    void randomStep()
    {
        const int count = table.recordCount();
        switch (pick(5)) {
        case 0:
        case 1:
            appendRandom();
            break;
        case 2:
            goSomewhere(count);
            table.deleteRecord();
            break;
        case 3: // a key edit: the record moves
            goSomewhere(count);
            table.edit();
            setKeys();
            table.post();
            break;
        default: // an edit that leaves the keys
            goSomewhere(count);
            table.edit();
            table.fieldByName(QStringLiteral("Status")).setAsString(QString::number(pick(100)));
            table.post();
        }
    }
};

TEST_P(RecordPlacesTest, PlacesStayRightThroughPostsDeletesAndKeyEdits)
{
    DataSource source(&table);
    DataSetModel model;
    model.setColumns({QStringLiteral("Name")});
    model.setDataSource(&source);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    // While the order is read only as far as places were asked for.
    for (int step = 0; step < 60; ++step) {
        SCOPED_TRACE(step);
        switch (pick(3)) {
        case 0:
            appendRandom();
            break;
        case 1:
            table.findNearest({typedKey()});
            break;
        default:
            table.locate(QStringLiteral("Name"), {QStringLiteral("doom%1").arg(1 + pick(serial))});
        }
        ASSERT_NO_FATAL_FAILURE(expectPlaces(false));
    }
    // And once it is read whole.
    for (int step = 0; step < 150; ++step) {
        SCOPED_TRACE(step);
        randomStep();
        ASSERT_NO_FATAL_FAILURE(expectPlaces(step % 10 == 0));
    }
    ASSERT_NO_FATAL_FAILURE(expectPlaces(true));
    EXPECT_EQ(resets.count(), 0);

    // The model's rows are the records in their places.
    while (model.canFetchMore({}))
        model.fetchMore({});
    const QList<qint64> expected = expectedOrder();
    ASSERT_EQ(model.rowCount(), expected.size());
    for (int row = 0; row < model.rowCount(); row += 37) {
        table.gotoBookmark(Bookmark{expected[row]});
        EXPECT_EQ(model.data(model.index(row, 0)).toString(),
                  table.fieldByName(QStringLiteral("Name")).asString());
    }
}

// Many records posted into one place split the blocks of places that hold them.
TEST_P(RecordPlacesTest, ManyPostsIntoOnePlaceKeepThePlaces)
{
    ASSERT_EQ(table.recNo(), 1);
    // The whole order read (last() reads only the last record), so every post goes into the blocks.
    table.knownRecordCount(std::numeric_limits<int>::max());
    ASSERT_TRUE(table.allRecordsKnown());
    for (int i = 0; i < 2500; ++i) {
        table.append();
        table.fieldByName(QStringLiteral("Name")).setAsString(QStringLiteral("Mitte%1").arg(i % 50));
        table.fieldByName(QStringLiteral("Kategorie")).setAsString(QStringLiteral("Mitte"));
        table.fieldByName(QStringLiteral("Label")).setAsString(QStringLiteral("Mitte"));
        table.fieldByName(QStringLiteral("DatentraegerNr")).setAsInteger(20);
        table.fieldByName(QStringLiteral("Status")).setAsString(QString::number(i));
        try {
            table.post();
        } catch (const KeyViolation &) {
            table.fieldByName(QStringLiteral("Name"))
                .setAsString(QStringLiteral("Mitte%1_%2").arg(i % 50).arg(i));
            table.post();
        }
    }
    ASSERT_NO_FATAL_FAILURE(expectPlaces(true));
}

INSTANTIATE_TEST_SUITE_P(Orders, RecordPlacesTest, ::testing::ValuesIn(orders),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace kv::test
