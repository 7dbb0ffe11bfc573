/*
 * Exports an open catalogue table as a KV file. Any pending record is posted, the header is
 * written with the record count, and the table is reopened with no index name. Each record's field
 * texts are then streamed in columnNames order and turned into a KvRecord for KvWriter. The Column
 * enum indexes both columnNames and each record's texts, so the two must stay in the same order.
 */
#include "cataloguer/kv/KvCatalogueWriter.h"

#include "cataloguer/catalogue/CatalogueRecord.h"
#include "cataloguer/kv/KvFormat.h"
#include "cataloguer/kv/KvRecord.h"
#include "cataloguer/kv/KvWriter.h"
#include "engine/RecordStream.h"
#include "engine/Table.h"
#include "platform/CodePage.h"

namespace kv {

namespace {

// The catalogue fields a KV record holds, in the order they are read.
enum Column {
    Name,
    MediumType,
    MediumNumber,
    Memo,
    MediaCount,
    PlaceInSet,
    Serial,
    Label,
    TotalSize,
    FreeSpace,
    Category,
    Drive,
    Status,
    DateTime,
    ColumnCount
};

// Entry i is the catalogue field for Column i; a column added to the enum needs its field name at
// the same place, or the texts no longer line up with the indexes.
const char *const columnNames[ColumnCount] = {"Name",
                                              "Datentraeger",
                                              "DatentraegerNr",
                                              "Memo",
                                              "Datentraeger_Anzahl",
                                              "von",
                                              "Serien_Nr",
                                              "Label",
                                              "Gesamte_Groesse",
                                              "Freier_Speicher",
                                              "Kategorie",
                                              "Laufwerk",
                                              "Status",
                                              "Datum_Uhrzeit"};

// What a catalogue record stores; each value is the text an edit box shows for it.
KvRecord storedRecordOf(const QList<QString> &texts)
{
    KvRecord record;
    record.name = texts[Name];
    // An unknown or empty medium type is stored as code 1.
    record.mediumCode = kvformat::mediumCodeOf(texts[MediumType]);
    bool whole = false;
    const qint64 number = texts[MediumNumber].toLongLong(&whole);
    // A text that is no whole number is stored as 0: "42" becomes "   42", while "4x" becomes "
    // 0".
    record.mediumNumber = kvformat::formatMediumNumber(whole ? number : 0);
    record.memo = texts[Memo];
    record.mediaCount = texts[MediaCount];
    record.placeInSet = texts[PlaceInSet];
    record.serial = texts[Serial];
    record.label = texts[Label];
    record.totalSize = texts[TotalSize];
    record.freeSpace = texts[FreeSpace];
    record.category = texts[Category];
    const QString &drive = texts[Drive];
    // Only the first character is kept, as one code-page-1252 byte: "D:" is stored as the byte of
    // "D", and an empty text as 0.
    record.drive = drive.isEmpty() ? 0 : quint8(CodePage::encode(CodePage::Windows1252, drive.left(1)).at(0));
    record.status = texts[Status];
    record.dateTime = texts[DateTime];
    return record;
}

} // namespace

void writeCatalogueAsKv(Table &catalogue, QIODevice &device, const QDateTime &now,
                        const KvExportProgress &progress)
{
    // Closing would drop a record still being edited: it belongs in the file.
    postPendingCatalogueRecord(catalogue);
    // The count is taken after the pending record is posted, so the header includes it.
    const qint64 count = catalogue.recordCount();
    KvWriter writer(device);
    writer.writeHeader(now, count);
    // The header reaches the device before any record, so a device that refuses writes fails here,
    // before progress starts.
    writer.flush();
    if (progress.started)
        progress.started(count);

    catalogue.close();
    catalogue.setIndexName(QString());
    catalogue.open();
    QList<int> fields;
    // fields holds the field indexes in Column order, which fixes the order in which nextTexts
    // returns a record's texts.
    for (const char *name : columnNames)
        fields.append(catalogue.fieldByName(QLatin1String(name)).index());
    // Read in one pass along the name index.
    const std::unique_ptr<RecordStream> records = catalogue.recordsInOrder(fields);
    QList<QString> texts;
    // The loop ends when the stream has no further record; texts is refilled for each record.
    while (records->nextTexts(texts)) {
        writer.write(storedRecordOf(texts));
        if (progress.step)
            progress.step();
    }
    // Records still gathered below the writer's flush size would not reach the device without
    // this.
    writer.flush();
}

} // namespace kv
