/*
 * Writes the records of a KV file into a catalogue table. readAll takes each record from KvReader,
 * place moves to the record of that name or appends one, fill writes the fields for the file's
 * format, and the record is posted. Posts are committed in batches of RowsPerCommit. For a fresh
 * table, the names written so far are kept in m_written with their bookmark ids, so a repeated
 * name goes back to its record without a locate. Any other table is searched by Name.
 */
#include "cataloguer/kv/KvCatalogueReader.h"

#include "cataloguer/kv/KvFormat.h"
#include "cataloguer/kv/KvReader.h"
#include "engine/Table.h"
#include "platform/CodePage.h"

#include <algorithm>

namespace kv {

namespace {

const QString NameField = QStringLiteral("Name");

// Groups of appends and edits are committed together; what was committed stays when a later record
// fails.
constexpr int RowsPerCommit = 5000;

} // namespace

struct KvCatalogueReader::Fields {
    explicit Fields(DataSet &table)
        : name(table.fieldByName(NameField)),
          mediumNumber(table.fieldByName(QStringLiteral("DatentraegerNr"))),
          mediaCount(table.fieldByName(QStringLiteral("Datentraeger_Anzahl"))),
          placeInSet(table.fieldByName(QStringLiteral("von"))),
          mediumType(table.fieldByName(QStringLiteral("Datentraeger"))),
          drive(table.fieldByName(QStringLiteral("Laufwerk"))),
          label(table.fieldByName(QStringLiteral("Label"))),
          serial(table.fieldByName(QStringLiteral("Serien_Nr"))),
          totalSize(table.fieldByName(QStringLiteral("Gesamte_Groesse"))),
          freeSpace(table.fieldByName(QStringLiteral("Freier_Speicher"))),
          status(table.fieldByName(QStringLiteral("Status"))),
          dateTime(table.fieldByName(QStringLiteral("Datum_Uhrzeit"))),
          category(table.fieldByName(QStringLiteral("Kategorie"))),
          memo(table.fieldByName(QStringLiteral("Memo")))
    {
    }
    Field &name, &mediumNumber, &mediaCount, &placeInSet, &mediumType, &drive, &label, &serial, &totalSize,
        &freeSpace, &status, &dateTime, &category, &memo;
};

KvCatalogueReader::KvCatalogueReader(Table &table, bool freshTable) : m_table(table), m_freshTable(freshTable)
{
}

void KvCatalogueReader::readAll(KvReader &reader, quint8 format, const std::function<void()> &step)
{
    // The announced count only sizes the map; clamping it to 0..131072 keeps a negative or huge
    // header value from reserving too much.
    if (m_freshTable)
        m_written.reserve(qsizetype(std::clamp<qint64>(reader.announcedCount(), 0, 1 << 17)));
    m_table.beginBatch(RowsPerCommit);
    try {
        const Fields fields(m_table);
        KvRecord record;
        while (reader.next(record)) {
            // Looking the name up moves the cursor, which posts a record still pending from before.
            place(record.name);
            try {
                fill(record, format, fields);
                m_table.post();
            } catch (...) {
                // A failing fill or post cancels the pending record, so the batch is ended without
                // it.
                m_table.cancel();
                throw;
            }
            if (m_freshTable)
                m_written.insert(record.name, m_table.bookmark().id);
            step();
        }
    } catch (...) {
        try {
            // The batch is ended on failure too, so what was committed before the failing record
            // stays.
            m_table.endBatch();
        } catch (...) {
            // The first failure is the one to report.
        }
        throw;
    }
    m_table.endBatch();
}

void KvCatalogueReader::place(const QString &name)
{
    if (m_freshTable) {
        const auto found = m_written.constFind(name);
        if (found == m_written.constEnd()) {
            m_table.append();
            return;
        }
        // The duplicate name overwrites the record written earlier, so the last record of a name
        // wins.
        m_table.gotoBookmark(Bookmark{found.value()});
        m_table.edit();
        return;
    }
    // An empty name is looked up as no value, which is how a blank Name is stored.
    if (m_table.locate(NameField, {name.isEmpty() ? QVariant() : QVariant(name)}))
        m_table.edit();
    else
        m_table.append();
}

void KvCatalogueReader::fill(const KvRecord &record, quint8 format, const Fields &fields)
{
    // Only the current format fills every field. Older formats set just the name, medium type,
    // medium number and memo, and the other fields keep what the appended or existing record held.
    if (format == kvformat::CurrentFormat) {
        // An unknown medium code leaves the medium type as it was.
        if (const std::optional<QString> medium = kvformat::mediumTextOf(record.mediumCode))
            fields.mediumType.setAsString(*medium);
        fields.mediaCount.setAsInteger(kvformat::parseSetNumber(record.mediaCount));
        fields.placeInSet.setAsInteger(kvformat::parseSetNumber(record.placeInSet));
        fields.serial.setAsString(record.serial);
        fields.label.setAsString(record.label);
        fields.totalSize.setAsString(record.totalSize);
        fields.freeSpace.setAsString(record.freeSpace);
        fields.category.setAsString(record.category);
        // A drive byte of 0 means no drive; any other byte is read as one Windows-1252 character.
        fields.drive.setAsString(
            record.drive == 0 ? QString()
                              : CodePage::decode(CodePage::Windows1252, QByteArrayView(&record.drive, 1)));
        fields.status.setAsString(record.status);
        fields.dateTime.setAsString(record.dateTime);
        fields.mediumNumber.setAsInteger(kvformat::parseMediumNumber(record.mediumNumber));
        fields.memo.setAsString(record.memo);
        fields.name.setAsString(record.name);
        return;
    }
    fields.name.setAsString(record.name);
    fields.mediumType.setAsString(record.mediumTypeText);
    fields.mediumNumber.setAsInteger(kvformat::parseMediumNumber(record.mediumNumber));
    fields.memo.setAsString(record.memo);
}

} // namespace kv
