#include "EngineFixtures.h"

#include "engine/DataSetModel.h"
#include "engine/DataSource.h"
#include "engine/EngineError.h"
#include "engine/Query.h"
#include "engine/TableAppender.h"
#include "tests/support/TempEnvironment.h"

#include <sqlite3.h>

namespace kv::test {
namespace {

class TableAppenderTest : public IsolatedTest {
protected:
    void openCatalogue()
    {
        createTable(path(), catalogueFields(), QStringLiteral("Name"));
        table.setTableName(path());
        table.setFieldDefs(catalogueFields());
        table.open();
    }
    void openFileList()
    {
        createTable(path(), fileListFields(), fileListPrimaryFields());
        table.setTableName(path());
        table.setFieldDefs(fileListFields());
        table.open();
    }
    QString path() const { return env.workDir() + QStringLiteral("TABELLE.db"); }
    // The stored rows as SQLite returns them, "null" for an empty field, in the order of their writing.
    QStringList storedRows(const QString &columns)
    {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(path().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db, QStringLiteral("SELECT %1 FROM records ORDER BY rowid").arg(columns).toUtf8(),
                           -1, &statement, nullptr);
        QStringList rows;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            QStringList values;
            for (int i = 0; i < sqlite3_column_count(statement); ++i)
                values.append(sqlite3_column_type(statement, i) == SQLITE_NULL
                                  ? QStringLiteral("null")
                                  : QString::fromUtf8(
                                        reinterpret_cast<const char *>(sqlite3_column_text(statement, i))));
            rows.append(values.join(u'|'));
        }
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return rows;
    }
    void addFile(TableAppender &appender, const QString &folder, const QString &name,
                 const QString &extension, qint64 size, const QString &label = QStringLiteral("CD"))
    {
        appender.setText(0, folder);
        appender.setText(1, name);
        appender.setText(2, extension);
        appender.setInteger(3, size);
        appender.setText(4, label);
        appender.setText(5, QStringLiteral("0000BEEF"));
    }
    QStringList fileFields() const { return fileListPrimaryFields().split(u';'); }

    Table table;
};

// The values meet the rules of a post; the cursor stays on its record and a bound model hears of the new
// records when the appender is finished.
TEST_F(TableAppenderTest, AppendsThroughTheFieldRulesPastTheCursor)
{
    openCatalogue();
    appendCatalogue(table, QStringLiteral("Bleibt"), 7);
    DataSource source(&table);
    DataSetModel model;
    model.setDataSource(&source);
    ASSERT_EQ(model.rowCount(), 1);

    TableAppender appender(table, {QStringLiteral("Name"), QStringLiteral("DatentraegerNr"),
                                   QStringLiteral("Laufwerk"), QStringLiteral("Memo")});
    appender.setText(0, QString(300, u'x'));
    appender.setInteger(1, 32767);
    appender.setText(2, QStringLiteral("DE"));
    appender.setText(3, QString(400, u'm'));
    appender.append();
    appender.setText(0, QStringLiteral("Leer"));
    appender.setText(2, QString());
    appender.setValue(1, QStringLiteral(" 12 "));
    appender.append();
    // A value outside its field's range is refused naming the field as the user sees it; the record
    // being made keeps its other values.
    appender.setText(0, QStringLiteral("Zu groß"));
    try {
        appender.setInteger(1, 32768);
        FAIL() << "no range error";
    } catch (const Error &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("Datenträger-Nr.")))
            << error.message().toStdString();
    }
    EXPECT_THROW(appender.setValue(1, QStringLiteral("zwölf")), ConversionError);
    appender.setInteger(1, 3);
    appender.append();
    appender.finish();

    EXPECT_EQ(storedRows(QStringLiteral("Name, DatentraegerNr, Laufwerk, length(Memo), Kategorie")),
              QStringList({"Bleibt|7|null|null|null", QString(255, u'x') + "|32767|D|400|null",
                           "Leer|12|null|null|null", "Zu groß|3|null|null|null"}));
    EXPECT_EQ(table.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("Bleibt"));
    EXPECT_EQ(table.recordCount(), 4);
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(namesInOrder(table), QStringList({"Bleibt", "Leer", QString(255, u'x'), "Zu groß"}));
}

// Groups never cross a commit of the batch: what a commit made durable is exactly the records handed
// over before it, as with posts.
TEST_F(TableAppenderTest, GroupsEndAtTheCommitsOfTheBatch)
{
    openCatalogue();
    table.beginBatch(100);
    TableAppender appender(table, {QStringLiteral("Name")});
    for (int i = 0; i < 250; ++i) {
        appender.setText(0, QStringLiteral("Programm %1").arg(i));
        appender.append();
        if (i == 98) {
            EXPECT_EQ(table.committedInBatch(), 0);
        } else if (i == 99 || i == 150) {
            EXPECT_EQ(table.committedInBatch(), 100);
        } else if (i == 199) {
            EXPECT_EQ(table.committedInBatch(), 200);
        }
    }
    EXPECT_EQ(storedRows(QStringLiteral("Name")).size(), 200); // another connection sees the commits
    appender.finish();
    EXPECT_EQ(table.committedInBatch(), 200);
    table.endBatch();
    EXPECT_EQ(table.committedInBatch(), 250);
    EXPECT_EQ(storedRows(QStringLiteral("Name")).size(), 250);
}

