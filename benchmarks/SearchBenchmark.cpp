// Speed of the media searches and of "Datenmenge löschen" on a catalogue of 100,000 records, through
// the program's own routines, each beside plain SQLite doing the same work on the same file.
// - Each search: the statement run in KV32SQL and the overview's grid painted with its first screen
//   (goal < 0.3 s). Reference: the same statement in plain SQLite, its first screen of rows and its
//   row count (what a grid needs).
// - Deleting a result of 10,000 records with the wait box (goal < 10 s), with the longest pause of the
//   event loop (the wait box's responsiveness). Reference: plain SQLite finding each record by name,
//   copying it into an undo file and deleting it, in transactions of the same size, with the engine's
//   durability settings (the catalogue synced, the undo file, made anew at every start, not).
// - The same deletion cancelled by "Abbrechen" once 5,000 records are gone, with the time from the click
//   to the end of the run (goal < 0.2 s). Reference: the same plain deletion of 5,000 records.
#include "BenchmarkSupport.h"
#include "CatalogueData.h"

#include "cataloguer/catalogue/DBUebersicht.h"
#include "cataloguer/core/Warten.h"
#include "cataloguer/search/ResultDeletionCommand.h"
#include "cataloguer/search/SearchResult.h"
#include "cataloguer/search/SearchStatements.h"
#include "cataloguer/settings/Settings.h"
#include "cataloguer/shell/Kelvarimondex32.h"
#include "controls/TDBGrid.h"
#include "engine/SortCollation.h"
#include "engine/Table.h"
#include "platform/DialogService.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <QToolButton>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <memory>

namespace {

constexpr int Records = 100000;
constexpr int Categories = 10; // one category holds a tenth of the records: the 10,000 to delete
constexpr int FirstScreen = 40;
constexpr int CancelledAfter = 5000; // records deleted when "Abbrechen" is clicked

// Names of six kinds ("Dos-Werkzeug" among them), ten categories, the rest as the other benchmarks'.
void fillSearchRecord(kv::DataSet &record, int n)
{
    static const QStringList media = {QStringLiteral("CDROM"), QStringLiteral("CD-R"),
                                      QStringLiteral("Diskette"), QStringLiteral("Festplatte"),
                                      QStringLiteral("ZIP")};
    static const QStringList names = {QStringLiteral("Dos-Werkzeug"), QStringLiteral("Spiel"),
                                      QStringLiteral("Büro"),         QStringLiteral("Grafik"),
                                      QStringLiteral("Treiber"),      QStringLiteral("Editor")};
    bench::fillCatalogueRecord(record, n);
    record.fieldByName(QStringLiteral("Name"))
        .setAsString(QStringLiteral("%1 %2").arg(names[n % names.size()]).arg(n, 6, 10, QLatin1Char('0')));
    record.fieldByName(QStringLiteral("Datentraeger_Anzahl")).setAsInteger(1);
    record.fieldByName(QStringLiteral("von")).setAsInteger(1);
    record.fieldByName(QStringLiteral("Datentraeger")).setAsString(media[n % media.size()]);
    record.fieldByName(QStringLiteral("Laufwerk")).setAsString(QStringLiteral("D"));
    record.fieldByName(QStringLiteral("Status")).setAsString(QStringLiteral("Standard"));
    record.fieldByName(QStringLiteral("Kategorie"))
        .setAsString(QStringLiteral("Kategorie %1").arg(n % Categories));
    record.fieldByName(QStringLiteral("Memo")).setAsString(QString());
}

QString pristineCatalogue()
{
    static QString path;
    if (path.isEmpty()) {
        path = bench::scratchPath(QStringLiteral("Vorlage.db"));
        bench::writeCatalogue(path, Records, fillSearchRecord);
    }
    return path;
}

QString workingCatalogue()
{
    return bench::scratchPath(QStringLiteral("Mein Katalog.db"));
}

// Answers every question with "&Ja" and every notice with OK, as the user would here.
class AnswerYes : public kv::DialogService {
protected:
    kv::MessageBoxButton box(kv::MessageBoxKind, const QString &, const QString &) override
    {
        return kv::MessageBoxButton::Yes;
    }
    kv::FileDialogResult fileDialog(const kv::FileDialogRequest &) override { return {}; }
    std::optional<QString> folderDialog(const kv::FolderDialogRequest &) override { return std::nullopt; }
};

std::unique_ptr<TKelvarimondex32Main> window;

// The main window on a fresh copy of the catalogue.
TKelvarimondex32Main &mainWindowOnFreshCatalogue()
{
    if (!window) {
        bench::useScratchFolders();
        pristineCatalogue();
        window = std::make_unique<TKelvarimondex32Main>();
        static AnswerYes answers;
        kv::setDialogService(&answers);
    }
    window->KV32SQL.close();
    window->KV32.close();
    kv::Table::copyTable(pristineCatalogue(), workingCatalogue());
    window->KV32.setTableName(workingCatalogue());
    window->KV32.open();
    window->UndoStep();
    window->state().setCatalogueOpen(true);
    return *window;
}

struct Search {
    const char *label;
    kv::search::SearchStatement (*statement)(const QString &file);
};

const Search Searches[] = {
    {"name contains 'dos'",
     [](const QString &file) { return kv::search::mediaSearch(file, {.name = QStringLiteral("dos")}); }},
    {"name contains 'x' (nothing)",
     [](const QString &file) { return kv::search::mediaSearch(file, {.name = QStringLiteral("x")}); }},
    {"name and category",
     [](const QString &file) {
         return kv::search::mediaSearch(
             file, {.name = QStringLiteral("spiel"), .category = QStringLiteral("kategorie 3")});
     }},
    {"total size below 650050 KByte",
     [](const QString &file) {
         return kv::search::mediaSearch(file, {.totalSize = QStringLiteral("650050")});
     }},
    {"free space more than 50000 KByte",
     [](const QString &file) {
         return kv::search::freeSpaceSearch(file, kv::search::SizeComparison::MoreThan,
                                            QStringLiteral("50000"), true);
     }},
    {"medium numbers 100 to 200, CD-R",
     [](const QString &file) {
         return kv::search::mediumRangeSearch(file, QStringLiteral("100"), QStringLiteral("200"),
                                              QStringLiteral("CD-R"));
     }},
    {"user SQL (default)",
     [](const QString &file) {
         kv::search::SearchStatement statement;
         statement.sql = kv::search::userStatement(kv::settings::defaultUserSql(), file);
         return statement;
     }},
};

kv::TDBGrid *overviewGrid()
{
    return DBUeber->findChild<kv::TDBGrid *>(QStringLiteral("Uebersicht"));
}

// Plain SQLite: the same statement on the table itself, its first screen and its row count.
class SearchPlainSqlite {
public:
    explicit SearchPlainSqlite(const Search &search) : statement(search.statement(QStringLiteral("@")))
    {
        statement.sql.replace(QStringLiteral("\"@\""), QStringLiteral("records"));
        sqlite3_open_v2(workingCatalogue().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        kv::SortCollation::registerOn(db); // the columns' own text order
    }
    ~SearchPlainSqlite() { sqlite3_close(db); }
    // Its first screen and its count; the count.
    qint64 run()
    {
        query(statement.sql, FirstScreen);
        return query(QStringLiteral("SELECT count(*) FROM (%1)").arg(statement.sql), 1);
    }

private:
    qint64 query(const QString &sql, int rows)
    {
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr);
        for (auto it = statement.params.cbegin(); it != statement.params.cend(); ++it) {
            const int index = sqlite3_bind_parameter_index(stmt, (u':' + it.key()).toUtf8().constData());
            if (it.value().typeId() == QMetaType::QString)
                sqlite3_bind_text(stmt, index, it.value().toString().toUtf8().constData(), -1,
                                  SQLITE_TRANSIENT);
            else
                sqlite3_bind_int64(stmt, index, it.value().toLongLong());
        }
        qint64 last = 0;
        for (int row = 0; row < rows && sqlite3_step(stmt) == SQLITE_ROW; ++row) {
            for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
            last = sqlite3_column_int64(stmt, 0);
        }
        sqlite3_finalize(stmt);
        return last;
    }

