// Speed goals of the catalogue commands on a catalogue of 100,000 records, through the main window's
// own routines: opening it (OpenLastFile, with the indexes checked against the settings), sorting by
// each of the nine orders (the sort commands) and jumping to a typed key in the current order (as the
// overview's jump box does). Each step includes the record position the status bar shows, which needs
// the whole order. Goal: each under 0.3 s in a release build.
#include "BenchmarkSupport.h"
#include "CatalogueData.h"

#include "cataloguer/settings/Settings.h"
#include "cataloguer/shell/Globals.h"
#include "cataloguer/shell/Kelvarimondex32.h"
#include "controls/TDBStatusLabel.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int Records = 100000;

using SortCommand = void (TKelvarimondex32Main::*)();

struct Order {
    const char *label;
    SortCommand command;
    const char *field; // the first key field, for the jump
};

const Order Orders[] = {
    {"Name", &TKelvarimondex32Main::Name1Click, "Name"},
    {"DatentraegerNr", &TKelvarimondex32Main::DatentraegerNr1Click, "DatentraegerNr"},
    {"Datentraeger", &TKelvarimondex32Main::Datentraeger1Click, "Datentraeger"},
    {"Label", &TKelvarimondex32Main::Label1Click, "Label"},
    {"Gesamte_Groesse", &TKelvarimondex32Main::Gesamte_Groesse1Click, "Gesamte_Groesse"},
    {"Freier_Speicher", &TKelvarimondex32Main::Freier_Speicher1Click, "Freier_Speicher"},
    {"Status", &TKelvarimondex32Main::Status1Click, "Status"},
    {"Kategorie", &TKelvarimondex32Main::Kategorie1Click, "Kategorie"},
    {"Laufwerk", &TKelvarimondex32Main::Laufwerk1Click, "Laufwerk"},
};

QString catalogue()
{
    return bench::catalogueOf(Records);
}

// The main window with the catalogue open and every sort index present.
TKelvarimondex32Main &window()
{
    static bool indexed = false;
    for (std::atomic<bool> *flag : {&DatentraegerNrInd, &DatentraegerInd, &LabelInd, &Gesamte_GroesseInd,
                                    &Freier_SpeicherInd, &StatusInd, &KategorieInd, &LaufwerkInd})
        *flag = true;
    TKelvarimondex32Main &main = bench::mainWindowOn(catalogue());
    if (!indexed) {
        indexed = true;
        main.MakeIndizes();
        QApplication::processEvents();
    }
    return main;
}

// The status bar's "n von count", brought up to date as after any command.
void settle(TKelvarimondex32Main &main)
{
    QApplication::processEvents();
    benchmark::DoNotOptimize(main.DBStatusLabel1->text());
}

void openCatalogue(benchmark::State &state)
{
    TKelvarimondex32Main &main = window();
    for (auto _ : state) {
        FileToLoad = catalogue();
        main.OpenLastFile();
        settle(main);
        if (!CatalogueOpen || main.KV32.recordCount() != Records)
            state.SkipWithError("the catalogue did not open");
    }
}

void sortBy(benchmark::State &state)
{
    TKelvarimondex32Main &main = window();
    const Order &order = Orders[state.range(0)];
    state.SetLabel(order.label);
    for (auto _ : state) {
        (main.*order.command)();
        main.KV32.first();
        settle(main);
    }
}

void jump(benchmark::State &state)
{
    TKelvarimondex32Main &main = window();
    const Order &order = Orders[state.range(0)];
    state.SetLabel(order.label);
    (main.*order.command)();
    settle(main);
    int i = 0;
    for (auto _ : state) {
        // A key in the middle of the range, different each time.
        main.KV32.setRecNo(1 + (i++ * 37573) % Records);
        const QString key = main.KV32.fieldByName(QLatin1String(order.field)).asString();
        main.KV32.first();
        main.KV32.findNearest({key});
        settle(main);
    }
}

} // namespace

BENCHMARK(openCatalogue)->Unit(benchmark::kMillisecond);
BENCHMARK(sortBy)->DenseRange(0, 8)->Unit(benchmark::kMillisecond);
BENCHMARK(jump)->DenseRange(0, 8)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    bench::useScratchFolders();
    return bench::runOffscreen<QApplication>(argc, argv, bench::closeMainWindow);
}
