/*
 * Checks that scalarPassingThrough returns the same count as a plain scalar but leaves the page
 * cache almost empty, and that the connection's cache_size is the same afterwards, also when the
 * query fails. The fixture fills a table with 20000 rows and an index, and cacheUsed reads the
 * pages the cache holds through sqlite3_db_status.
 */
#include "engine/SqliteConnection.h"
#include "platform/Error.h"
#include "tests/support/TempEnvironment.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace kv::test {
namespace {

class SqliteConnectionTest : public IsolatedTest {
protected:
    // A table of some megabytes and an index of a few hundred kilobytes on it.
    void fill(SqliteConnection &db)
    {
        db.exec(QStringLiteral("CREATE TABLE records (Name TEXT, Memo TEXT)"));
        db.exec(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                           "INSERT INTO records SELECT printf('Name %06d', i), zeroblob(200) FROM n"));
        db.exec(QStringLiteral("CREATE INDEX names ON records (Name)"));
    }
    static int cacheUsed(SqliteConnection &db)
    {
        int used = 0;
        int highwater = 0;
        // The last argument 1 also resets the high-water mark. Only the current bytes are
        // returned.
        sqlite3_db_status(db.handle(), SQLITE_DBSTATUS_CACHE_USED, &used, &highwater, 1);
        return used;
    }
};

TEST_F(SqliteConnectionTest, AScalarPassingThroughLeavesNoPagesBehindAndTheCacheSizeAsItWas)
{
    SqliteConnection db(env.workDir() + QStringLiteral("liste.db"), SqliteConnection::Mode::Create);
    fill(db);
    db.exec(QStringLiteral("PRAGMA cache_size=-3000"));
    // Fresh pages: the cache starts empty.
    db.exec(QStringLiteral("PRAGMA cache_size=0"));
    db.exec(QStringLiteral("PRAGMA cache_size=-3000"));

    EXPECT_EQ(db.scalarPassingThrough(QStringLiteral("SELECT count(*) FROM records")), 20000);
    // 256 KiB lies below the size of the index that the count reads, so only a cache that dropped
    // the pages it read stays under it.
    EXPECT_LT(cacheUsed(db), 256 * 1024);
    EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA cache_size")), -3000);
    // The same count as a plain scalar keeps what it read.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM records")), 20000);
    EXPECT_GT(cacheUsed(db), 256 * 1024);

    // A statement that fails to prepare must still leave cache_size at the value set before the
    // call.
    EXPECT_THROW(db.scalarPassingThrough(QStringLiteral("SELECT count(*) FROM missing")), Error);
    EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA cache_size")), -3000);
}

} // namespace
} // namespace kv::test
