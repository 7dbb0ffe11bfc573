#include "EngineFixtures.h"

#include "engine/EngineError.h"
#include "engine/TableAppender.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/SqliteShell.h"
#include "tests/support/TempEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace kv::test {
namespace {

class FullDeviceBatchTest : public IsolatedTest {
protected:
    QString path() const { return env.workDir() + QStringLiteral("KV32LIST.DB"); }
    void append(TableAppender &appender, int first, int count)
    {
        // Long folder names fill pages fast: the group outgrows SQLite's cache within a few thousand rows.
        const QString folder = QStringLiteral("E:\\") + QString(240, u'v') + QStringLiteral("\\");
        for (int i = first; i < first + count; ++i) {
            appender.setText(0, folder);
            appender.setText(1, QStringLiteral("D%1.TXT").arg(i) + QString(200, u'n'));
            appender.setText(2, QStringLiteral("TXT"));
            appender.setInteger(3, i);
            appender.setText(4, QStringLiteral("VIELE"));
            appender.setText(5, QStringLiteral("00000001"));
            appender.append();
        }
    }
    QStringList filesBeside() const
    {
        return QDir(env.workDir()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
};

// A group of a batch that the device cannot take (writes beyond the file size limit fail, as on a full
// device) is lost whole: the write that meets it raises why, in German, naming the file, the end of the
// batch commits nothing SQLite took back, the groups committed before stay, and once closed the file is
// whole with nothing beside it.
TEST_F(FullDeviceBatchTest, AGroupThatDoesNotFitIsLostWholeAndTheFileStaysWhole)
{
    createTable(path(), fileListFields(), fileListPrimaryFields());
    Table table;
    table.setTableName(path());
    table.open();
    {
        TableAppender appender(table, fileListPrimaryFields().split(u';'));
        table.beginBatch(100);
        append(appender, 0, 300);
        appender.finish();
        table.endBatch();
    }
    table.close();
    table.open();
    ASSERT_EQ(table.recordCountFast(), 300);

    QString failure;
    {
        const FileSizeLimit limit(QFile(path()).size() + 512 * 1024);
        TableAppender appender(table, fileListPrimaryFields().split(u';'));
        table.beginBatch(1000000);
        try {
            append(appender, 300, 40000);
            appender.finish();
        } catch (const Error &error) {
            failure = error.message();
        }
        EXPECT_NO_THROW(table.endBatch());
        EXPECT_GT(table.lostInBatch(), 0);
        EXPECT_EQ(table.committedInBatch(), 0);
        table.close();
    }
    EXPECT_TRUE(failure == engineMessages::diskFull(path()) ||
                failure == engineMessages::cannotWrite(path(), QStringLiteral("Die Datei wird zu groß.")))
        << failure.toStdString();
    EXPECT_EQ(filesBeside(), QStringList{"KV32LIST.DB"});
    const ShellRun check = runSqliteShell(path(), "PRAGMA integrity_check; SELECT count(*) FROM records;");
    EXPECT_EQ(check.output, "ok\n300") << check.error.toStdString();
}

} // namespace
} // namespace kv::test
