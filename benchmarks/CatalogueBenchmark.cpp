// Speed goals of the catalogue commands on a catalogue of 100,000 records, through the main window's
// own routines: opening it (OpenLastFile, with the indexes checked against the settings), sorting by
// each of the nine orders (the sort commands) and jumping to a typed key in the current order (as the
// overview's jump box does). Each step includes the record position the status bar shows, which needs
// the whole order. Goal: each under 0.3 s in a release build. Each step runs in turn with its plain
// reference (PlainGrid.h): plain SQLite finding the same record in the same order, with the count (on
// opening) and the place (after a jump) that the status bar shows.
#include "BenchmarkSupport.h"
#include "CatalogueData.h"
#include "PlainGrid.h"

#include "cataloguer/settings/Settings.h"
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

// The catalogue's plain copy with an index for each order.
QString plainCatalogue()
{
    QStringList indexes;
    for (const Order &order : Orders)
        indexes.append(QLatin1String(order.field));
    return bench::plainCopy(catalogue(), indexes);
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
    plainCatalogue(); // made before the clock starts
    bench::Pairs pairs(state, "plain_sqlite");
    for (auto _ : state) {
        pairs.run(
            [&] {
                FileToLoad = catalogue();
                main.OpenLastFile();
                settle(main);
            },
            [] {
                bench::PlainGrid plain(plainCatalogue());
                benchmark::DoNotOptimize(plain.number(QStringLiteral("SELECT count(*) FROM records")));
                benchmark::DoNotOptimize(
                    plain.number(QStringLiteral("SELECT * FROM records ORDER BY Name LIMIT 1")));
            });
        if (!main.state().CatalogueOpen() || main.KV32.recordCount() != Records)
            state.SkipWithError("the catalogue did not open");
    }
}

void sortBy(benchmark::State &state)
{
    TKelvarimondex32Main &main = window();
    const Order &order = Orders[state.range(0)];
    state.SetLabel(order.label);
    bench::PlainGrid plain(plainCatalogue());
    const QString first =
        QStringLiteral("SELECT * FROM records ORDER BY %1 LIMIT 1").arg(QLatin1String(order.field));
    bench::Pairs pairs(state, "plain_sqlite");
    for (auto _ : state) {
        pairs.run(
            [&] {
                (main.*order.command)();
                main.KV32.first();
                settle(main);
            },
            [&] { benchmark::DoNotOptimize(plain.number(first)); });
    }
}

void jump(benchmark::State &state)
{
    TKelvarimondex32Main &main = window();
    const Order &order = Orders[state.range(0)];
    state.SetLabel(order.label);
    (main.*order.command)();
    settle(main);
    bench::PlainGrid plain(plainCatalogue());
    const QString field = QLatin1String(order.field);
    const QString nearest =
        QStringLiteral("SELECT * FROM records WHERE %1 >= ? ORDER BY %1 LIMIT 1").arg(field);
    const QString place = QStringLiteral("SELECT count(*) FROM records WHERE %1 < ?").arg(field);
    bench::Pairs pairs(state, "plain_sqlite");
    int i = 0;
    for (auto _ : state) {
        // A key in the middle of the range, different each time, chosen before the clock starts.
        main.KV32.setRecNo(1 + (i++ * 37573) % Records);
        const QString key = main.KV32.fieldByName(field).asString();
        main.KV32.first();
        pairs.run(
            [&] {
                main.KV32.findNearest({key});
                settle(main);
            },
            [&] {
                benchmark::DoNotOptimize(plain.number(nearest, {key}));
                benchmark::DoNotOptimize(plain.number(place, {key}));
            });
    }
}

} // namespace

BENCHMARK(openCatalogue)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(sortBy)->DenseRange(0, 8)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(jump)->DenseRange(0, 8)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    bench::useScratchFolders();
    return bench::runOffscreen<QApplication>(argc, argv, bench::closeMainWindow);
}
