/*
 * Runs the maintenance commands on the catalogue and file-list tables: pack, empty, reindex, and
 * deleting the file list's secondary indexes. Each table operation runs with the table's controls
 * disabled by ControlsOff and the table closed by closedFor. closedFor restores the exclusive
 * mode, reopens the table and puts back the index order it had, whether the operation succeeded or
 * threw. The file-list commands first open the file list through prepareFileList when it is not
 * already active.
 */
#include "cataloguer/settings/TableCommands.h"

#include "cataloguer/scan/CheckFile.h"
#include "cataloguer/scan/FileList.h"
#include "cataloguer/settings/Settings.h"
#include "engine/Table.h"
#include "platform/Error.h"

#include <QFile>

namespace kv::tableCommands {
namespace {

// Controls off for the command's run, on again however it ends.
class ControlsOff {
public:
    explicit ControlsOff(Table &table) : m_table(table) { m_table.disableControls(); }
    ~ControlsOff() { m_table.enableControls(); }
    ControlsOff(const ControlsOff &) = delete;
    ControlsOff &operator=(const ControlsOff &) = delete;

private:
    Table &m_table;
};

// Closes the table for fn and opens it again in the order it had, also when fn fails.
template <typename Fn> void closedFor(Table &table, Fn fn)
{
    // The browse mode is checked before the order and exclusivity are saved and the table closed.
    // When fn fails, the reopen's own Error is swallowed so that fn's exception is the one
    // rethrown; after success, a failing reopen propagates.
    table.checkBrowseMode();
    const QString order = table.indexName();
    const bool exclusive = table.exclusive();
    table.close();
    const auto reopen = [&] {
        table.setExclusive(exclusive);
        table.open();
        // The saved order is restored only if one was set and the reopened table still has that
        // index, so an operation that dropped it leaves the default order instead of failing.
        if (!order.isEmpty() && table.hasIndex(order))
            table.setIndexName(order);
    };
    try {
        fn();
    } catch (...) {
        try {
            reopen();
        } catch (const Error &) {
        }
        throw;
    }
    reopen();
}

} // namespace

void packCatalogue(Table &catalogue)
{
    const ControlsOff off(catalogue);
    closedFor(catalogue, [&] { catalogue.packTable(); });
}

void emptyCatalogue(Table &catalogue)
{
    const ControlsOff off(catalogue);
    closedFor(catalogue, [&] { catalogue.emptyTable(); });
}

void reindexCatalogue(Table &catalogue)
{
    const ControlsOff off(catalogue);
    closedFor(catalogue, [&] { catalogue.rebuildIndexes(); });
}

// Does nothing when the file list is already open, so its path and order stay as they are.
// Otherwise it points the table at DatenbankPfad and orders it by the first secondary index only
// when those indexes are switched on and exist. It raises Error before opening if pointing left no
// table name.
void prepareFileList(Table &fileList)
{
    if (fileList.active())
        return;
    filelist::pointAt(fileList, DatenbankPfad);
    const bool byName = SekIndexActive && filelist::secondaryIndexesExist(DatenbankPfad);
    if (byName)
        fileList.setIndexName(filelist::secondaryIndexes().first().name);
    if (fileList.tableName().isEmpty())
        throw Error(QStringLiteral("Es ist kein Datenbankpfad eingestellt."));
    fileList.open();
}

void packFileList(Table &fileList)
{
    prepareFileList(fileList);
    const ControlsOff off(fileList);
    closedFor(fileList, [&] { fileList.packTable(); });
}

void emptyFileList(Table &fileList)
{
    prepareFileList(fileList);
    {
        const ControlsOff off(fileList);
        closedFor(fileList, [&] { fileList.emptyTable(); });
    }
    // The check file is removed only after the table is reopened and its controls are back on; an
    // exception from emptying skips the removal.
    QFile::remove(CheckFile::path());
}

void reindexFileList(Table &fileList)
{
    prepareFileList(fileList);
    const ControlsOff off(fileList);
    closedFor(fileList, [&] { fileList.rebuildIndexes(); });
}

// Bypasses prepareFileList and closedFor: it switches the table to exclusive use, deletes the
// indexes and reopens in shared mode. Any Error is swallowed after exclusivity is reset, so the
// caller gets no report.
void deleteSecondaryIndexes(Table &fileList)
{
    try {
        filelist::pointAt(fileList, DatenbankPfad);
        fileList.setExclusive(true);
        filelist::deleteSecondaryIndexes(fileList);
        fileList.setExclusive(false);
        fileList.open();
    } catch (const Error &) {
        fileList.setExclusive(false);
    }
}

} // namespace kv::tableCommands
