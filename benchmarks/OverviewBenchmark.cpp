// Speed of the database overview on a catalogue of 100,000 records, through the main window's own
// command and the overview's controls: opening the overview (which re-reads the catalogue), jumping by
// typing into the jump box, and scrolling the grid by pages and to both ends. Each step paints the
// grid, as the user would see it. Goal: no step above 0.3 s in a release build.
#include "BenchmarkSupport.h"
#include "CatalogueData.h"

#include "cataloguer/catalogue/DBUebersicht.h"
#include "cataloguer/shell/Globals.h"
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
        CatalogueOpen = true;
    }
    return *window;
}

void openOverview(benchmark::State &state)
{
    TKelvarimondex32Main &window = mainWindow();
    for (auto _ : state) {
        window.UebersichtBtnClick();
        benchmark::DoNotOptimize(DBUeber->findChild<kv::TDBGrid *>(QStringLiteral("Uebersicht"))->grab());
    }
}

void jumpByTyping(benchmark::State &state)
{
    TKelvarimondex32Main &window = mainWindow();
    window.UebersichtBtnClick();
    QLineEdit *jump = DBUeber->findChild<QLineEdit *>(QStringLiteral("Springen"));
    kv::TDBGrid *grid = DBUeber->findChild<kv::TDBGrid *>(QStringLiteral("Uebersicht"));
    int i = 0;
    for (auto _ : state) {
        // A different key each time, spread over the whole catalogue.
        jump->setText(bench::catalogueName((i++ * 37813) % Records));
        benchmark::DoNotOptimize(grid->grab());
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
    for (auto _ : state) {
        press(Qt::Key_PageDown);
        press(Qt::Key_PageDown);
        press(Qt::Key_End);
        press(Qt::Key_PageUp);
        press(Qt::Key_Home);
    }
}

} // namespace

BENCHMARK(openOverview)->Unit(benchmark::kMillisecond);
BENCHMARK(jumpByTyping)->Unit(benchmark::kMillisecond);
BENCHMARK(scrollByPagesAndEnds)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return bench::runOffscreen<QApplication>(argc, argv, [] { window.reset(); });
}
