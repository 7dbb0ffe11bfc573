#pragma once

// The catalogue the catalogue, overview, search and export benchmarks work on.
#include <QString>

#include <functional>

class TKelvarimondex32Main;

namespace kv {
class DataSet;
}

namespace bench {

// Record n's name: "A Programm 000000" to "Z Programm 099999", the initial letters taking turns.
QString catalogueName(int n);
// Fills every field of the record being inserted with the values of record n.
void fillCatalogueRecord(kv::DataSet &record, int n);
// Writes a catalogue of that many records with its primary index on "Name" through the engine. The
// i-th record written holds the values of n = i * 7919 mod records, so the records lie in no order of
// their names.
void writeCatalogue(const QString &path, int records,
                    const std::function<void(kv::DataSet &, int n)> &fill = fillCatalogueRecord);
// The catalogue of that many records filled by fillCatalogueRecord, written once per run in the scratch
// folder ("Gross.db" for 100,000 records).
QString catalogueOf(int records);

// The main window, made once, with the catalogue at path opened as the user opens one (OpenLastFile).
TKelvarimondex32Main &mainWindowOn(const QString &catalogue);
// The main window goes (before the application does).
void closeMainWindow();

} // namespace bench
