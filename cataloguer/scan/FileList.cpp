/*
 * Opens, creates and indexes the file list on a table object the caller owns, and appends file
 * records to it without duplicates. OpenFileList uses pointAt and tryOpen, and falls back to
 * createAndOpen and then the settings dialog. PrepareFileListIndexes runs before a walk,
 * FileRecordAdder during it, and BuildSecondaryIndexes after it. The index definitions all come
 * from primaryFields and secondaryIndexes, so creating, deleting and looking up use the same field
 * order. FileRecordAdder wraps a TableAppender and keeps its own record count, the pending flag
 * and the message of a refused group.
 */
#include "cataloguer/scan/FileList.h"

#include "cataloguer/catalogue/CatalogueRecord.h"
#include "cataloguer/settings/Settings.h"
#include "engine/FieldRules.h"
#include "engine/Table.h"
#include "engine/TableAppender.h"
#include "platform/Error.h"

#include <algorithm>

namespace kv::filelist {
namespace {

IndexDef primaryIndex()
{
    // The empty name marks the primary index; hasIndexNamed reads an empty name the same way.
    return {QString(), primaryFields().split(u';'), true, false, false};
}

bool tryOpen(Table &table)
{
    try {
        table.open();
        return true;
    } catch (const Error &) {
        // A failed open leaves the table closed, so the next attempt starts from a closed table.
        table.close();
        return false;
    }
}

// Makes the file list with its primary index when the file holds none yet (it is not there, or another
// run is making it at this moment, which is waited for) and opens it.
bool createAndOpen(Table &table, const OpenSteps &steps)
{
    // Read before creating, because afterwards the file exists. Only a file absent at this moment
    // gets the two status lines, even when another run creates it before createTableIfAbsent does.
    const bool announced = !Table::tableFileExists(table.filePath());
    if (announced && steps.status)
        steps.status(QStringLiteral("Primärindex wird erstellt..."));
    try {
        table.createTableIfAbsent({primaryIndex()});
        table.open();
    } catch (const Error &error) {
        table.close();
        if (steps.why)
            *steps.why = error.message();
        return false;
    }
    if (announced && steps.status)
        steps.status(QStringLiteral("Primärindex fertig!"));
    return true;
}

bool hasIndexNamed(const QString &folder, const QString &name)
{
    const QString path = tablePath(folder);
    // An empty folder gives an empty path and answers false without touching the engine.
    if (path.isEmpty() || !Table::tableFileExists(path))
        return false;
    try {
        // A separate table object reads the indexes, so no caller's table is disturbed. Any engine
        // error, such as a scan holding the file exclusively, answers false.
        Table table;
        table.setTableName(path);
        return name.isEmpty() ? table.hasPrimaryIndex() : table.hasIndex(name);
    } catch (const Error &) {
        return false;
    }
}

// The value as the field stores it: cut to its width, and null when empty (as empty texts are stored).
QVariant stored(const QString &text, const Field &field)
{
    // Empty texts become null, so a look-up matches how empty values are stored. A longer text is
    // cut as the field would cut it.
    return text.isEmpty() ? QVariant() : QVariant(FieldRules::cutToWidth(text, field.size()));
}

} // namespace

QString tablePath(const QString &folder)
{
    if (folder.isEmpty())
        return {};
    // The folder is joined without adding a separator, so "C:\DB\" gives "C:\DB\KV32LIST.DB".
    return folder + QStringLiteral("KV32LIST.DB");
}

QString primaryFields()
{
    return QStringLiteral("Verzeichnis;Dateiname;Erweiterung;Groesse;Label;VolID");
}

const QList<IndexDef> &secondaryIndexes()
{
    // Each secondary index holds all six primary fields, led by the one it sorts by.
    static const QList<IndexDef> indexes{
        {QStringLiteral("DateinameIndex"),
         QStringLiteral("Dateiname;Verzeichnis;Erweiterung;Groesse;Label;VolID").split(u';'), false, false,
         false},
        {QStringLiteral("ErweiterungIndex"),
         QStringLiteral("Erweiterung;Dateiname;Verzeichnis;Groesse;Label;VolID").split(u';'), false, false,
         false},
        {QStringLiteral("GroesseIndex"),
         QStringLiteral("Groesse;Dateiname;Verzeichnis;Erweiterung;Label;VolID").split(u';'), false, false,
         false},
    };
    return indexes;
}

QList<IndexDef> indexes()
{
    return QList<IndexDef>{primaryIndex()} + secondaryIndexes();
}

bool primaryIndexExists(const QString &folder)
{
    return hasIndexNamed(folder, QString());
}

bool secondaryIndexesExist(const QString &folder)
{
    // Only the first secondary index is checked; it stands for all three.
    return hasIndexNamed(folder, secondaryIndexes().first().name);
}

void pointAt(Table &table, const QString &folder)
{
    table.close();
    table.setExclusive(false);
    table.setFieldDefs(fileListFieldDefs());
    table.setOwnIndexes(indexes());
    table.setDatabaseName(folder);
    table.setTableName(tablePath(folder));
    // The empty index name selects primary order.
    table.setIndexName(QString());
}

void deleteSecondaryIndexes(Table &table)
{
    try {
        // A throw leaves the loop: when "ErweiterungIndex" is missing, "GroesseIndex" is not
        // deleted.
        for (const IndexDef &index : secondaryIndexes())
            table.deleteIndex(index.name);
    } catch (const Error &) {
        // An index that is not there ends the deleting; the ones after it stay as they are.
    }
}

bool OpenFileList(Table &table, const OpenSteps &steps)
{
    if (steps.why)
        steps.why->clear();
    pointAt(table, DatenbankPfad);
    // An empty folder skips both tries. Otherwise an existing file is opened, and only a failed
    // open leads to createAndOpen, which creates nothing when the file exists.
    if (!DatenbankPfad.isEmpty() && (tryOpen(table) || createAndOpen(table, steps)))
        return true;
    if (steps.showSettingsDialog)
        steps.showSettingsDialog();
    // DatenbankPfad is read again because the settings dialog may have changed it.
    pointAt(table, DatenbankPfad);
    if (!DatenbankPfad.isEmpty() && createAndOpen(table, steps))
        return true;
    table.close();
    if (steps.failureReport)
        steps.failureReport();
    return false;
}

void PrepareFileListIndexes(Table &table, const std::function<void(const QString &)> &status)
{
    // With the primary index present and SekIndexActive off, the table stays as OpenFileList
    // opened it.
    if (table.hasPrimaryIndex()) {
        if (!SekIndexActive)
            return;
        try {
            // Deleting indexes needs the table exclusively. A failure to reopen or delete is
            // swallowed, and the indexes stay.
            reopenExclusively(table);
            deleteSecondaryIndexes(table);
        } catch (const Error &) {
            // Another program uses the file list (another run that scans): the indexes stay, and the walk
            // adds to them.
        }
        // closeFileList clears the exclusive flag first, so the table opens shared again.
        closeFileList(table);
        table.open();
        return;
    }
    if (status)
        status(QStringLiteral("Primärindex wird erstellt..."));
    // Unlike the branch above, an error while adding the primary index is not caught and goes to
    // the caller.
    reopenExclusively(table);
    table.addIndex(primaryIndex());
    closeFileList(table);
    table.open();
    if (status)
        status(QStringLiteral("Primärindex fertig!"));
}

void BuildSecondaryIndexes(Table &table, const std::function<void(int)> &beforeEach)
{
    int number = 0;
    // The indexes present are read once before any is added.
    const QList<IndexDef> present = table.indexDefs();
    for (const IndexDef &index : secondaryIndexes()) {
        if (beforeEach)
            beforeEach(++number);
        // Built already by another run that scanned meanwhile.
        const bool built = std::any_of(present.begin(), present.end(), [&](const IndexDef &other) {
            // The name must match case-insensitively and the fields must match exactly; a
            // same-named index with other fields does not count as built.
            return other.name.compare(index.name, Qt::CaseInsensitive) == 0 && other.fields == index.fields;
        });
        if (!built)
            table.addIndex(index);
    }
}

void closeFileList(Table &table)
{
    table.close();
    table.setExclusive(false);
}

void reopenExclusively(Table &table)
{
    table.close();
    table.setExclusive(true);
    table.open();
}

// The field widths and the record count are read once, so later changes to the table are not seen.
// m_startCount keeps the starting count for wroteAny.
FileRecordAdder::FileRecordAdder(Table &table)
    : m_table(table), m_appender(std::make_unique<TableAppender>(table, primaryFields().split(u';'),
                                                                 TableAppender::Failures::DropRecord)),
      m_folderWidth(table.fieldByName(QStringLiteral("Verzeichnis")).size()),
      m_nameWidth(table.fieldByName(QStringLiteral("Dateiname")).size()),
      m_extensionWidth(table.fieldByName(QStringLiteral("Erweiterung")).size()),
      m_count(table.recordCountFast()), m_startCount(m_count)
{
}

FileRecordAdder::FileRecordAdder(Table &table, const QString &label, const QString &serialText)
    : FileRecordAdder(table)
{
    // Label and serial are compared as they would be stored. The medium counts as new when the
    // list is empty or holds no record of it.
    if (m_count == 0 || !m_table.locate(QStringLiteral("Label;VolID"),
                                        {stored(label, m_table.fieldByName(QStringLiteral("Label"))),
                                         stored(serialText, m_table.fieldByName(QStringLiteral("VolID")))}))
        m_newMedium = std::make_pair(label, serialText);
}

FileRecordAdder::~FileRecordAdder() = default;

bool FileRecordAdder::AddFileRecord(const QString &folder, const QString &name, const QString &extension,
                                    qint64 size, const QString &label, const QString &serialText)
{
    // Cleared first, so an invalid size or a throwing write leaves nothing pending.
    m_lastAppended = false;
    if (size < 0)
        throw Error(QStringLiteral("Die Größe der Datei %1 ist ungültig.").arg(name));
    // In the order of the primary fields.
    m_appender->setText(0, folder);
    m_appender->setText(1, name);
    m_appender->setText(2, extension);
    m_appender->setInteger(3, size);
    m_appender->setText(4, label);
    m_appender->setText(5, serialText);
    // Values the fields cut may stand for another file.
    const bool cut =
        folder.size() > m_folderWidth || name.size() > m_nameWidth || extension.size() > m_extensionWidth;
    const bool surelyNew =
        !cut && m_newMedium && m_newMedium->first == label && m_newMedium->second == serialText;
    const int dropped = m_appender->droppedCount();
    if (surelyNew) {
        // A file of a new medium is appended without a look-up, since a walk meets each file once.
        noteGroupLoss([&] { m_appender->append(); });
    } else if (!noteGroupLoss([&] { return m_appender->appendIfAbsent(); })) {
        // A record the file list refused is not a file listed already: it stays a record not written.
        m_lastAppended = m_appender->droppedCount() > dropped;
        return false;
    }
    // Counted even if a later group write drops it; recordCount subtracts the dropped records.
    ++m_count;
    m_lastAppended = true;
    return true;
}

template <typename Fn> auto FileRecordAdder::noteGroupLoss(Fn write) -> decltype(write())
{
    try {
        return write();
    } catch (const Error &error) {
        // The message is kept for refusal() and the error is rethrown to the caller.
        m_groupLoss = error.message();
        throw;
    }
}

QString FileRecordAdder::refusal() const
{
    return m_groupLoss.isEmpty() ? m_appender->dropReason() : m_groupLoss;
}

int FileRecordAdder::recordCount() const
{
    return m_count - m_appender->droppedCount();
}

bool FileRecordAdder::finalWrite()
{
    noteGroupLoss([&] { m_appender->finish(); });
    // std::exchange clears the flag, so a second finalWrite returns false until another record is
    // appended.
    return std::exchange(m_lastAppended, false) && m_appender->lastRecordWritten();
}

bool FileRecordAdder::writePending()
{
    // Read before finalWrite clears it. When the last file was listed already, wasPending is
    // false, so the result is true even though finalWrite returns false.
    const bool wasPending = pending();
    return finalWrite() || !wasPending;
}

QString extensionOf(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    // "a.tar.gz" gives "gz"; "README" and "name." both give an empty extension.
    return dot < 0 ? QString() : name.mid(dot + 1);
}

} // namespace kv::filelist
