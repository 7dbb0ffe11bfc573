#pragma once

#include "engine/FieldDef.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace kv {

class Table;
class TableAppender;

// The steps every scan takes on the file list "KV32LIST.DB" in the same way: opening (or creating) it,
// preparing its indexes before the walk, adding a file without duplicates, the final write, and
// building the secondary indexes after the walk. They work on any table object the caller owns (the
// main window's ParadoxFiles on the main thread, a table of the scan's own in a worker) and take the
// database folder from DatenbankPfad at the moment they need it.
namespace filelist {

// folder + "KV32LIST.DB"; empty for an empty folder (no file list without a folder).
QString tablePath(const QString &folder);
// The six fields of the primary index, in record order.
QString primaryFields();
// "DateinameIndex", "ErweiterungIndex", "GroesseIndex", in the order scans build and delete them.
const QList<IndexDef> &secondaryIndexes();
// Every index scans make: the primary index and the secondary ones.
QList<IndexDef> indexes();

// Whether the file list in the folder has its primary index (the sign "kv32list.px" of old) and its
// first secondary index "DateinameIndex" (the sign "kv32list.xg0"). False when there is no file list
// or it cannot be read now (a scan holds it exclusively).
bool primaryIndexExists(const QString &folder);
bool secondaryIndexesExist(const QString &folder);

// Closes the table and points it at folder + "KV32LIST.DB", shared and in primary order, without
// opening it; the table knows the file list's fields and indexes.
void pointAt(Table &table, const QString &folder);

// Deletes the three secondary indexes in order; the first that is not there (or cannot be deleted) ends
// the deleting silently, and the ones after it stay as they are.
void deleteSecondaryIndexes(Table &table);

// What OpenFileList does when the file list cannot be opened or created.
struct OpenSteps {
    // Shows the settings dialog, so the user can correct the database folder; returns when it closed.
    std::function<void()> showSettingsDialog;
    // The scan's failure report, after the table was closed; the scan ends.
    std::function<void()> failureReport;
    // Hears "Primärindex wird erstellt..." and "Primärindex fertig!" while a new file list is made.
    std::function<void(const QString &)> status = {};
    // When given: why the file list could not be made or opened at the last try (the engine's message),
    // empty when it opened.
    QString *why = nullptr;
};

// Closes the table, points it at DatenbankPfad + "KV32LIST.DB" in primary order and opens it shared.
// When that fails and the file holds no table yet, the file list is made (the six fields with the
// primary index, in one step: another run making it at the same moment is waited for and its file list
// taken) and opened. When that fails too, the settings dialog is shown and the same is tried in the
// folder set there; when that fails, the table is closed and the failure report runs. A file that exists
// but cannot be opened (damaged, foreign, held elsewhere) is never replaced. True when the table is open.
bool OpenFileList(Table &table, const OpenSteps &steps);

// After OpenFileList: with SekIndexActive on, deletes the three secondary indexes (a failure, as while
// another program uses the file list, ends the deleting silently); on a file list without its primary
// index (one made by an older version or another program), adds it, showing "Primärindex wird
// erstellt..." and "Primärindex fertig!" through status when given. The table is open shared again
// afterwards. Errors other than the deleting go to the caller.
void PrepareFileListIndexes(Table &table, const std::function<void(const QString &)> &status = {});

// Builds the three secondary indexes on the table, which the caller has opened exclusively, leaving those
// another run built meanwhile; beforeEach hears 1, 2 and 3 before each (status line, queued messages). A
// failure stops at that index and goes to the caller.
void BuildSecondaryIndexes(Table &table, const std::function<void(int)> &beforeEach = {});

// Closes the table and clears its exclusive flag; opens it again exclusively.
void closeFileList(Table &table);
void reopenExclusively(Table &table);

// The duplicate rule on an open file list. A file is looked up by its six values, each cut to its
// field's width as it would be stored (an extension "backup" is stored and found as "backu"), exactly
// and case-sensitively; when absent a record is appended with the six values. Appended records are
// written in groups (the group still open counts as pending): the next look-up writes them first, and
// the final write the last group. A record that cannot be written (the file list's device is full,
// another program holds the file list) is dropped, so one refused file never stops the files after it;
// when it is the last file added, the final write fails as for any record not written.
//
// A medium of which the file list holds no record yet cannot have a file listed already, and a walk
// meets each file once: for its files the look-up is skipped, which halves the work of a first scan.
// Files whose values would be cut are still looked up.
class FileRecordAdder {
public:
    // The table must be open and stay open while the adder lives; counts its records once. With the
    // medium given, looks once whether the file list holds any record of it.
    explicit FileRecordAdder(Table &table);
    FileRecordAdder(Table &table, const QString &label, const QString &serialText);
    ~FileRecordAdder();

    // True when a record was appended.
    bool AddFileRecord(const QString &folder, const QString &name, const QString &extension, qint64 size,
                       const QString &label, const QString &serialText);
    // Writes what is pending. True when the last file added was appended and is written; false when the
    // last file was listed already (nothing pending) or its record cannot be written.
    bool finalWrite();
    // The final write of a walk: writes what is pending. False only when the last file added was appended
    // and its record cannot be written; a walk whose last file was listed already left nothing to write,
    // and nothing failed.
    bool writePending();
    // Whether the last file added was appended (or refused) and the final write has not come yet.
    bool pending() const { return m_lastAppended; }
    // Why the file list refused the last record it could not write, or a whole group of records written in
    // a batch (Table::lostInBatch), which is the graver (the engine's message); empty while it refused none.
    QString refusal() const;

    // The file list's record count as of now (the pending records counted).
    int recordCount() const;
    // Whether this adder wrote any record; after the final write, a record it could not write is not
    // counted.
    bool wroteAny() const { return recordCount() > m_startCount; }

private:
    // Runs a write of the appender; a failure it raises is a group of the batch the file list refused.
    template <typename Fn> auto noteGroupLoss(Fn write) -> decltype(write());

    Table &m_table;
    std::unique_ptr<TableAppender> m_appender;
    int m_folderWidth;
    int m_nameWidth;
    int m_extensionWidth;
    int m_count = 0;
    int m_startCount = 0;
    bool m_lastAppended = false;
    QString m_groupLoss;
    // The medium of which the file list held no record when the adder was made.
    std::optional<std::pair<QString, QString>> m_newMedium;
};

// The extension as the file list keeps it: the characters after the last "." of the name, empty
// without a dot.
QString extensionOf(const QString &name);

} // namespace filelist
} // namespace kv
