/*
 * Checks how a data set's events reach DataLinks through DataSources. It covers the order of
 * reports across links, the source's state and data hooks, disabling a source, updateData pushing
 * a control's value before post, nested disableControls, and detaching on destruction.
 * RecordingLink logs each notification as "name:event" into one shared list, so the order across
 * links is visible. The fixture creates a catalogue with records A and B and leaves it closed, so
 * each test also sees the open.
 */
#include "EngineFixtures.h"

#include "engine/DataLink.h"
#include "engine/DataSource.h"
#include "engine/Table.h"
#include "tests/support/TempEnvironment.h"

namespace kv::test {
namespace {

// A link that writes down every report it gets, and (like an edit control) pushes its text into its
// field when asked to.
class RecordingLink : public DataLink {
public:
    // The link holds the log by reference, so the list must outlive the link; the fixture's log
    // does.
    RecordingLink(QString name, QStringList &log) : m_name(std::move(name)), m_log(log) {}
    QString pushValue;

protected:
    void activeChanged() override { note(QStringLiteral("active=%1").arg(active())); }
    void dataSetChanged() override { note(QStringLiteral("dataSet")); }
    void editingChanged() override { note(QStringLiteral("editing=%1").arg(editing())); }
    void recordChanged(Field *field) override
    {
        note(QStringLiteral("record ") + (field ? field->fieldName() : QString()));
    }
    void layoutChanged() override { note(QStringLiteral("layout")); }
    // Post calls this on each link before the record is stored. Writing Status here is how a
    // control's text gets into the record.
    void updateData() override
    {
        note(QStringLiteral("updateData"));
        if (!pushValue.isEmpty())
            dataSet()->fieldByName(QStringLiteral("Status")).setAsString(pushValue);
    }

private:
    void note(const QString &what) { m_log.append(m_name + u':' + what); }
    QString m_name;
    QStringList &m_log;
};

class DataLinkTest : public IsolatedTest {
protected:
    Table table;
    QStringList log;
    void SetUp() override
    {
        const QString path = env.workDir() + QStringLiteral("KATALOG.db");
        createTable(path, catalogueFields(), QStringLiteral("Name"));
        table.setTableName(path);
        table.open();
        appendCatalogue(table, QStringLiteral("A"));
        appendCatalogue(table, QStringLiteral("B"));
        table.close();
    }
};

TEST_F(DataLinkTest, ReportsReachTheLinksInTheOrderTheyWereAttached)
{
    DataSource source(&table);
    DataSource second(&table);
    RecordingLink first(QStringLiteral("1"), log);
    RecordingLink other(QStringLiteral("2"), log);
    RecordingLink onSecond(QStringLiteral("3"), log);
    first.setDataSource(&source);
    other.setDataSource(&source);
    onSecond.setDataSource(&second);
    int stateChanges = 0;
    QStringList dataChanges;
    source.onStateChange = [&](DataSource &) { ++stateChanges; };
    source.onDataChange = [&](DataSource &, Field *field) {
        dataChanges.append(field ? field->fieldName() : QStringLiteral("-"));
    };
    EXPECT_TRUE(log.isEmpty());

    // Opening reports per source: source's links 1 and 2 get active then dataSet, then link 3 on
    // the second source gets both.
    table.open();
    EXPECT_EQ(log, QStringList({QStringLiteral("1:active=1"), QStringLiteral("2:active=1"),
                                QStringLiteral("1:dataSet"), QStringLiteral("2:dataSet"),
                                QStringLiteral("3:active=1"), QStringLiteral("3:dataSet")}));
    log.clear();
    table.edit();
    table.fieldByName(QStringLiteral("Kategorie")).setAsString(QStringLiteral("Tools"));
    table.post();
    // From edit to post, each event goes to all three links before the next event. Post calls
    // updateData on every link, then editing=0, then a final dataSet.
    EXPECT_EQ(log, QStringList({QStringLiteral("1:editing=1"), QStringLiteral("2:editing=1"),
                                QStringLiteral("3:editing=1"), QStringLiteral("1:record Kategorie"),
                                QStringLiteral("2:record Kategorie"), QStringLiteral("3:record Kategorie"),
                                QStringLiteral("1:updateData"), QStringLiteral("2:updateData"),
                                QStringLiteral("3:updateData"), QStringLiteral("1:editing=0"),
                                QStringLiteral("2:editing=0"), QStringLiteral("3:editing=0"),
                                QStringLiteral("1:dataSet"), QStringLiteral("2:dataSet"),
                                QStringLiteral("3:dataSet")}));
    // A null field is logged as "-". Open and post send no field; the field edit sends Kategorie.
    EXPECT_EQ(dataChanges,
              QStringList({QStringLiteral("-"), QStringLiteral("Kategorie"), QStringLiteral("-")}));
    // The field edit and the post change no state beyond editing and browsing, so there are three
    // calls.
    EXPECT_EQ(stateChanges, 3); // opened, editing, browsing

    log.clear();
    source.setEnabled(false); // a disabled source makes its links inactive and passes nothing on
    table.next();
    // Only link 3, on the enabled second source, hears of the move.
    EXPECT_EQ(log, QStringList({QStringLiteral("1:active=0"), QStringLiteral("2:active=0"),
                                QStringLiteral("3:dataSet")}));
    log.clear();
    source.setEnabled(true);
    other.setDataSource(nullptr);
    table.close();
    // Re-enabling reports 1 and 2 active with a dataSet each. Detaching link 2 reports it
    // inactive, and the close then reaches only links 1 and 3.
    EXPECT_EQ(log, QStringList({QStringLiteral("1:active=1"), QStringLiteral("2:active=1"),
                                QStringLiteral("1:dataSet"), QStringLiteral("2:dataSet"),
                                QStringLiteral("2:active=0"), QStringLiteral("1:active=0"),
                                QStringLiteral("3:active=0")}));
}

TEST_F(DataLinkTest, UpdateDataPushesTheControlsValueBeforePost)
{
    DataSource source(&table);
    RecordingLink control(QStringLiteral("edit"), log);
    control.setDataSource(&source);
    table.open();
    control.pushValue = QStringLiteral("aus dem Feld");
    // edit puts the table into editing through the source and returns true.
    ASSERT_TRUE(control.edit());
    table.post();
    // Refresh rereads the record, so the check sees the stored value, not a pending one.
    table.refresh();
    EXPECT_EQ(table.fieldByName(QStringLiteral("Status")).asString(), QStringLiteral("aus dem Feld"));
    // A source that does not allow automatic editing leaves the data set alone.
    source.setAutoEdit(false);
    // The table is browsing again after the post, and with autoEdit off edit neither starts
    // editing nor returns true.
    EXPECT_FALSE(control.edit());
}

TEST_F(DataLinkTest, DisabledControlsGetOneReportAtTheEnd)
{
    DataSource source(&table);
    RecordingLink link(QStringLiteral("1"), log);
    link.setDataSource(&source);
    table.open();
    log.clear();
    table.disableControls();
    // The calls nest: the first enableControls must report nothing, and the second sends one
    // dataSet for all the changes made meanwhile.
    table.disableControls();
    table.next();
    table.edit();
    table.fieldByName(QStringLiteral("Status")).setAsString(QStringLiteral("x"));
    table.post();
    table.first();
    table.enableControls();
    EXPECT_TRUE(log.isEmpty());
    table.enableControls();
    EXPECT_EQ(log, QStringList({QStringLiteral("1:dataSet")}));
}

TEST_F(DataLinkTest, DestroyingTheDataSetOrSourceDetachesTheLinks)
{
    RecordingLink link(QStringLiteral("1"), log);
    {
        auto temporary = std::make_unique<Table>();
        temporary->setTableName(table.tableName());
        DataSource source(temporary.get());
        link.setDataSource(&source);
        temporary->open();
        // Destroying the table clears the source's data set and makes the link inactive.
        temporary.reset();
        EXPECT_EQ(source.dataSet(), nullptr);
        EXPECT_FALSE(link.active());
    }
    // The source is destroyed at the end of the block; the link, declared outside it, is left with
    // no source.
    EXPECT_EQ(link.dataSource(), nullptr);
}

} // namespace
} // namespace kv::test
