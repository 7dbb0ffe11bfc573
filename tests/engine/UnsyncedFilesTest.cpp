#include "EngineFixtures.h"

#include "engine/Table.h"
#include "engine/UnsyncedFiles.h"
#include "platform/Error.h"
#include "tests/support/TempEnvironment.h"

#include <atomic>
#include <dlfcn.h>
#include <unistd.h>

// Every sync of this test program is counted on its way to the system: SQLite's calls land here first.
namespace {
std::atomic<int> syncs{0};

template <typename Function> Function next(const char *name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}
} // namespace

extern "C" int fsync(int fd)
{
    ++syncs;
    static const auto real = next<int (*)(int)>("fsync");
    return real(fd);
}

extern "C" int fdatasync(int fd)
{
    ++syncs;
    static const auto real = next<int (*)(int)>("fdatasync");
    return real(fd);
}

namespace kv::test {
namespace {

class UnsyncedFilesTest : public IsolatedTest {
protected:
    // The undo table's life at a start: made, indexed while held alone, opened shared, written, closed.
    int syncsOfALife(const QString &path)
    {
        const int before = syncs;
        Table table;
        table.setTableName(path);
        table.setFieldDefs(catalogueFields());
        table.createTable();
        table.setExclusive(true);
        table.open();
        table.addIndex(QString(), QStringLiteral("Name"), true);
        table.close();
        table.setExclusive(false);
        table.open();
        appendCatalogue(table, QStringLiteral("Eins"));
        appendCatalogue(table, QStringLiteral("Zwei"));
        table.close();
        table.open();
        EXPECT_EQ(namesInOrder(table), QStringList({QStringLiteral("Eins"), QStringLiteral("Zwei")}));
        return syncs - before;
    }
};

TEST_F(UnsyncedFilesTest, AMarkedTableWorksAsAnyAndNeverSyncs)
{
    const QString marked = env.workDir() + QStringLiteral("Undo.db");
    // Marked by another spelling of the same path.
    unsyncedFiles::mark(env.workDir() + QStringLiteral("./sub/../Undo.db"));
    EXPECT_EQ(syncsOfALife(marked), 0);
    // The count sees the syncs of a table that is not marked.
    EXPECT_GT(syncsOfALife(env.workDir() + QStringLiteral("KATALOG.db")), 0);
}

TEST_F(UnsyncedFilesTest, AMarkedTableHeldAloneIsStillRefusedToOthers)
{
    const QString path = env.workDir() + QStringLiteral("Undo.db");
    unsyncedFiles::mark(path);
    createTable(path, catalogueFields(), QStringLiteral("Name"));
    Table alone;
    alone.setTableName(path);
    alone.setExclusive(true);
    alone.open();
    Table other;
    other.setTableName(path);
    EXPECT_THROW(other.open(), Error);
    alone.close();
    other.open();
    appendCatalogue(other, QStringLiteral("Danach"));
    EXPECT_EQ(other.recordCount(), 1);
}

} // namespace
} // namespace kv::test
