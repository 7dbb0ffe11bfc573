/*
 * Exercises a Table opened on a freshly created catalogue file: cursor navigation with its bof and
 * eof flags, the Edit and Insert states with pending records, the order in which handlers fire,
 * and what happens when a handler throws. SetUp gives every test the same start: three posted
 * records A, B and C, with the cursor on A. Through recordEvents, every handler appends its own
 * name to the shared events list, so a whole call sequence can be compared at once.
 */
#include "EngineFixtures.h"

#include "engine/EngineError.h"
#include "engine/Table.h"
#include "tests/support/TempEnvironment.h"

namespace kv::test {
namespace {

class DataSetTest : public IsolatedTest {
protected:
    Table table;
    QStringList events;

    void SetUp() override
    {
        const QString path = env.workDir() + QStringLiteral("KATALOG.db");
        // The unique index on Name orders the records by name, and later checks rely on that
        // order: an appended "AB" is found second, after "A".
        createTable(path, catalogueFields(), QStringLiteral("Name"));
        table.setTableName(path);
        table.open();
        for (const char *name : {"A", "B", "C"})
            appendCatalogue(table, QString::fromLatin1(name));
        // Moves back to A so each test starts on record 1 with bof set.
        table.first();
    }
    void recordEvents()
    {
        auto log = [this](const char *name) {
            // The outer lambda only fixes the name. Each handler it returns ignores its DataSet
            // argument and keeps a pointer to a string literal, which stays valid for the whole
            // run.
            return [this, name](DataSet &) { events.append(QString::fromLatin1(name)); };
        };
        table.beforeInsert = log("beforeInsert");
        table.afterInsert = log("afterInsert");
        table.beforeEdit = log("beforeEdit");
        table.afterEdit = log("afterEdit");
        table.beforePost = log("beforePost");
        table.afterPost = log("afterPost");
        table.beforeCancel = log("beforeCancel");
        table.afterCancel = log("afterCancel");
        table.beforeDelete = log("beforeDelete");
        table.afterDelete = log("afterDelete");
        table.afterScroll = log("afterScroll");
        table.beforeClose = log("beforeClose");
        table.afterOpen = log("afterOpen");
    }
    QString name() { return table.fieldByName(QStringLiteral("Name")).asString(); }
};

TEST_F(DataSetTest, NavigationTable)
{
    struct Step {
        const char *operation;
        int recNo;
        bool bof;
        bool eof;
        const char *name;
    };
    // Each row is one call and the state expected after it. Moving past either end leaves the
    // cursor on the end record and sets the flag. For example, next on C keeps recNo 3 with eof
    // set, and moveBy-5 from record 3 stops at record 1 with bof set.
    const Step steps[] = {
        {"first", 1, true, false, "A"},    {"next", 2, false, false, "B"},
        {"next", 3, false, false, "C"},    {"next", 3, false, true, "C"},
        {"prior", 2, false, false, "B"},   {"prior", 1, false, false, "A"},
        {"prior", 1, true, false, "A"},    {"last", 3, false, true, "C"},
        {"moveBy-5", 1, true, false, "A"}, {"moveBy+1", 2, false, false, "B"},
        {"moveBy+5", 3, false, true, "C"}, {"recNo2", 2, false, false, "B"},
    };
    for (const Step &step : steps) {
        const QString op = QString::fromLatin1(step.operation);
        SCOPED_TRACE(step.operation);
        if (op == QLatin1String("first"))
            table.first();
        else if (op == QLatin1String("next"))
            table.next();
        else if (op == QLatin1String("prior"))
            table.prior();
        else if (op == QLatin1String("last"))
            table.last();
        else if (op == QLatin1String("recNo2"))
            table.setRecNo(2);
        else
            table.moveBy(op.mid(6).toInt());
        EXPECT_EQ(table.recNo(), step.recNo);
        EXPECT_EQ(table.bof(), step.bof);
        EXPECT_EQ(table.eof(), step.eof);
        EXPECT_EQ(name(), QString::fromLatin1(step.name));
    }
    EXPECT_EQ(table.recordCount(), 3);
    table.close();
    EXPECT_EQ(table.state(), DataSetState::Inactive);
    EXPECT_THROW(table.next(), Error);
    table.emptyTable();
    table.open();
    EXPECT_TRUE(table.bof());
    EXPECT_TRUE(table.eof());
    EXPECT_TRUE(table.isEmpty());
    // With no records both flags are set and recNo is 0. next() does not throw; it just stays at
    // eof.
    EXPECT_EQ(table.recNo(), 0);
    EXPECT_EQ(table.recordCount(), 0);
    table.next();
    EXPECT_TRUE(table.eof());
}

TEST_F(DataSetTest, StatesAndPendingRecords)
{
    table.edit();
    EXPECT_EQ(table.state(), DataSetState::Edit);
    table.fieldByName(QStringLiteral("Kategorie")).setAsString(QStringLiteral("Spiele"));
    EXPECT_TRUE(table.modified());
    table.cancel();
    EXPECT_EQ(table.state(), DataSetState::Browse);
    EXPECT_TRUE(table.fieldByName(QStringLiteral("Kategorie")).isNull());

    // A modified pending record is posted when the cursor moves, an untouched one is dropped.
    table.edit();
    table.fieldByName(QStringLiteral("Kategorie")).setAsString(QStringLiteral("Spiele"));
    table.next();
    EXPECT_EQ(table.state(), DataSetState::Browse);
    table.first();
    EXPECT_EQ(table.fieldByName(QStringLiteral("Kategorie")).asString(), QStringLiteral("Spiele"));
    table.insert();
    // The insert above was never touched, so last() drops it instead of posting it, and the count
    // stays 3.
    table.last();
    EXPECT_EQ(table.recordCount(), 3);
    table.append();
    table.fieldByName(QStringLiteral("Name")).setAsString(QStringLiteral("AB"));
    // A record being appended has no position yet, hence recNo 0. locate then moves the cursor,
    // which posts the record, giving 4 records.
    EXPECT_EQ(table.recNo(), 0);
    table.locate(QStringLiteral("Name"), {QStringLiteral("C")});
    EXPECT_EQ(table.recordCount(), 4);
    table.first();
    table.next();
    EXPECT_EQ(name(), QStringLiteral("AB"));
    // Deleting while inserting cancels the insertion.
    table.insert();
    table.fieldByName(QStringLiteral("Name")).setAsString(QStringLiteral("X"));
    // Deleting in Insert state cancels the pending record instead of deleting a stored one. The
    // count stays 4 and the cursor is back on AB, the record that was current before insert().
    table.deleteRecord();
    EXPECT_EQ(table.state(), DataSetState::Browse);
    EXPECT_EQ(table.recordCount(), 4);
    EXPECT_EQ(name(), QStringLiteral("AB"));
    // Post of a new record makes it the current one.
    table.append();
    table.fieldByName(QStringLiteral("Name")).setAsString(QStringLiteral("BA"));
    table.post();
    EXPECT_EQ(name(), QStringLiteral("BA"));
    // In name order A, AB, B, BA, C, the posted BA is the fourth record.
    EXPECT_EQ(table.recNo(), 4);
    // Refresh keeps the record and sees changes made through another table.
    Table other;
    other.setTableName(table.tableName());
    other.open();
    appendCatalogue(other, QStringLiteral("0"));
    EXPECT_EQ(table.recordCount(), 5); // not yet re-read
    table.refresh();
    // The record "0" appended through the other table sorts before A. After refresh, BA is still
    // current but moves from recNo 4 to 5.
    EXPECT_EQ(table.recordCount(), 6);
    EXPECT_EQ(name(), QStringLiteral("BA"));
    EXPECT_EQ(table.recNo(), 5);
}

TEST_F(DataSetTest, EventOrder)
{
    recordEvents();
    table.insert();
    table.fieldByName(QStringLiteral("Name")).setAsString(QStringLiteral("D"));
    table.post();
    table.first();
    table.edit();
    table.cancel();
    table.edit();
    table.fieldByName(QStringLiteral("Status")).setAsString(QStringLiteral("neu"));
    table.next(); // posts first
    table.deleteRecord();
    table.close();
    table.open();
    // The list pins down which calls fire which handlers. Between the first post and the first
    // edit there is a single afterScroll, even though first() also runs there. The post triggered
    // by next() fires the same three handlers as an explicit post. deleteRecord fires no
    // afterScroll, and open fires only afterOpen.
    EXPECT_EQ(
        events,
        QStringList(
            {QStringLiteral("beforeInsert"), QStringLiteral("afterInsert"), QStringLiteral("beforePost"),
             QStringLiteral("afterPost"), QStringLiteral("afterScroll"), QStringLiteral("beforeEdit"),
             QStringLiteral("afterEdit"), QStringLiteral("beforeCancel"), QStringLiteral("afterCancel"),
             QStringLiteral("beforeEdit"), QStringLiteral("afterEdit"), QStringLiteral("beforePost"),
             QStringLiteral("afterPost"), QStringLiteral("afterScroll"), QStringLiteral("beforeDelete"),
             QStringLiteral("afterDelete"), QStringLiteral("beforeClose"), QStringLiteral("afterOpen")}));
}

TEST_F(DataSetTest, HandlersThatThrowStopTheOperation)
{
    table.beforePost = [](DataSet &) { throw Abort(); };
    table.edit();
    table.fieldByName(QStringLiteral("Name")).setAsString(QStringLiteral("Z"));
    // Abort thrown by beforePost comes out of post() and the record is not written. The table
    // stays in Edit with the change pending until cancel() discards it.
    EXPECT_THROW(table.post(), Abort);
    EXPECT_EQ(table.state(), DataSetState::Edit);
    table.cancel();
    table.beforePost = nullptr;

    table.beforeDelete = [](DataSet &) { throw Error(QStringLiteral("Nein")); };
    EXPECT_THROW(table.deleteRecord(), Error);
    EXPECT_EQ(table.recordCount(), 3);
    EXPECT_EQ(name(), QStringLiteral("A"));

    // AfterInsert pre-fills the new record, and an error there leaves the later fields unset.
    table.afterInsert = [](DataSet &set) {
        set.fieldByName(QStringLiteral("Status")).setAsString(QStringLiteral("vorbelegt"));
        set.fieldByName(QStringLiteral("DatentraegerNr")).setAsString(QStringLiteral("kein"));
        set.fieldByName(QStringLiteral("Kategorie")).setAsString(QStringLiteral("nie"));
    };
    // append() itself throws because afterInsert runs inside it. Status is set, then "kein" cannot
    // be converted for the small-integer DatentraegerNr, so the Kategorie line is never reached.
    // The new record stays pending in Insert state, holding what was set before the error.
    EXPECT_THROW(table.append(), ConversionError);
    EXPECT_EQ(table.state(), DataSetState::Insert);
    EXPECT_EQ(table.fieldByName(QStringLiteral("Status")).asString(), QStringLiteral("vorbelegt"));
    EXPECT_TRUE(table.fieldByName(QStringLiteral("Kategorie")).isNull());
}

TEST_F(DataSetTest, EditOnAnEmptyDataSetInserts)
{
    table.close();
    table.emptyTable();
    table.open();
    // With no record to change, edit() on the empty data set switches to Insert instead of Edit.
    table.edit();
    EXPECT_EQ(table.state(), DataSetState::Insert);
}

} // namespace
} // namespace kv::test
