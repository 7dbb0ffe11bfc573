// Speed of the database overview on a catalogue of 100,000 records, through the main window's own
// command and the overview's controls: opening the overview (which re-reads the catalogue), jumping by
// typing into the jump box, and scrolling the grid by pages and to both ends. Each step paints the
// grid, as the user would see it. Goal: no step above 0.3 s in a release build.
#include "cataloguer/catalogue/CatalogueRecord.h"
#include "cataloguer/catalogue/DBUebersicht.h"
#include "cataloguer/shell/Globals.h"
#include "cataloguer/shell/Kelvarimondex32.h"
#include "controls/TDBGrid.h"
#include "engine/Table.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int Records = 100000;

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
    kv::Table table;
    table.setFieldDefs(kv::catalogueFieldDefs());
    table.setTableName(path);
    table.createTable();
    table.addIndex(QString(), QStringLiteral("Name"), true);
    table.open();
    table.beginBatch(20000);
    for (int i = 0; i < Records; ++i) {
        const int n = int(qint64(i) * 7919 % Records);
        table.append();
        table.fieldByName(QStringLiteral("Name"))
            .setAsString(QStringLiteral("Programm %1").arg(n, 6, 10, QLatin1Char('0')));
        table.fieldByName(QStringLiteral("DatentraegerNr")).setAsInteger(n % 30000);
        table.fieldByName(QStringLiteral("Datentraeger")).setAsString(QStringLiteral("CD-ROM"));
        table.fieldByName(QStringLiteral("Kategorie"))
            .setAsString(QStringLiteral("Kategorie %1").arg(n % 40));
        table.fieldByName(QStringLiteral("Gesamte_Groesse")).setAsString(QString::number(650000000 + n));
        table.fieldByName(QStringLiteral("Freier_Speicher")).setAsString(QString::number(n * 10));
        table.post();
    }
    table.endBatch();
    return path;
}

// The main window with the catalogue open, made once for all cases and gone before the application.
std::unique_ptr<TKelvarimondex32Main> window;

TKelvarimondex32Main &mainWindow()
{
    if (!window) {
        for (const char *name : {"KV32_CONFIG_DIR", "KV32_PROGRAM_DIR", "KV32_DATA_DIR", "KV32_TEMP_DIR"}) {
            const QString folder = scratch().filePath(QLatin1String(name));
            QDir().mkpath(folder);
            qputenv(name, folder.toUtf8());
        }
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
        jump->setText(QStringLiteral("Programm %1").arg((i++ * 37813) % Records, 6, 10, QLatin1Char('0')));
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
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    window.reset();
    return 0;
}
