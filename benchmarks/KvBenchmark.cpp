// Speed of the KV files and the category tree on 100,000 records, through the main window's own
// commands, each beside a plain reference doing the same work in the same run:
// - opening a KV file as a catalogue, against the sqlite3 shell importing the same rows as CSV into a
//   table with a unique Name index and the engine's file settings (goal: at most 2 times);
// - exporting the catalogue, against the same import (goal: at most 2 times) and, for scale, against the
//   sqlite3 shell writing the rows as CSV in Name order;
// - importing a KV file into an open catalogue with the database overview open, against the same import
//   with it closed (goal: at most 1.2 times);
// - building the category tree of 500 categories, against a plain GROUP BY Kategorie read of the same
//   rows through SQLite (goal: under 1 s and at most 1.5 times);
// - loading a tree file holding one line of 5 MB and one of 50 MB through "Laden", with the tree
//   expanded and painted, against reading the same file into one text (goal: at most 3 times, which
//   holds only while the time grows with the file's size).
// Each case runs in turn with its reference, pair by pair, and reports the median and range of the ratio
// (BenchmarkSupport.h).
#include "BenchmarkSupport.h"

#include "cataloguer/catalogue/DBUebersicht.h"
#include "cataloguer/kv/KvFile.h"
#include "cataloguer/kv/KvRecord.h"
#include "cataloguer/kv/KvWriter.h"
#include "cataloguer/settings/Settings.h"
#include "cataloguer/shell/Kelvarimondex32.h"
#include "cataloguer/tree/TreeNodeModel.h"
#include "cataloguer/tree/Uebers.h"
#include "engine/Table.h"
#include "platform/CodePage.h"
#include "platform/DialogService.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRadioButton>
#include <QTreeView>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

