// Speed of finding files in a file list of 1,000,000 records (ten media of 100,000 files), as the user
// feels it, each figure beside a plain reference doing the same visible work on the same rows, run in
// turn pair by pair (BenchmarkSupport.h). The visible work is a grid painted with its first screen: the
// window counts a long result in the background and keeps the places of an order, so neither reference
// counts. Each reference reads its screen of rows from a plain copy of the file list (a plain index on
// the name order's columns) into a plain QTableView of the grid's size, painted (PlainGrid.h).
// - opening the file search (the file list in name order) (goal: < 0.5 s);
// - one keystroke of the incremental search: the screen from the nearest name on (goal: < 50 ms);
// - the substring query's first screen when it matches 500,000 files (goal: < 0.5 s, the result never
//   read whole);
// - removing a medium of 100,000 records from the file list and the check file through the removal
//   dialog's own steps, beside one plain DELETE of the same rows (goal: at most 1.5 times as long),
//   with the longest time the window waited for its events meanwhile.
// The file list and its plain copy are built once per run in the scratch folder (BenchmarkSupport.h).
#include "BenchmarkSupport.h"
#include "PlainGrid.h"

#include "cataloguer/catalogue/CatalogueRecord.h"
#include "cataloguer/files/DateiSuchen.h"
#include "cataloguer/files/MediumRemoval.h"
#include "cataloguer/scan/CheckFile.h"
#include "cataloguer/scan/FileList.h"
#include "cataloguer/settings/Settings.h"
#include "cataloguer/shell/Kelvarimondex32.h"
#include "controls/TDBGrid.h"
#include "engine/SortCollation.h"
#include "engine/Table.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

