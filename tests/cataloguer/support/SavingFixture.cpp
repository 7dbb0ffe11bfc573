/*
 * Supports the saving tests. The free helpers create catalogue files and read their names back,
 * each through a Table of its own. SavingFixture points DatenbankPfad at the test's data folder,
 * owns the main window, and opens a catalogue in that window directly, marking it open and saved.
 * createWindow must run before openCatalogue, appendPending and stateWord, because all three
 * dereference window.
 */
#include "tests/cataloguer/support/SavingFixture.h"

#include "cataloguer/catalogue/CatalogueRecord.h"
#include "cataloguer/settings/Settings.h"
#include "controls/FriendlyStatusBar.h"
#include "engine/Table.h"

#include <QDir>
#include <QFileInfo>

namespace kv::test {

namespace {

void resetSavingState()
{
    // Every saving switch is turned off and AutoSaveValue is set back to 50, so each test starts
    // from the same state.
    AutoSave = false;
    ASAender = false;
    Backup = false;
    CreateLogFile = false;
    AutoSaveValue = 50;
}

} // namespace

void postRecords(Table &table, const QStringList &names)
{
    for (const QString &name : names) {
        table.append();
        // Only Name is set; every other field keeps whatever append gives it.
        table.fieldByName(QStringLiteral("Name")).setAsString(name);
        table.post();
    }
}

void createCatalogue(const QString &path, const QStringList &names)
{
    // The folder that holds the file is made first, so the table can be created inside it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    Table table;
    table.setFieldDefs(catalogueFieldDefs());
    table.setTableName(path);
    table.createTable();
    // The unnamed index on Name is added before open; namesIn later reads the records in the order
    // of this index.
    table.addIndex(QString(), QStringLiteral("Name"), true, true);
    table.open();
    postRecords(table, names);
}

QStringList namesIn(const QString &path)
{
    Table table;
    table.setTableName(path);
    table.open();
    QStringList names;
    for (table.first(); !table.eof(); table.next())
        names.append(table.fieldByName(QStringLiteral("Name")).asString());
    return names;
}

void SavingFixture::SetUp()
{
    DatenbankPfad = env.dataDir();
    resetSavingState();
}

void SavingFixture::TearDown()
{
    // The window is destroyed first, while DatenbankPfad still points at the test folder.
    window.reset();
    resetSavingState();
    DatenbankPfad.clear();
}

TKelvarimondex32Main &SavingFixture::createWindow()
{
    window = std::make_unique<TKelvarimondex32Main>();
    // The start read has set the settings from the (empty) registry; the tests choose their own.
    resetSavingState();
    return *window;
}

void SavingFixture::openCatalogue(const QString &path, const QStringList &names)
{
    createCatalogue(path, names);
    window->KV32.setTableName(path);
    window->KV32.open();
    // The flags are set by hand to match a normal open, and only then does AktiviereControls run
    // on that state.
    window->state().setCatalogueOpen(true);
    window->state().setCatalogueSaved(true);
    window->AktiviereControls();
}

void SavingFixture::appendPending(const QString &name)
{
    // The record is left unposted, so the table stays in insert mode holding it.
    window->KV32.append();
    window->KV32.fieldByName(QStringLiteral("Name")).setAsString(name);
    window->state().setCatalogueSaved(false);
}

QString SavingFixture::stateWord() const
{
    // Reads the text of status bar panel 1.
    return window->StatusBar->panelText(1);
}

} // namespace kv::test