namespace {

constexpr int Records = 100000;
constexpr int Categories = 500;

kv::KvRecord recordNumber(int i)
{
    kv::KvRecord r;
    r.name = QStringLiteral("Programm %1").arg(i, 6, 10, QLatin1Char('0'));
    r.mediumCode = quint8(1 + i % 6);
    r.mediumNumber = QByteArray::number(i % 30000).rightJustified(5, ' ');
    r.memo = QStringLiteral("Beschreibung von Programm %1\r\nzweite Zeile").arg(i);
    r.mediaCount = QStringLiteral("1");
    r.placeInSet = QStringLiteral("1");
    r.serial = QStringLiteral("1A2B%1").arg(i % 10000, 4, 10, QLatin1Char('0'));
    r.label = QStringLiteral("DISK%1").arg(i % 5000);
    r.totalSize = QString::number(650000000 + i);
    r.freeSpace = QString::number(i * 10);
    r.category = QStringLiteral("Kategorie %1").arg(i % Categories);
    r.drive = quint8('D' + i % 20);
    r.status = QStringLiteral("Original");
    r.dateTime = QStringLiteral("14.12.2026 -- 18:30:5");
    return r;
}

// The KV file of 100,000 records in Name order, and the same rows as CSV for the sqlite3 shell.
QString kvFile()
{
    static QString path;
    if (!path.isEmpty())
        return path;
    path = bench::scratchPath(QStringLiteral("Gross.KV"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    kv::KvWriter writer(file);
    writer.writeHeader(QDateTime::currentDateTime(), Records);
    QFile csv(bench::scratchPath(QStringLiteral("gross.csv")));
    csv.open(QIODevice::WriteOnly);
    const char *const media[] = {"DISKETTE", "CDROM/CD-R", "FESTPLATTE",
                                 "STREAMER", "MO/ZIP/JAZ", "NETZWERK"};
    for (int i = 0; i < Records; ++i) {
        const kv::KvRecord r = recordNumber(i);
        writer.write(r);
        const QStringList values = {r.name,
                                    QString::number(i % 30000),
                                    r.mediaCount,
                                    r.placeInSet,
                                    QString::fromLatin1(media[r.mediumCode - 1]),
                                    QString(QChar(r.drive)),
                                    r.label,
                                    r.serial,
                                    r.totalSize,
                                    r.freeSpace,
                                    r.status,
                                    r.dateTime,
                                    r.category,
                                    r.memo,
                                    QString()};
        QStringList quoted;
        for (QString value : values)
            quoted.append(u'"' + value.replace(u'"', QStringLiteral("\"\"")) + u'"');
        csv.write(quoted.join(u',').toUtf8() + '\n');
    }
    writer.flush();
    return path;
}

// The sqlite3 shell imports the CSV rows into a new table like a catalogue's, with the engine's page
// size, journal and sync settings and a unique index on Name; the time of the whole run.
double sqliteShellImportSeconds()
{
    const QString db = bench::scratchPath(QStringLiteral("shell.db"));
    for (const char *suffix : {"", "-wal", "-shm"})
        QFile::remove(db + QLatin1String(suffix));
    const QString script =
        QStringLiteral(
            "PRAGMA page_size=16384;\nPRAGMA journal_mode=WAL;\nPRAGMA synchronous=FULL;\n"
            "CREATE TABLE records (Name VARCHAR(255), DatentraegerNr SMALLINT, Datentraeger_Anzahl "
            "SMALLINT, von SMALLINT, Datentraeger VARCHAR(255), Laufwerk VARCHAR(1), Label VARCHAR(11), "
            "Serien_Nr VARCHAR(8), Gesamte_Groesse VARCHAR(255), Freier_Speicher VARCHAR(255), Status "
            "VARCHAR(255), Datum_Uhrzeit VARCHAR(255), Kategorie VARCHAR(255), Memo TEXT, Grafik BLOB);\n"
            "CREATE UNIQUE INDEX kv_primary ON records (Name);\n.mode csv\n.import '%1' records\n")
            .arg(bench::scratchPath(QStringLiteral("gross.csv")));
    QProcess shell;
    QElapsedTimer timer;
    timer.start();
    shell.start(QStringLiteral("sqlite3"), {db});
    shell.waitForStarted();
    shell.write(script.toUtf8());
    shell.closeWriteChannel();
    shell.waitForFinished(-1);
    return double(timer.nsecsElapsed()) / 1e9;
}

double sqliteShellCsvExportSeconds()
{
    QProcess shell;
    shell.setStandardOutputFile(bench::scratchPath(QStringLiteral("export.csv")));
    QElapsedTimer timer;
    timer.start();
    shell.start(QStringLiteral("sqlite3"),
                {QStringLiteral("-csv"), bench::scratchPath(QStringLiteral("shell.db")),
                 QStringLiteral("SELECT * FROM records ORDER BY Name")});
    shell.waitForFinished(-1);
    return double(timer.nsecsElapsed()) / 1e9;
}

std::unique_ptr<TKelvarimondex32Main> window;

TKelvarimondex32Main &mainWindow()
{
    if (!window) {
        bench::useScratchFolders();
        window = std::make_unique<TKelvarimondex32Main>();
    }
    return *window;
}

void openKvAsCatalogue(benchmark::State &state)
{
    TKelvarimondex32Main &main = mainWindow();
    const QString kv = kvFile();
    {
        bench::Pairs pairs(state, "sqlite3_import");
        for (auto _ : state)
            pairs.run([&] { main.openKvFile(kv, false); }, sqliteShellImportSeconds);
    }
    if (main.KV32.recordCount() != Records)
        state.SkipWithError("the catalogue does not hold every record");
}

void exportToKv(benchmark::State &state)
{
    TKelvarimondex32Main &main = mainWindow();
    main.openKvFile(kvFile(), false);
    sqliteShellImportSeconds(); // the shell's table, which its CSV export reads
    bench::Pairs toImport(state, "sqlite3_import");
    bench::Pairs toCsvExport(state, "sqlite3_csv");
    for (auto _ : state) {
        const bool referencesFirst = toImport.referenceFirst();
        double import = referencesFirst ? sqliteShellImportSeconds() : 0;
        double csvExport = referencesFirst ? sqliteShellCsvExportSeconds() : 0;
        const double ours =
            bench::secondsOf([&] { main.ExportToKV(bench::scratchPath(QStringLiteral("Export.KV"))); });
        if (!referencesFirst) {
            import = sqliteShellImportSeconds();
            csvExport = sqliteShellCsvExportSeconds();
        }
        toImport.add(ours, import);
        toCsvExport.add(ours, csvExport);
    }
}

// A new empty catalogue, opened through the commands, that the KV file is imported into.
void openEmptyCatalogue(TKelvarimondex32Main &main)
{
    const QString path = bench::scratchPath(QStringLiteral("Ziel.db"));
    main.SchliessenItemClick();
    kv::Table table;
    table.setFieldDefs(main.KV32.fieldDefs());
    table.setTableName(path);
    table.createTable();
    table.addIndex({QString(), {QStringLiteral("Name")}, true, true, false});
    FileToLoad = path;
    main.OpenLastFile();
}

double importSeconds(TKelvarimondex32Main &main, bool overviewOpen)
{
    openEmptyCatalogue(main);
    if (overviewOpen) {
        main.UebersichtBtnClick();
        QApplication::processEvents();
    } else if (DBUeber != nullptr) {
        DBUeber->hide();
    }
    QElapsedTimer timer;
    timer.start();
    KVFile.open(kvFile());
    main.Importnow14();
    if (overviewOpen)
        QApplication::processEvents();
    return double(timer.nsecsElapsed()) / 1e9;
}

// The reference is the same import with the overview closed.
void importWithOverviewOpen(benchmark::State &state)
{
    TKelvarimondex32Main &main = mainWindow();
    {
        bench::Pairs pairs(state, "overview_closed");
        for (auto _ : state)
            pairs.run([&] { return importSeconds(main, true); }, [&] { return importSeconds(main, false); });
    }
    if (main.KV32.recordCount() != Records)
        state.SkipWithError("the catalogue does not hold every record");
}

// Reads every row grouped by category through SQLite alone.
double groupByReadSeconds(const QString &catalogue)
{
    QElapsedTimer timer;
    timer.start();
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(catalogue).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT Kategorie, group_concat(Name, char(9)) FROM records GROUP BY Kategorie",
                       -1, &statement, nullptr);
    qsizetype characters = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        characters +=
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))).size();
        characters +=
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 1))).size();
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    benchmark::DoNotOptimize(characters);
    return double(timer.nsecsElapsed()) / 1e9;
}