// The duplicate rule on all the fields given: through the unique index where every value is given, by a
// look-up where one is empty; a record handed over just before is found too.
TEST_F(TableAppenderTest, AppendIfAbsentComparesEveryFieldExactly)
{
    openFileList();
    TableAppender appender(table, fileFields());
    addFile(appender, "E:\\", "a.txt", "txt", 1);
    appender.append();
    struct Case {
        const char *folder, *name, *extension;
        qint64 size;
        const char *label;
        bool written;
    } cases[] = {
        {"E:\\", "a.txt", "txt", 1, "CD", false},   {"E:\\", "A.TXT", "txt", 1, "CD", true},
        {"E:\\", "a.txt", "txt", 2, "CD", true},    {"e:\\", "a.txt", "txt", 1, "CD", true},
        {"E:\\", "README", "", 0, "CD", true},      {"E:\\", "README", "", 0, "CD", false},
        {"E:\\", "README", "", 0, "", true},        {"E:\\", "README", "", 0, "", false},
        {"E:\\", "a.txt", "txtxyz", 1, "CD", true}, {"E:\\", "a.txt", "txtxy", 1, "CD", false},
        {"E:\\", "a.txt", "txt", 1, "CDROM", true}, {"E:\\", "a.txt", "txt", 1, "cd", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1%2.%3 %4 %5")
                         .arg(c.folder, c.name, c.extension)
                         .arg(c.size)
                         .arg(c.label)
                         .toStdString());
        addFile(appender, c.folder, c.name, c.extension, c.size, c.label);
        EXPECT_EQ(appender.appendIfAbsent(), c.written);
        EXPECT_EQ(appender.lastRecordWritten(), c.written);
    }
    appender.finish();
    EXPECT_EQ(table.recordCount(), 9);
    EXPECT_EQ(storedRows(QStringLiteral("count(*)")), QStringList{"9"});
}

// A record that cannot be written stops the run with the engine's error and leaves the records before it
// written, or is dropped by itself so the records after it are written too.
TEST_F(TableAppenderTest, ARecordThatCannotBeWrittenRaisesOrIsDroppedAlone)
{
    openCatalogue();
    appendCatalogue(table, QStringLiteral("Vergeben"));
    for (const auto failures : {TableAppender::Failures::Raise, TableAppender::Failures::DropRecord}) {
        SCOPED_TRACE(failures == TableAppender::Failures::Raise ? "raise" : "drop");
        TableAppender appender(table, {QStringLiteral("Name")}, failures);
        for (const QString name : {"Eins", "Zwei", "Vergeben", "Drei"}) {
            appender.setText(
                0, name + (name == QStringLiteral("Vergeben") ? QString() : QString::number(int(failures))));
            appender.append();
        }
        if (failures == TableAppender::Failures::Raise) {
            EXPECT_THROW(appender.flush(), KeyViolation);
        } else {
            appender.flush();
            EXPECT_EQ(appender.droppedCount(), 1);
            EXPECT_EQ(appender.dropReason(), engineMessages::keyViolation());
            EXPECT_TRUE(appender.lastRecordWritten());
            appender.setText(0, QStringLiteral("Vergeben"));
            EXPECT_FALSE(appender.appendIfAbsent());
            appender.setText(0, QStringLiteral("Vergeben"));
            appender.append();
            appender.flush();
            EXPECT_FALSE(appender.lastRecordWritten());
            EXPECT_EQ(appender.droppedCount(), 2);
        }
        appender.finish();
    }
    EXPECT_EQ(storedRows(QStringLiteral("Name")),
              QStringList({"Vergeben", "Eins0", "Zwei0", "Eins1", "Zwei1", "Drei1"}));
    EXPECT_EQ(table.recordCount(), 6);
}

// Appenders on other fields of one open table, used by turns, each write and look up their own fields.
TEST_F(TableAppenderTest, AppendersOnOtherFieldsWriteAndLookUpTheirOwn)
{
    openCatalogue();
    TableAppender byName(table, {QStringLiteral("Name"), QStringLiteral("Kategorie")});
    TableAppender byCategory(table, {QStringLiteral("Kategorie"), QStringLiteral("Name")});
    byName.setText(0, QStringLiteral("Eins"));
    byName.setText(1, QStringLiteral("Spiele"));
    byName.append();
    byName.flush();
    byCategory.setText(0, QStringLiteral("Werkzeuge"));
    byCategory.setText(1, QStringLiteral("Zwei"));
    byCategory.append();
    byCategory.flush();
    byCategory.setText(0, QStringLiteral("Spiele"));
    byCategory.setText(1, QStringLiteral("Eins"));
    EXPECT_FALSE(byCategory.appendIfAbsent());
    byName.setText(0, QStringLiteral("Werkzeuge"));
    byName.setText(1, QStringLiteral("Zwei"));
    EXPECT_TRUE(byName.appendIfAbsent());
    byName.finish();
    byCategory.finish();
    EXPECT_EQ(storedRows(QStringLiteral("Name, Kategorie")),
              QStringList({"Eins|Spiele", "Zwei|Werkzeuge", "Werkzeuge|Zwei"}));
}

// Records still held when the appender goes are discarded, as a record being edited is when the table
// closes.
TEST_F(TableAppenderTest, RecordsHeldAtTheEndAreDiscarded)
{
    openCatalogue();
    {
        TableAppender appender(table, {QStringLiteral("Name")});
        appender.setText(0, QStringLiteral("Geschrieben"));
        appender.append();
        appender.flush();
        EXPECT_TRUE(appender.lastRecordWritten());
        appender.setText(0, QStringLiteral("Gehalten"));
        appender.append();
        EXPECT_FALSE(appender.lastRecordWritten());
    }
    EXPECT_EQ(storedRows(QStringLiteral("Name")), QStringList{"Geschrieben"});
    EXPECT_EQ(table.recordCount(), 1);
}

} // namespace
} // namespace kv::test
