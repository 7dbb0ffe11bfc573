/*
 * Writes catalogues of synthetic records through the table engine and remembers each one's path
 * per record count, so each is written only once per run. It also keeps one main window alive
 * across benchmarks, opened on the first catalogue asked for and destroyed by closeMainWindow.
 */
#include "CatalogueData.h"

#include "BenchmarkSupport.h"

#include "cataloguer/catalogue/CatalogueRecord.h"
#include "cataloguer/settings/Settings.h"
#include "cataloguer/shell/Kelvarimondex32.h"
#include "engine/Table.h"

#include <QApplication>
#include <QStringList>

#include <map>
#include <memory>

namespace bench {

QString catalogueName(int n)
{
    // n = 27 gives "B Programm 000027".
    return QStringLiteral("%1 Programm %2").arg(QChar(u'A' + n % 26)).arg(n, 6, 10, QLatin1Char('0'));
}

void fillCatalogueRecord(kv::DataSet &record, int n)
{
    static const QStringList media = {QStringLiteral("CD-ROM"), QStringLiteral("DVD"),
                                      QStringLiteral("Diskette"), QStringLiteral("Festplatte"),
                                      QStringLiteral("ZIP-Medium")};
    static const QStringList states = {QStringLiteral("Original"), QStringLiteral("Kopie"),
                                       QStringLiteral("Demo"), QStringLiteral("Shareware"),
                                       QStringLiteral("Freeware")};
    const auto text = [&record](const char *field, const QString &value) {
        record.fieldByName(QLatin1String(field)).setAsString(value);
    };
    const auto number = [&record](const char *field, qint64 value) {
        record.fieldByName(QLatin1String(field)).setAsInteger(value);
    };
    // The fields repeat with different periods (media and states every 5, drive letter every 26,
    // category every 40), so most orders have many equal keys.
    text("Name", catalogueName(n));
    number("DatentraegerNr", n % 30000);
    number("Datentraeger_Anzahl", 1 + n % 3);
    number("von", 3);
    text("Datentraeger", media[n % media.size()]);
    text("Laufwerk", QString(QChar(u'A' + n % 26)));
    text("Label", QStringLiteral("DISK%1").arg(n % 5000));
    // The record number in hexadecimal, eight digits: n = 255 gives 000000ff.
    text("Serien_Nr", QStringLiteral("%1").arg(n, 8, 16, QLatin1Char('0')));
    text("Gesamte_Groesse", QString::number(650000000 + n));
    text("Freier_Speicher", QString::number(qint64(n) * 1000));
    text("Status", states[n % states.size()]);
    text("Datum_Uhrzeit", QStringLiteral("01.02.1999 10:00:00"));
    text("Kategorie", QStringLiteral("Kategorie %1").arg(n % 40));
    text("Memo", QStringLiteral("Beschreibung %1").arg(n));
}

void writeCatalogue(const QString &path, int records, const std::function<void(kv::DataSet &, int n)> &fill)
{
    kv::Table table;
    table.setFieldDefs(kv::catalogueFieldDefs());
    table.setTableName(path);
    table.createTable();
    table.addIndex({QString(), {QStringLiteral("Name")}, true, true, false});
    table.open();
    table.beginBatch(20000);
    for (int i = 0; i < records; ++i) {
        table.append();
        // 7919 is prime, so for any count that is not a multiple of it, each n from 0 to records -
        // 1 is written exactly once. The 64-bit product keeps i * 7919 from overflowing int for a
        // million records.
        fill(table, int(qint64(i) * 7919 % records));
        table.post();
    }
    table.endBatch();
}

QString catalogueOf(int records)
{
    static std::map<int, QString> written;
    // operator[] inserts an empty path for a new count, which marks it as not yet written.
    QString &path = written[records];
    if (path.isEmpty()) {
        path = scratchPath(records == 100000 ? QStringLiteral("Gross.db")
                                             : QStringLiteral("Katalog_%1.db").arg(records));
        writeCatalogue(path, records);
    }
    return path;
}

namespace {

std::unique_ptr<TKelvarimondex32Main> &theMainWindow()
{
    static std::unique_ptr<TKelvarimondex32Main> main;
    return main;
}

} // namespace

TKelvarimondex32Main &mainWindowOn(const QString &catalogue)
{
    std::unique_ptr<TKelvarimondex32Main> &main = theMainWindow();
    // Only the first call opens a catalogue; later calls return the same window, whatever path
    // they pass.
    if (!main) {
        main = std::make_unique<TKelvarimondex32Main>();
        FileToLoad = catalogue;
        main->OpenLastFile();
        // Processes the events left pending by opening before the window is used.
        QApplication::processEvents();
    }
    return *main;
}

void closeMainWindow()
{
    // Destroys the window; the header requires this before the application goes.
    theMainWindow().reset();
}

} // namespace bench
