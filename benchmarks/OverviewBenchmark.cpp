// Speed of the database overview on a catalogue of 100,000 records, through the main window's own
// command and the overview's controls: opening the overview (which re-reads the catalogue), jumping by
// typing into the jump box, and scrolling the grid by pages and to both ends. Each step paints the
// grid, as the user would see it. Goal: no step above 0.3 s in a release build. Each step runs in turn
// with its plain reference (PlainGrid.h): plain SQLite reading the same screens of rows in name order
// into a plain QTableView, painted, with the counts a scroll bar needs.
#include "BenchmarkSupport.h"
#include "CatalogueData.h"
#include "PlainGrid.h"

#include "cataloguer/catalogue/DBUebersicht.h"
#include "cataloguer/shell/Kelvarimondex32.h"
#include "controls/TDBGrid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int Records = 100000;

QString catalogue()
{
    return bench::catalogueOf(Records);
}

QString plainCatalogue()
{
    return bench::plainCopy(catalogue(), {QStringLiteral("Name")});
}

// The main window with the catalogue open, made once for all cases and gone before the application.
std::unique_ptr<TKelvarimondex32Main> window;

TKelvarimondex32Main &mainWindow()
{
    if (!window) {
        bench::useScratchFolders();
        const QString path = catalogue();
        window = std::make_unique<TKelvarimondex32Main>();
        window->KV32.setTableName(path);
        window->KV32.open();
        window->state().setCatalogueOpen(true);
    }
    return *window;
}

const QString byName = QStringLiteral("SELECT * FROM records ORDER BY Name");

void openOverview(benchmark::State &state)
{
    TKelvarimondex32Main &window = mainWindow();
    plainCatalogue(); // made before the clock starts
    bench::Pairs pairs(state, "plain_grid");
    for (auto _ : state) {
        pairs.run(
            [&] {
                window.UebersichtBtnClick();
                benchmark::DoNotOptimize(
                    DBUeber->findChild<kv::TDBGrid *>(QStringLiteral("Uebersicht"))->grab());
            },
            [] {
                bench::PlainGrid plain(plainCatalogue());
                benchmark::DoNotOptimize(plain.number(QStringLiteral("SELECT count(*) FROM records")));
                plain.show(byName);
            });
    }
}

void jumpByTyping(benchmark::State &state)
{
    TKelvarimondex32Main &window = mainWindow();
    window.UebersichtBtnClick();
    QLineEdit *jump = DBUeber->findChild<QLineEdit *>(QStringLiteral("Springen"));
    kv::TDBGrid *grid = DBUeber->findChild<kv::TDBGrid *>(QStringLiteral("Uebersicht"));
    bench::PlainGrid plain(plainCatalogue());
    bench::Pairs pairs(state, "plain_grid");
    int i = 0;
    for (auto _ : state) {
        // A different key each time, spread over the whole catalogue.
        const QString key = bench::catalogueName((i++ * 37813) % Records);
        pairs.run(
            [&] {
                jump->setText(key);
                benchmark::DoNotOptimize(grid->grab());
            },
            [&] {
                // The rows from the key on, and the key's place for the scroll bar.
                plain.show(QStringLiteral("SELECT * FROM records WHERE Name >= ? ORDER BY Name"), {key});
                benchmark::DoNotOptimize(
                    plain.number(QStringLiteral("SELECT count(*) FROM records WHERE Name < ?"), {key}));
            });
    }
}

void scrollByPagesAndEnds(benchmark::State &state)
{
    TKelvarimondex32Main &window = mainWindow();
    window.UebersichtBtnClick();
    kv::TDBGrid *grid = DBUeber->findChild<kv::TDBGrid *>(QStringLiteral("Uebersicht"));
    auto press = [grid](int key) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(grid, &down);
        benchmark::DoNotOptimize(grid->grab());
    };
    bench::PlainGrid plain(plainCatalogue());
    const auto screen = [&plain](const QString &order, int page) {
        plain.show(QStringLiteral("SELECT * FROM records ORDER BY %1 LIMIT -1 OFFSET %2")
                       .arg(order)
                       .arg(page * bench::PlainGrid::ScreenRows));
    };
    bench::Pairs pairs(state, "plain_grid");
    for (auto _ : state) {
        pairs.run(
            [&] {
                press(Qt::Key_PageDown);
                press(Qt::Key_PageDown);
                press(Qt::Key_End);
                press(Qt::Key_PageUp);
                press(Qt::Key_Home);
            },
            [&] {
                screen(QStringLiteral("Name"), 1);
                screen(QStringLiteral("Name"), 2);
                screen(QStringLiteral("Name DESC"), 0);
                screen(QStringLiteral("Name DESC"), 1);
                screen(QStringLiteral("Name"), 0);
            });
    }
}

} // namespace

BENCHMARK(openOverview)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(jumpByTyping)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(scrollByPagesAndEnds)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return bench::runOffscreen<QApplication>(argc, argv, [] { window.reset(); });
}