void buildCategoryTree(benchmark::State &state)
{
    TKelvarimondex32Main &main = mainWindow();
    main.openKvFile(kvFile(), false);
    main.UebersichtItemClick();
    {
        bench::Pairs pairs(state, "sqlite_group_by");
        for (auto _ : state)
            pairs.run([] { Uebersicht->RefreshBtnClick(); },
                      [&] { return groupByReadSeconds(main.KV32.filePath()); });
    }
    if (Uebersicht->model()->rowCount() != Categories)
        state.SkipWithError("the tree does not hold every category");
}

// Chooses one file in every file dialog.
class ChoosingDialogs : public kv::DialogService {
public:
    explicit ChoosingDialogs(QString path) : m_path(std::move(path)) {}

protected:
    kv::MessageBoxButton box(kv::MessageBoxKind, const QString &, const QString &) override
    {
        return kv::MessageBoxButton::Ok;
    }
    kv::FileDialogResult fileDialog(const kv::FileDialogRequest &) override { return {true, {m_path}, 1}; }
    std::optional<QString> folderDialog(const kv::FolderDialogRequest &) override { return std::nullopt; }

private:
    QString m_path;
};

void loadTreeWithALongLine(benchmark::State &state)
{
    TKelvarimondex32Main &main = mainWindow();
    main.openKvFile(kvFile(), false);
    main.UebersichtItemClick();
    const QString path = bench::scratchPath(QStringLiteral("Lang.TRE"));
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("Kurz\r\n\t" + QByteArray(qsizetype(state.range(0)) * 1000000, 'x') + "\r\n");
    }
    ChoosingDialogs choosing(path);
    kv::DialogService *previous = kv::setDialogService(&choosing);
    Uebersicht->ExpandItem->setChecked(true);
    {
        bench::Pairs pairs(state, "read_file");
        for (auto _ : state)
            pairs.run(
                [] {
                    Uebersicht->LoadBtnClick();
                    Uebersicht->ToolClick();
                    benchmark::DoNotOptimize(Uebersicht->TreeView1->grab());
                },
                [&] {
                    QFile file(path);
                    file.open(QIODevice::ReadOnly);
                    benchmark::DoNotOptimize(kv::CodePage::decode(kv::CodePage::Windows1252, file.readAll()));
                });
    }
    kv::setDialogService(previous);
    if (Uebersicht->model()->rowCount(Uebersicht->model()->index(0, 0)) != 1)
        state.SkipWithError("the long line was not read");
}

} // namespace

BENCHMARK(openKvAsCatalogue)->Apply(bench::paired);
BENCHMARK(exportToKv)->Apply(bench::paired);
BENCHMARK(importWithOverviewOpen)->Apply(bench::paired);
BENCHMARK(buildCategoryTree)->Apply(bench::paired);
BENCHMARK(loadTreeWithALongLine)->Arg(5)->Arg(50)->Apply(bench::paired);

int main(int argc, char **argv)
{
    return bench::runOffscreen<QApplication>(argc, argv, [] { window.reset(); });
}
