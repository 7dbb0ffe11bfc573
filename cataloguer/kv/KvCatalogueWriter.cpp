#include "cataloguer/kv/KvCatalogueWriter.h"

#include "cataloguer/catalogue/CatalogueRecord.h"
#include "cataloguer/kv/KvFormat.h"
#include "cataloguer/kv/KvRecord.h"
#include "cataloguer/kv/KvWriter.h"
#include "engine/Table.h"
#include "platform/CodePage.h"

namespace kv {

namespace {

// The catalogue fields in the order of a stored record.
struct Fields {
    explicit Fields(DataSet &table)
        : name(table.fieldByName(QStringLiteral("Name"))),
          mediumType(table.fieldByName(QStringLiteral("Datentraeger"))),
          mediumNumber(table.fieldByName(QStringLiteral("DatentraegerNr"))),
          memo(table.fieldByName(QStringLiteral("Memo"))),
          mediaCount(table.fieldByName(QStringLiteral("Datentraeger_Anzahl"))),
          placeInSet(table.fieldByName(QStringLiteral("von"))),
          serial(table.fieldByName(QStringLiteral("Serien_Nr"))),
          label(table.fieldByName(QStringLiteral("Label"))),
          totalSize(table.fieldByName(QStringLiteral("Gesamte_Groesse"))),
          freeSpace(table.fieldByName(QStringLiteral("Freier_Speicher"))),
          category(table.fieldByName(QStringLiteral("Kategorie"))),
          drive(table.fieldByName(QStringLiteral("Laufwerk"))),
          status(table.fieldByName(QStringLiteral("Status"))),
          dateTime(table.fieldByName(QStringLiteral("Datum_Uhrzeit")))
    {
    }
    const Field &name, &mediumType, &mediumNumber, &memo, &mediaCount, &placeInSet, &serial, &label,
        &totalSize, &freeSpace, &category, &drive, &status, &dateTime;
};

// What the current catalogue record stores; each value is the text an edit box shows for it.
KvRecord storedRecordOf(const Fields &fields)
{
    KvRecord record;
    record.name = fields.name.asString();
    record.mediumCode = kvformat::mediumCodeOf(fields.mediumType.asString());
    bool whole = false;
    const qint64 number = fields.mediumNumber.asString().toLongLong(&whole);
    record.mediumNumber = kvformat::formatMediumNumber(whole ? number : 0);
    record.memo = fields.memo.asString();
    record.mediaCount = fields.mediaCount.asString();
    record.placeInSet = fields.placeInSet.asString();
    record.serial = fields.serial.asString();
    record.label = fields.label.asString();
    record.totalSize = fields.totalSize.asString();
    record.freeSpace = fields.freeSpace.asString();
    record.category = fields.category.asString();
    const QString drive = fields.drive.asString();
    record.drive = drive.isEmpty() ? 0 : quint8(CodePage::encode(CodePage::Windows1252, drive.left(1)).at(0));
    record.status = fields.status.asString();
    record.dateTime = fields.dateTime.asString();
    return record;
}

} // namespace

void writeCatalogueAsKv(Table &catalogue, QIODevice &device, const QDateTime &now,
                        const KvExportProgress &progress)
{
    // Closing would drop a record still being edited: it belongs in the file.
    postPendingCatalogueRecord(catalogue);
    const qint64 count = catalogue.recordCount();
    KvWriter writer(device);
    writer.writeHeader(now, count);
    writer.flush();
    if (progress.started)
        progress.started(count);

    catalogue.close();
    catalogue.setIndexName(QString());
    catalogue.open();
    catalogue.first();
    const Fields fields(catalogue);
    while (!catalogue.eof()) {
        writer.write(storedRecordOf(fields));
        catalogue.next();
        if (progress.step)
            progress.step();
    }
    writer.flush();
}

} // namespace kv
