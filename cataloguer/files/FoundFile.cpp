/*
 * Reads a found file from the current record of a data set and writes it into the catalogue. The
 * located name decides whether a record is added at all. An added record carries the file's label,
 * serial number and a memo of its folder and size.
 */
#include "cataloguer/files/FoundFile.h"

#include "engine/DataSet.h"
#include "engine/Table.h"

namespace kv {

FoundFile FoundFile::current(DataSet &rows)
{
    auto text = [&rows](const char *field) { return rows.fieldByName(QLatin1String(field)).asString(); };
    return {text("Verzeichnis"), text("Dateiname"), text("Erweiterung"),
            text("Groesse"),     text("Label"),     text("VolID")};
}

QString FoundFile::memo() const
{
    // For example, folder "E:\SPIELE\" and size "2048" give "Verzeichnis: E:\SPIELE\" CR LF
    // "Größe: 2048 Bytes".
    return QStringLiteral("Verzeichnis: ") + folder + QStringLiteral("\r\nGröße: ") + size +
           QStringLiteral(" Bytes");
}

namespace foundfiles {

bool locateInCatalogue(Table &catalogue, const FoundFile &file)
{
    // A blank name is stored as no value, which a locate for "" finds.
    return catalogue.locate(QStringLiteral("Name"), {file.name});
}

void insertIntoCatalogue(Table &catalogue, const FoundFile &file)
{
    catalogue.insert();
    catalogue.fieldByName(QStringLiteral("Name")).setAsString(file.name);
    catalogue.fieldByName(QStringLiteral("Label")).setAsString(file.label);
    catalogue.fieldByName(QStringLiteral("Serien_Nr")).setAsString(file.serial);
    catalogue.fieldByName(QStringLiteral("Memo")).setAsString(file.memo());
}

} // namespace foundfiles
} // namespace kv
