// Speed goals of the catalogue commands on a catalogue of 100,000 records, through the main window's
// own routines: opening it (OpenLastFile, with the indexes checked against the settings), sorting by
// each of the nine orders (the sort commands) and jumping to a typed key in the current order (as the
// overview's jump box does). Each step includes the record position the status bar shows, which needs
// the whole order. Goal: each under 0.3 s in a release build.
#include "cataloguer/catalogue/CatalogueRecord.h"
#include "cataloguer/settings/Settings.h"
#include "cataloguer/shell/Globals.h"
#include "cataloguer/shell/Kelvarimondex32.h"
#include "controls/TDBStatusLabel.h"
#include "engine/Table.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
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

// Private folders for the run, so no real settings or catalogues are touched.
QTemporaryDir &scratch()
{
    static QTemporaryDir folder;
    return folder;
}

QString catalogue()
{
    static QString path;
    if (!path.isEmpty())
        return path;
    path = scratch().filePath(QStringLiteral("Gross.db"));
    const QStringList media = {QStringLiteral("CD-ROM"), QStringLiteral("DVD"), QStringLiteral("Diskette"),
                               QStringLiteral("Festplatte"), QStringLiteral("ZIP-Medium")};
    const QStringList states = {QStringLiteral("Original"), QStringLiteral("Kopie"), QStringLiteral("Demo"),
                                QStringLiteral("Shareware"), QStringLiteral("Freeware")};
    kv::Table table;
    table.setFieldDefs(kv::catalogueFieldDefs());
    table.setTableName(path);
    table.createTable();
    table.addIndex({QString(), {QStringLiteral("Name")}, true, true, false});
    table.open();
    table.beginBatch(20000);
    for (int i = 0; i < Records; ++i) {
        const int n = int(qint64(i) * 7919 % Records);
        table.append();
        table.fieldByName(QStringLiteral("Name"))
            .setAsString(QStringLiteral("Programm %1").arg(n, 6, 10, QLatin1Char('0')));
        table.fieldByName(QStringLiteral("DatentraegerNr")).setAsInteger(n % 30000);
        table.fieldByName(QStringLiteral("Datentraeger_Anzahl")).setAsInteger(1 + n % 3);
        table.fieldByName(QStringLiteral("von")).setAsInteger(3);
        table.fieldByName(QStringLiteral("Datentraeger")).setAsString(media[n % media.size()]);
        table.fieldByName(QStringLiteral("Laufwerk")).setAsString(QString(QChar(u'A' + n % 26)));
        table.fieldByName(QStringLiteral("Label")).setAsString(QStringLiteral("DISK%1").arg(n % 5000));
        table.fieldByName(QStringLiteral("Serien_Nr"))
            .setAsString(QStringLiteral("%1").arg(n, 8, 16, QLatin1Char('0')));
        table.fieldByName(QStringLiteral("Gesamte_Groesse")).setAsString(QString::number(650000000 + n));
        table.fieldByName(QStringLiteral("Freier_Speicher")).setAsString(QString::number(n * 1000));
        table.fieldByName(QStringLiteral("Status")).setAsString(states[n % states.size()]);
        table.fieldByName(QStringLiteral("Datum_Uhrzeit")).setAsString(QStringLiteral("01.02.1999 10:00:00"));
        table.fieldByName(QStringLiteral("Kategorie"))
            .setAsString(QStringLiteral("Kategorie %1").arg(n % 40));
        table.fieldByName(QStringLiteral("Memo")).setAsString(QStringLiteral("Beschreibung %1").arg(n));
        table.post();
    }
    table.endBatch();
    return path;
}

// The main window with the catalogue open and every sort index present.
std::unique_ptr<TKelvarimondex32Main> &mainWindow()
{
    static std::unique_ptr<TKelvarimondex32Main> main;
    return main;
}

TKelvarimondex32Main &window()
{
    std::unique_ptr<TKelvarimondex32Main> &main = mainWindow();
    if (main)
        return *main;
    main = std::make_unique<TKelvarimondex32Main>();
    for (std::atomic<bool> *flag : {&DatentraegerNrInd, &DatentraegerInd, &LabelInd, &Gesamte_GroesseInd,
                                    &Freier_SpeicherInd, &StatusInd, &KategorieInd, &LaufwerkInd})
        *flag = true;
    FileToLoad = catalogue();
    main->OpenLastFile();
    main->MakeIndizes();
    QApplication::processEvents();
    return *main;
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
    qputenv("QT_QPA_PLATFORM", "offscreen");
    for (const char *name : {"KV32_CONFIG_DIR", "KV32_PROGRAM_DIR", "KV32_DATA_DIR", "KV32_TEMP_DIR"}) {
        const QString folder = scratch().filePath(QLatin1String(name)) + u'/';
        QDir().mkpath(folder);
        qputenv(name, QFile::encodeName(folder));
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    mainWindow().reset();
    return 0;
}
