/*
 * Checks the progress callback of Table::copyTable. A copy of a large table must give at least
 * three reports, each with the source file size as its total and a copied count that grows until
 * it reaches that size, and the copy must open with all 800 records. A copy into a directory that
 * does not exist must throw Error without reporting and leave no target file.
 */
#include "EngineFixtures.h"

#include "engine/EngineError.h"
#include "engine/Table.h"
#include "tests/support/TempEnvironment.h"

#include <QFileInfo>
#include <QPair>

namespace kv::test {
namespace {

using CopyTableProgress = IsolatedTest;

// Big enough for several steps of the copy.
TEST_F(CopyTableProgress, ReportsGrowingByteCountsUpToTheFileSize)
{
    const QString source = env.workDir() + QStringLiteral("GROSS.db");
    const QString target = env.workDir() + QStringLiteral("KOPIE.db");
    createTable(source, catalogueFields(), QStringLiteral("Name"));
    {
        Table table;
        table.setTableName(source);
        table.open();
        table.beginBatch();
        // Each of the 800 records gets a 4000-character memo, about 3.2 million characters in all.
        const QString memo(4000, QLatin1Char('x'));
        for (int i = 0; i < 800; ++i) {
            appendCatalogue(table, QStringLiteral("Programm %1").arg(i, 4, 10, QLatin1Char('0')));
            table.edit();
            table.fieldByName(QStringLiteral("Memo")).setAsString(memo);
            table.post();
        }
        table.endBatch();
    }
    QList<QPair<qint64, qint64>> reports;
    Table::copyTable(source, target, [&](qint64 copied, qint64 total) { reports.append({copied, total}); });

    ASSERT_GE(reports.size(), 3);
    const qint64 size = QFileInfo(source).size();
    for (int i = 0; i < reports.size(); ++i) {
        EXPECT_EQ(reports[i].second, size);
        if (i > 0) {
            // Each report must copy more than the one before; a repeated count fails.
            EXPECT_GT(reports[i].first, reports[i - 1].first);
        }
    }
    EXPECT_EQ(reports.last().first, size);
    Table copy;
    copy.setTableName(target);
    copy.open();
    EXPECT_EQ(copy.recordCount(), 800);
}

TEST_F(CopyTableProgress, AFailedCopyLeavesTheTargetAsItWas)
{
    const QString source = env.workDir() + QStringLiteral("QUELLE.db");
    // The subdirectory "fehlt" is never created.
    const QString target = env.workDir() + QStringLiteral("fehlt/ZIEL.db");
    createTable(source, catalogueFields(), QStringLiteral("Name"));
    bool reported = false;
    EXPECT_THROW(Table::copyTable(source, target, [&](qint64, qint64) { reported = true; }), Error);
    // The failure must come before any bytes are reported as copied.
    EXPECT_FALSE(reported);
    EXPECT_FALSE(QFileInfo::exists(target));
}

} // namespace
} // namespace kv::test