namespace {

constexpr int Media = 10;
constexpr int FilesPerMedium = 100000;

QString label(int medium)
{
    return QStringLiteral("CD%1").arg(medium, 2, 10, QLatin1Char('0'));
}

QString serial(int medium)
{
    return QStringLiteral("%1").arg(0x1A2B0000 + medium, 8, 16, QLatin1Char('0')).toUpper();
}

// The file list as a scan of the ten media leaves it: records in scan order, the primary and the three
// secondary indexes. Every other file name holds "bild", so a search for it matches 500,000 files.
QString masterFileList()
{
    static QString path;
    if (!path.isEmpty())
        return path;
    path = bench::scratchFolder(QStringLiteral("master")) + QStringLiteral("KV32LIST.DB");
    kv::Table table;
    table.setFieldDefs(kv::fileListFieldDefs());
    table.setTableName(path);
    table.createTable();
    {
        sqlite3 *db = nullptr;
        sqlite3_open(QFile::encodeName(path).constData(), &db);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt *insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO records VALUES (?,?,?,?,?,?)", -1, &insert, nullptr);
        for (int medium = 0; medium < Media; ++medium) {
            const QByteArray lab = label(medium).toUtf8();
            const QByteArray vol = serial(medium).toUtf8();
            for (int i = 0; i < FilesPerMedium; ++i) {
                const QByteArray folder =
                    QStringLiteral("E:\\Paket%1\\Teil%2\\").arg(i / 4000).arg(i / 40 % 100).toUtf8();
                const char *ext = i % 3 == 0 ? "exe" : i % 3 == 1 ? "txt" : "dat";
                const QByteArray name = QStringLiteral("%1%2.%3")
                                            .arg(i % 2 == 0 ? QStringLiteral("Bild") : QStringLiteral("Text"))
                                            .arg((i * 7919 + medium) % 1000003, 7, 10, QLatin1Char('0'))
                                            .arg(QLatin1String(ext))
                                            .toUtf8();
                sqlite3_bind_text(insert, 1, folder.constData(), int(folder.size()), SQLITE_TRANSIENT);
                sqlite3_bind_text(insert, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
                sqlite3_bind_text(insert, 3, ext, 3, SQLITE_STATIC);
                sqlite3_bind_int64(insert, 4, (i * 37) % 5000000);
                sqlite3_bind_text(insert, 5, lab.constData(), int(lab.size()), SQLITE_TRANSIENT);
                sqlite3_bind_text(insert, 6, vol.constData(), int(vol.size()), SQLITE_TRANSIENT);
                sqlite3_step(insert);
                sqlite3_reset(insert);
            }
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    table.addIndex(QString(), kv::filelist::primaryFields(), true);
    for (const kv::IndexDef &index : kv::filelist::secondaryIndexes())
        table.addIndex(index);
    return path;
}

// A fresh copy of the file list in a folder of its own.
QString copyOfFileList(const QString &name)
{
    const QString folder = bench::scratchFolder(name);
    QFile::remove(folder + QStringLiteral("KV32LIST.DB"));
    kv::Table::copyTable(masterFileList(), folder + QStringLiteral("KV32LIST.DB"));
    return folder;
}

// The folder of the copy the searches and their references work on, made once.
QString searchFolder()
{
    static const QString folder = copyOfFileList(QStringLiteral("search"));
    return folder;
}

// The plain copy of the search's file list, with a plain index on the name order's columns.
const QString nameOrder = QStringLiteral("Dateiname, Verzeichnis, Erweiterung, Groesse, Label, VolID");

QString plainFileList()
{
    return bench::plainCopy(searchFolder() + QStringLiteral("KV32LIST.DB"), {nameOrder});
}

// The main window with the file search open on the file list, made once and gone before the application.
std::unique_ptr<TKelvarimondex32Main> window;

TKelvarimondex32Main &mainWindow()
{
    if (!window) {
        bench::useScratchFolders();
        const QString folder = searchFolder();
        window = std::make_unique<TKelvarimondex32Main>();
        DatenbankPfad = folder;
        SekIndexActive = true;
    }
    return *window;
}

kv::TDBGrid *grid()
{
    return DateiSuchenForm->findChild<kv::TDBGrid *>(QStringLiteral("DBGrid1"));
}

sqlite3 *plainConnection(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    kv::SortCollation::registerOn(db);
    return db;
}

void openFileSearch(benchmark::State &state)
{
    TKelvarimondex32Main &main = mainWindow();
    main.DateisuchenItemClick(); // the window made once, as the first opening of a run does
    plainFileList();             // made before the clock starts
    const QSize gridSize = grid()->size();
    bench::Pairs pairs(state, "plain_grid");
    for (auto _ : state) {
        DateiSuchenForm->close();
        pairs.run(
            [&] {
                main.DateisuchenItemClick();
                benchmark::DoNotOptimize(grid()->grab());
            },
            [&] {
                bench::PlainGrid plain(plainFileList(), gridSize);
                plain.show(QStringLiteral("SELECT * FROM records ORDER BY %1").arg(nameOrder));
            });
    }
}

QString prefix(int i)
{
    const QString name = QStringLiteral("%1%2")
                             .arg(i % 2 ? QStringLiteral("Text") : QStringLiteral("Bild"))
                             .arg((i * 104729) % 1000003, 7, 10, QLatin1Char('0'));
    return name.left(4 + i % 5);
}

void incrementalSearchKeystroke(benchmark::State &state)
{
    mainWindow().DateisuchenItemClick();
    auto *edit = DateiSuchenForm->findChild<QLineEdit *>(QStringLiteral("DateiSuchenEdit"));
    bench::PlainGrid plain(plainFileList(), grid()->size());
    bench::Pairs pairs(state, "plain_grid");
    int i = 0;
    for (auto _ : state) {
        const QString typed = prefix(i++);
        pairs.run(
            [&] {
                edit->setText(typed);
                benchmark::DoNotOptimize(grid()->grab());
            },
            [&] {
                plain.show(
                    QStringLiteral("SELECT * FROM records WHERE Dateiname >= ? ORDER BY %1").arg(nameOrder),
                    {typed});
            });
    }
}

void substringQueryFirstScreen(benchmark::State &state)
{
    mainWindow().DateisuchenItemClick();
    auto *edit = DateiSuchenForm->findChild<QLineEdit *>(QStringLiteral("DateiSuchenEdit"));
    auto *search = DateiSuchenForm->findChild<QPushButton *>(QStringLiteral("BeginSuchenBtn"));
    auto *back = DateiSuchenForm->findChild<QPushButton *>(QStringLiteral("BackBtn"));
    bench::PlainGrid plain(plainFileList(), grid()->size());
    const QString matching = QStringLiteral("FROM records WHERE UPPER(Dateiname) LIKE '%' || ? || '%'");
    bench::Pairs pairs(state, "plain_grid");
    for (auto _ : state) {
        back->click();
        edit->setText(QStringLiteral("ild"));
        pairs.run(
            [&] {
                search->click();
                benchmark::DoNotOptimize(grid()->grab());
            },
            [&] { plain.show(QStringLiteral("SELECT * ") + matching, {QStringLiteral("ILD")}); });
    }
    back->click();
}

// One plain DELETE of the medium's rows from a fresh copy; the copy is made before the clock starts.
double removeMediumPlainSqliteDelete()
{
    const QString folder = copyOfFileList(QStringLiteral("plain"));
    sqlite3 *db = plainConnection(folder + QStringLiteral("KV32LIST.DB"));
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, "DELETE FROM records WHERE Label = ? AND VolID = ?", -1, &statement, nullptr);
    const QByteArray lab = label(5).toUtf8();
    const QByteArray vol = serial(5).toUtf8();
    sqlite3_bind_text(statement, 1, lab.constData(), int(lab.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 2, vol.constData(), int(vol.size()), SQLITE_TRANSIENT);
    const double seconds = bench::secondsOf([&] { sqlite3_step(statement); });
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return seconds;
}

// The removal through its dialog's own steps from a fresh copy and check file, made before the clock
// starts; the longest wait of the window for its events is kept.
double removeMediumOf100000(qint64 &longestWaitMs)
{
    DatenbankPfad = copyOfFileList(QStringLiteral("removal"));
    QFile check(kv::CheckFile::path());
    check.open(QIODevice::WriteOnly | QIODevice::Truncate);
    for (int medium = 0; medium < Media; ++medium)
        check.write((label(medium) + serial(medium) + QStringLiteral("\r\n")).toUtf8());
    check.close();
    QElapsedTimer sinceEvents;
    kv::MediumRemoval::Steps steps;
    steps.letMessagesRun = [&] {
        longestWaitMs = std::max(longestWaitMs, sinceEvents.restart());
        QApplication::processEvents();
    };
    const double seconds = bench::secondsOf([&] {
        sinceEvents.start();
        kv::MediumRemoval(window->ParadoxFiles, window->state(), steps).remove(label(5), serial(5));
        longestWaitMs = std::max(longestWaitMs, sinceEvents.elapsed());
    });
    DatenbankPfad = searchFolder();
    return seconds;
}

void removeMedium(benchmark::State &state)
{
    mainWindow();
    if (DateiSuchenForm != nullptr)
        DateiSuchenForm->close();
    qint64 longestWaitMs = 0;
    bench::Pairs pairs(state, "sqlite");
    for (auto _ : state)
        pairs.run([&] { return removeMediumOf100000(longestWaitMs); }, removeMediumPlainSqliteDelete);
    state.counters["longest_wait_ms"] = double(longestWaitMs);
}

} // namespace

BENCHMARK(openFileSearch)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(incrementalSearchKeystroke)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(substringQueryFirstScreen)->Apply(bench::paired);
BENCHMARK(removeMedium)->Apply(bench::paired);

int main(int argc, char **argv)
{
    return bench::runOffscreen<QApplication>(argc, argv, [] { window.reset(); });
}