    kv::search::SearchStatement statement;
    sqlite3 *db = nullptr;
};

void searchFirstScreen(benchmark::State &state)
{
    const Search &search = Searches[state.range(0)];
    state.SetLabel(search.label);
    TKelvarimondex32Main &main = mainWindowOnFreshCatalogue();
    const kv::search::SearchStatement statement = search.statement(QStringLiteral("Mein Katalog.db"));
    SearchPlainSqlite plain(search);
    qint64 plainRows = 0;
    bench::Pairs pairs(state, "sqlite");
    for (auto _ : state) {
        pairs.run(
            [&] {
                kv::search::showSearchResult(main.searchLinks(), statement,
                                             kv::search::ResultShowing::Modeless);
                benchmark::DoNotOptimize(overviewGrid()->grab());
            },
            [&] { plainRows = plain.run(); });
    }
    state.counters["rows"] = main.KV32SQL.recordCount();
    state.counters["sqlite_rows"] = double(plainRows);
    DBUeber->hide();
}

// The deletion of the 10,000 records of one category through "Datenmenge löschen", timed; with cancel,
// "Abbrechen" is clicked in the wait box as soon as CancelledAfter records are gone.
struct DeletionFigures {
    qint64 deleted = 0;
    double longestPauseMs = 0;
    double cancelMs = 0;
};

double deleteResultOnce(bool cancel, DeletionFigures &figures)
{
    TKelvarimondex32Main &main = mainWindowOnFreshCatalogue();
    kv::search::showSearchResult(main.searchLinks(),
                                 kv::search::mediaSearch(QStringLiteral("Mein Katalog.db"),
                                                         {.category = QStringLiteral("Kategorie 7")}),
                                 kv::search::ResultShowing::Modeless);
    const int before = main.KV32.recordCount();
    QElapsedTimer clock;
    QElapsedTimer pause;
    QTimer beat;
    beat.setInterval(0);
    qint64 cancelledAt = -1;
    QObject::connect(&beat, &QTimer::timeout, [&] {
        figures.longestPauseMs = std::max(figures.longestPauseMs, pause.nsecsElapsed() / 1e6);
        pause.restart();
        if (cancel && cancelledAt < 0 && Form1 != nullptr &&
            before - main.KV32.recordCount() >= CancelledAfter) {
            cancelledAt = clock.nsecsElapsed();
            Form1->findChild<QToolButton *>(QStringLiteral("RxSpeedButton1"))->click();
        }
    });
    clock.start();
    pause.start();
    beat.start();
    kv::search::deleteResultRecords(main.data(), main.state(), main, *DBUeber);
    beat.stop();
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    if (cancelledAt >= 0)
        figures.cancelMs = std::max(figures.cancelMs, (clock.nsecsElapsed() - cancelledAt) / 1e6);
    figures.deleted = before - main.KV32.recordCount();
    DBUeber->hide();
    return seconds;
}

// Plain SQLite: for each name of the result, up to limit of them, the record is found by its name,
// copied into an undo file and deleted, in groups of 256 rows, with the engine's durability settings;
// timed from the first statement on.
double deleteResultPlainSqliteOnce(int limit)
{
    mainWindowOnFreshCatalogue();
    window->KV32.close();
    const QString undo = bench::scratchPath(QStringLiteral("undo-referenz.db"));
    QFile::remove(undo);
    sqlite3 *db = nullptr;
    sqlite3_open_v2(workingCatalogue().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    kv::SortCollation::registerOn(db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, ("ATTACH DATABASE '" + undo.toStdString() + "' AS undo").c_str(), nullptr, nullptr,
                 nullptr);
    sqlite3_exec(db, "PRAGMA undo.synchronous=OFF", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "CREATE TABLE undo.records AS SELECT * FROM main.records WHERE 0", nullptr, nullptr,
                 nullptr);
    QList<QByteArray> names;
    {
        sqlite3_stmt *select = nullptr;
        sqlite3_prepare_v2(db, "SELECT Name FROM records WHERE Kategorie = 'Kategorie 7'", -1, &select,
                           nullptr);
        while (names.size() < limit && sqlite3_step(select) == SQLITE_ROW)
            names.append(QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(select, 0))));
        sqlite3_finalize(select);
    }
    qint64 deleted = 0;
    const double seconds = bench::secondsOf([&] {
        sqlite3_stmt *copy = nullptr;
        sqlite3_stmt *remove = nullptr;
        sqlite3_prepare_v2(
            db,
            "INSERT INTO undo.records SELECT * FROM main.records WHERE ifnull(kv_sort_Name, Name) COLLATE "
            "NOCASE = ?1 AND Name = ?1",
            -1, &copy, nullptr);
        sqlite3_prepare_v2(
            db,
            "DELETE FROM main.records WHERE ifnull(kv_sort_Name, Name) COLLATE NOCASE = ?1 AND "
            "Name = ?1",
            -1, &remove, nullptr);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (int i = 0; i < names.size(); ++i) {
            for (sqlite3_stmt *stmt : {copy, remove}) {
                sqlite3_bind_text(stmt, 1, names[i].constData(), int(names[i].size()), SQLITE_STATIC);
                sqlite3_step(stmt);
                sqlite3_reset(stmt);
            }
            deleted += sqlite3_changes(db);
            if ((i + 1) % 256 == 0) {
                sqlite3_exec(db, "COMMIT; BEGIN", nullptr, nullptr, nullptr);
                QCoreApplication::processEvents();
            }
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_finalize(copy);
        sqlite3_finalize(remove);
    });
    sqlite3_close(db);
    benchmark::DoNotOptimize(deleted);
    return seconds;
}

void deleteResult(benchmark::State &state)
{
    const bool cancel = state.range(0) == 1;
    DeletionFigures figures;
    bench::Pairs pairs(state, "sqlite");
    for (auto _ : state)
        pairs.run([&] { return deleteResultOnce(cancel, figures); },
                  [&] { return deleteResultPlainSqliteOnce(cancel ? CancelledAfter : Records); });
    state.counters["deleted"] = double(figures.deleted);
    state.counters["longest_pause_ms"] = figures.longestPauseMs;
    if (cancel)
        state.counters["cancel_ms"] = figures.cancelMs;
}

} // namespace

BENCHMARK(searchFirstScreen)
    ->DenseRange(0, std::size(Searches) - 1)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(deleteResult)->Arg(0)->Arg(1)->Apply(bench::paired);

int main(int argc, char **argv)
{
    return bench::runOffscreen<QApplication>(argc, argv, [] {
        window.reset();
        kv::setDialogService(nullptr);
    });
}
