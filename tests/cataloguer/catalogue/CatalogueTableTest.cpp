// The catalogue commands of the main window on real catalogue files: create, open, merge, close,
// delete, import, the indexes that follow the sort settings, the sort commands and the record events.
#include "cataloguer/catalogue/CatalogueRecord.h"
#include "cataloguer/catalogue/RecordEditorHist.h"
#include "cataloguer/settings/Settings.h"
#include "cataloguer/shell/Kelvarimondex32.h"
#include "cataloguer/shell/RecentFileList.h"
#include "controls/AnimatedImage.h"
#include "controls/FriendlyStatusBar.h"
#include "controls/TDBStatusLabel.h"
#include "engine/EngineError.h"
#include "engine/Table.h"
#include "platform/Registry.h"
#include "tests/cataloguer/support/SettingsTestSupport.h"
#include "tests/support/NamedControls.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SqliteShell.h"
#include "tests/support/TempEnvironment.h"
#include "tests/support/WithoutRootRights.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>

#include <sqlite3.h>

namespace {

using kv::MessageBoxButton;
using kv::MessageBoxKind;

// The exact wording the tests expect in the Yes/No question before an existing file is replaced by
// "&Neu..." or by a merge.
const QString Overwrite = QStringLiteral("Die Datei existiert bereits! Soll sie überschrieben werden?");
const QString DeleteQuestion = QStringLiteral("Soll die geöffnete Datei gelöscht werden?");
// The title expectClosedState expects with no catalogue open; with one open, expectOpenState
// expects it followed by two blanks and the file name in brackets.
const QString Caption = QStringLiteral("Kelvarimondex/32 V.3.20");

// Test data for one catalogue record, one member per column that writeCatalogue fills; the
// three-argument form sets the status, not the medium, so {"Gemeinsam", 1, "aus A"} puts "aus A"
// into Status.
struct Record {
    Record(const QString &name, int nr = 1, const QString &status = {}) : name(name), nr(nr), status(status)
    {
    }
    Record(const QString &name, int nr, const QString &medium, const QString &label, const QString &total,
           const QString &free, const QString &status, const QString &category, const QString &drive)
        : name(name), nr(nr), medium(medium), label(label), total(total), free(free), status(status),
          category(category), drive(drive)
    {
    }
    QString name;
    int nr;
    QString medium;
    QString label;
    QString total;
    QString free;
    QString status;
    QString category;
    QString drive;
};

// A catalogue file as the program writes it.
void writeCatalogue(const QString &path, const QList<Record> &records, bool primaryIndex = true,
                    const QStringList &secondary = {})
{
    // Creates the table and its indexes before opening it and appending, so the records go into a
    // file that already has its index layout.
    kv::Table table;
    table.setFieldDefs(kv::catalogueFieldDefs());
    table.setTableName(path);
    table.createTable();
    if (primaryIndex)
        table.addIndex({QString(), {QStringLiteral("Name")}, true, true, false});
    for (const QString &index : secondary)
        table.addIndex(index, index.chopped(5) + QStringLiteral(";Name"));
    table.open();
    for (const Record &r : records) {
        table.append();
        table.fieldByName(QStringLiteral("Name")).setAsString(r.name);
        table.fieldByName(QStringLiteral("DatentraegerNr")).setAsInteger(r.nr);
        // Pairs column names with Record members so that the remaining seven text fields are
        // written in one loop; empty members are written as empty strings.
        const std::pair<const char *, const QString *> texts[] = {
            {"Datentraeger", &r.medium},  {"Label", &r.label},   {"Gesamte_Groesse", &r.total},
            {"Freier_Speicher", &r.free}, {"Status", &r.status}, {"Kategorie", &r.category},
            {"Laufwerk", &r.drive}};
        for (const auto &[field, text] : texts)
            table.fieldByName(QLatin1String(field)).setAsString(*text);
        table.post();
    }
}

// The values of one field of every record, in name order.
QStringList column(const QString &path, const QString &field = QStringLiteral("Name"))
{
    // Reads through a table object of its own, so what it returns is what reached the file, not
    // what the window still holds in memory.
    kv::Table table;
    table.setTableName(path);
    table.open();
    QStringList values;
    for (table.first(); !table.eof(); table.next())
        values.append(table.fieldByName(field).asString());
    return values;
}

QStringList secondaryIndexes(const QString &path)
{
    // Reads the index list without opening the table; sorting makes the result comparable with
    // indexesOf regardless of the order the file lists them in.
    kv::Table table;
    table.setTableName(path);
    QStringList names;
    for (const kv::IndexDef &index : table.indexDefs())
        if (!index.primary)
            names.append(index.name);
    names.sort();
    return names;
}

// Parallel to IndexFlags: bit i of a mask stands for both entries at position i, so 0x41 (bits 0
// and 6) means DatentraegerNrIndex and KategorieIndex.
const char *const IndexNames[] = {"DatentraegerNrIndex",  "DatentraegerIndex",    "LabelIndex",
                                  "Gesamte_GroesseIndex", "Freier_SpeicherIndex", "StatusIndex",
                                  "KategorieIndex",       "LaufwerkIndex"};
std::atomic<bool> *const IndexFlags[] = {&DatentraegerNrInd,  &DatentraegerInd,    &LabelInd,
                                         &Gesamte_GroesseInd, &Freier_SpeicherInd, &StatusInd,
                                         &KategorieInd,       &LaufwerkInd};

// Writes all eight flags, so any bit missing from the mask turns its flag off rather than leaving
// it as it was.
void setIndexFlags(unsigned mask)
{
    for (int i = 0; i < 8; ++i)
        *IndexFlags[i] = (mask & (1u << i)) != 0;
}

// The secondary index names a mask stands for, sorted like secondaryIndexes; 0x22 (bits 1 and 5)
// gives DatentraegerIndex and StatusIndex.
QStringList indexesOf(unsigned mask)
{
    QStringList names;
    for (int i = 0; i < 8; ++i)
        if (mask & (1u << i))
            names.append(QLatin1String(IndexNames[i]));
    names.sort();
    return names;
}

// Base for the tests here: each gets its own settings environment, a scripted dialog service and a
// main window built on demand by create().
class CatalogueTest : public kv::test::SettingsTest {
protected:
    // Points the program's database folder at the test environment's data folder before any window
    // is built.
    void SetUp() override { DatenbankPfad = env.dataDir(); }
    void TearDown() override
    {
        // The window goes first so its tables are closed before the next test; the hist reader is
        // cleared so one set by AfterInsert does not reach later tests.
        window.reset();
        kv::RecordEditorHist::setReader({});
    }

    TKelvarimondex32Main &create()
    {
        // The flags are cleared after construction, so a test that wants index flags must set them
        // after create(); any set before would be overwritten here.
        window = std::make_unique<TKelvarimondex32Main>();
        setIndexFlags(0);
        return *window;
    }

    // The name is appended to the work folder as given, so subfolders are written with a trailing
    // slash, as in "Sammlung/".
    QString work(const QString &name) const { return env.workDir() + name; }

    // Opens a catalogue through "Ö&ffnen..." with its first filter.
    void open(const QString &path)
    {
        // Filter 1 makes the dialog open the chosen file as a single catalogue; MergeOntoExisting
        // and the merge test answer with filter 3 instead.
        dialogs.answerFileDialog(path, 1);
        window->OpenItemClick();
        // ASSERT in a helper only leaves the helper; the calling test carries on, so later checks
        // may report follow-on failures.
        ASSERT_TRUE(window->state().CatalogueOpen());
        ASSERT_EQ(window->state().CurrentFile(), path);
    }

    // A record in the undo table, to see whether a command empties it.
    void fillUndo()
    {
        window->Undo.append();
        window->Undo.fieldByName(QStringLiteral("Name")).setAsString(QStringLiteral("Gelöscht"));
        window->Undo.post();
    }

    // The full picture of an open catalogue: active table in name order (empty index name), the
    // file in the title, at the top of the recent list, in FileToLoad and in the registry setting,
    // the save item shown and the warning hidden.
    void expectOpenState(const QString &path)
    {
        EXPECT_TRUE(window->state().CatalogueOpen());
        EXPECT_FALSE(window->state().CatalogueBusy());
        EXPECT_TRUE(window->KV32.active());
        EXPECT_EQ(window->KV32.filePath(), path);
        EXPECT_EQ(window->KV32.indexName(), QString());
        EXPECT_EQ(window->state().CurrentFile(), path);
        EXPECT_EQ(window->windowTitle(), Caption + QStringLiteral("  [") + QFileInfo(path).fileName() + u']');
        EXPECT_EQ(window->MRUManager1->files().value(0), path);
        EXPECT_EQ(FileToLoad, path);
        kv::Registry registry;
        ASSERT_TRUE(registry.openKeyReadOnly(kv::settings::key()));
        EXPECT_EQ(registry.readString(QStringLiteral("FileToLoad")), path);
        EXPECT_TRUE(window->SaveItem->isVisible());
        EXPECT_TRUE(window->Warning->isHidden());
    }

    // Closing also counts as saved, and the status panel and title fall back to their empty forms.
    void expectClosedState()
    {
        EXPECT_FALSE(window->state().CatalogueOpen());
        EXPECT_FALSE(window->state().CatalogueBusy());
        EXPECT_TRUE(window->state().CatalogueSaved());
        EXPECT_FALSE(window->KV32.active());
        EXPECT_EQ(window->windowTitle(), Caption);
        EXPECT_EQ(window->StatusBar->panelText(1), QString());
        EXPECT_FALSE(window->SaveItem->isVisible());
        EXPECT_TRUE(window->Warning->isHidden());
    }

    // Answers queued here are consumed by the window's file dialogs and message boxes in order;
    // fileDialogs() and boxes() record what was shown.
    kv::test::ScriptedDialogs dialogs;
    std::unique_ptr<TKelvarimondex32Main> window;
};

// --- "&Neu..." ---------------------------------------------------------------------------------------

TEST_F(CatalogueTest, NewWithoutExtensionCreatesTheNameWithDbAndOpensIt)
{
    TKelvarimondex32Main &main = create();
    // All eight index flags are on and the undo table and change count are filled, so the checks
    // below show a new catalogue ignores the first and resets the others.
    setIndexFlags(0xFF);
    fillUndo();
    window->state().setChangeCount(4);
    dialogs.answerFileDialog(work(QStringLiteral("Spiele")));
    ASSERT_TRUE(kv::test::triggerNamed(&main, QStringLiteral("NeuItem")));

    const QString path = work(QStringLiteral("Spiele.db"));
    ASSERT_TRUE(QFileInfo(path).isFile());
    EXPECT_FALSE(QFileInfo::exists(work(QStringLiteral("Spiele"))));
    EXPECT_EQ(dialogs.fileDialogs().value(0).request.title, QStringLiteral("Datei neu anlegen"));
    expectOpenState(path);
    // A freshly created catalogue counts as saved, its change count is back to 0 and it is kept as
    // the catalogue name.
    EXPECT_TRUE(window->state().CatalogueSaved());
    EXPECT_EQ(window->state().ChangeCount(), 0);
    EXPECT_EQ(window->state().KeptCatalogueName(), path);
    EXPECT_EQ(main.StatusBar->panelText(1), QString());
    EXPECT_EQ(main.KV32.recordCount(), 0);
    EXPECT_TRUE(main.KV32.hasPrimaryIndex());
    // A new catalogue gets no secondary indexes, whatever the settings say.
    EXPECT_EQ(secondaryIndexes(path), QStringList());
    EXPECT_EQ(main.Undo.recordCount(), 0);
    // At most one record per name, the empty name included.
    main.KV32.append();
    main.KV32.post();
    main.KV32.append();
    EXPECT_THROW(main.KV32.post(), kv::KeyViolation);
    main.KV32.cancel();
}

TEST_F(CatalogueTest, NewWithAnotherExtensionAppendsDb)
{
    create();
    // The ".txt" is kept and ".db" put after it, giving "Liste.txt.db".
    dialogs.answerFileDialog(work(QStringLiteral("Liste.txt")));
    window->NeuItemClick();
    expectOpenState(work(QStringLiteral("Liste.txt.db")));
}

// One answer to the overwrite question, with the name gtest uses for the test instance.
struct OverwriteCase {
    const char *name;
    MessageBoxButton answer;
};

// Lets gtest print the parameter by its name instead of as raw bytes in failure messages.
void PrintTo(const OverwriteCase &overwrite, std::ostream *out)
{
    *out << overwrite.name;
}

class NewOverExistingFile : public CatalogueTest, public ::testing::WithParamInterface<OverwriteCase> {};

TEST_P(NewOverExistingFile, AsksAndOnlyYesReplacesIt)
{
    // The upper-case ".DB" counts as the catalogue extension: the file keeps its name, it does not
    // become "Alt.DB.db".
    const QString existing = work(QStringLiteral("Alt.DB"));
    const QString other = work(QStringLiteral("Offen.db"));
    writeCatalogue(existing, {{QStringLiteral("Bleibt")}});
    writeCatalogue(other, {{QStringLiteral("Offen")}});
    // The bytes are kept so the No case can prove the file was not touched at all.
    const QByteArray before = kv::test::readFile(existing);
    TKelvarimondex32Main &main = create();
    open(other);
    fillUndo();

    dialogs.answerFileDialog(existing);
    dialogs.expectExactBox(MessageBoxKind::WarningYesNo, Overwrite, GetParam().answer);
    main.NeuItemClick();

    if (GetParam().answer == MessageBoxButton::Yes) {
        expectOpenState(existing);
        // Yes replaces the old file by an empty catalogue: "Bleibt" is gone and the undo table was
        // emptied.
        EXPECT_EQ(column(existing), QStringList());
        EXPECT_EQ(main.Undo.recordCount(), 0);
    } else {
        // Everything as before: the file, the open catalogue, the undo table.
        EXPECT_EQ(kv::test::readFile(existing), before);
        expectOpenState(other);
        EXPECT_EQ(main.KV32.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("Offen"));
        EXPECT_EQ(main.Undo.recordCount(), 1);
    }
}

// The lambda names each instance after its case, so names must stay letters, digits or underscores
// as gtest requires.
INSTANTIATE_TEST_SUITE_P(Answers, NewOverExistingFile,
                         ::testing::Values(OverwriteCase{"Ja", MessageBoxButton::Yes},
                                           OverwriteCase{"Nein", MessageBoxButton::No}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(CatalogueTest, NewThatCannotBeCreatedSaysSoAndLeavesNoCatalogue)
{
    create();
    // The folder "fehlt" does not exist, so the file cannot be created; the scripted Cancel ends
    // the error box.
    dialogs.answerFileDialog(work(QStringLiteral("fehlt/Neu.db")));
    dialogs.expectExactBox(MessageBoxKind::Error, QStringLiteral("Fehler beim Erstellen der Datei!"),
                           MessageBoxButton::Cancel);
    window->NeuItemClick();
    expectClosedState();
}

TEST_F(CatalogueTest, NewCancelledDoesNothing)
{
    create();
    // No catalogue before, none after, and nothing was marked busy on the way.
    dialogs.cancelFileDialog();
    window->NeuItemClick();
    EXPECT_FALSE(window->state().CatalogueOpen());
    EXPECT_FALSE(window->state().CatalogueBusy());
}

// --- "Ö&ffnen..." and OpenLastFile --------------------------------------------------------------------

TEST_F(CatalogueTest, OpenGivesAMissingPrimaryIndexAndEmptiesUndo)
{
    const QString path = work(QStringLiteral("Ohne.db"));
    // Written without the name index and with B before A; after opening the first record is A,
    // which shows the index was added and the table is in name order.
    writeCatalogue(path, {{QStringLiteral("B")}, {QStringLiteral("A")}}, false);
    TKelvarimondex32Main &main = create();
    fillUndo();
    main.StatusBar->setPanelText(1, QStringLiteral("Bereit"));
    dialogs.answerFileDialog(path, 1);
    ASSERT_TRUE(kv::test::triggerNamed(&main, QStringLiteral("OpenItem")));

    expectOpenState(path);
    EXPECT_TRUE(window->state().CatalogueSaved());
    EXPECT_TRUE(main.KV32.hasPrimaryIndex());
    EXPECT_EQ(main.KV32.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("A"));
    EXPECT_EQ(main.Undo.recordCount(), 0);
    // Opening leaves the state word as it was.
    EXPECT_EQ(main.StatusBar->panelText(1), QStringLiteral("Bereit"));
}

TEST_F(CatalogueTest, OpenDialogKeepsTheFilterChosenLast)
{
    const QString path = work(QStringLiteral("Eins.db"));
    writeCatalogue(path, {});
    create();
    // The first request starts at filter 1; the answer chooses filter 2, and the second request
    // must offer filter 2, the one chosen last.
    dialogs.answerFileDialog(path, 2);
    window->OpenItemClick(); // ".db" under the KV filter: opened by its extension
    // Cancelling the second dialog leaves the catalogue from the first one open.
    dialogs.cancelFileDialog();
    window->OpenItemClick();
    ASSERT_EQ(dialogs.fileDialogs().size(), 2);
    EXPECT_EQ(dialogs.fileDialogs()[0].request.filterIndex, 1);
    EXPECT_EQ(dialogs.fileDialogs()[1].request.filterIndex, 2);
    EXPECT_TRUE(window->state().CatalogueOpen());
}

// A way to produce a file that is not a usable catalogue, named for the test instance.
struct ForeignCase {
    const char *name;
    void (*make)(const QString &path);
};

// Three kinds of foreign file: 4096 bytes of "x", the first 100 bytes of a real catalogue, and a
// valid SQLite database holding an unrelated table.
const ForeignCase ForeignFiles[] = {
    {"Garbage",
     [](const QString &path) {
         QFile file(path);
         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         file.write(QByteArray(4096, 'x'));
     }},
    {"TruncatedCatalogue",
     [](const QString &path) {
         // The whole catalogue is written beside the target under ".ganz" and only its first 100
         // bytes are copied into the file under test.
         writeCatalogue(path + QStringLiteral(".ganz"), {{QStringLiteral("A")}});
         QByteArray bytes = kv::test::readFile(path + QStringLiteral(".ganz"));
         QFile file(path);
         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         file.write(bytes.left(100));
     }},
    {"OtherSqliteDatabase",
     [](const QString &path) {
         sqlite3 *db = nullptr;
         ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
         EXPECT_EQ(sqlite3_exec(db, "CREATE TABLE kunden(name TEXT); INSERT INTO kunden VALUES('x');",
                                nullptr, nullptr, nullptr),
                   SQLITE_OK);
         sqlite3_close(db);
     }},
};

void PrintTo(const ForeignCase &foreign, std::ostream *out)
{
    *out << foreign.name;
}

class OpenForeignFile : public CatalogueTest, public ::testing::WithParamInterface<ForeignCase> {};

// A file that is no catalogue is refused with the engine's message; it stays as it was, and so does the
// catalogue that was open.
TEST_P(OpenForeignFile, IsRefusedUntouched)
{
    const QString open1 = work(QStringLiteral("Offen.db"));
    writeCatalogue(open1, {{QStringLiteral("Offen")}});
    const QString path = work(QStringLiteral("Fremd.db"));
    GetParam().make(path);
    const QByteArray before = kv::test::readFile(path);
    create();
    open(open1);

    dialogs.answerFileDialog(path, 1);
    // Not an exact match: the engine's message text is not fixed here, only that exactly one
    // non-empty error box appears.
    dialogs.expectBox(MessageBoxKind::ApplicationError, QString(), MessageBoxButton::Ok);
    window->OpenItemClick();

    EXPECT_EQ(kv::test::readFile(path), before);
    expectOpenState(open1);
    ASSERT_EQ(dialogs.boxes().size(), 1);
    EXPECT_FALSE(dialogs.boxes()[0].text.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Files, OpenForeignFile, ::testing::ValuesIn(ForeignFiles),
                         [](const auto &info) { return std::string(info.param.name); });

// A catalogue made elsewhere with a name twice cannot get its primary index: the message says so, the file
// stays as it was, and so does the catalogue that was open.
TEST_F(CatalogueTest, DuplicateNamesAreRefusedWithTheNameAndTheOpenCatalogueStays)
{
    const QString open1 = work(QStringLiteral("Offen.db"));
    writeCatalogue(open1, {{QStringLiteral("Offen")}});
    const QString path = work(QStringLiteral("Doppelt.db"));
    // Without the name index the file can hold "Doom" twice; the expected message names that
    // duplicate and the path.
    writeCatalogue(path, {{QStringLiteral("Doom")}, {QStringLiteral("Anno")}, {QStringLiteral("Doom")}},
                   false);
    const QByteArray before = kv::test::readFile(path);
    create();
    open(open1);

    dialogs.answerFileDialog(path, 1);
    dialogs.expectExactBox(
        MessageBoxKind::ApplicationError,
        QStringLiteral("Der Katalog enthält den Programmnamen „Doom“ mehrfach; jeder Name darf "
                       "nur einmal vorkommen. Datei: ") +
            path,
        MessageBoxButton::Ok);
    window->OpenItemClick();
    EXPECT_EQ(kv::test::readFile(path), before);
    expectOpenState(open1);
}

// Another program (the sqlite3 shell) makes indexes of its own under the names of a catalogue's, one that
// keeps nothing unique and one that sorts by another field: opening the catalogue makes them anew. Where a
// name is there twice by then, the opening is refused naming the index, and the file stays as it was.
TEST_F(CatalogueTest, IndexesAnotherProgramReplacedAreMadeAnewAtOpening)
{
    const QString open1 = work(QStringLiteral("Offen.db"));
    writeCatalogue(open1, {{QStringLiteral("Offen")}});
    const QString path = work(QStringLiteral("Fremd.db"));
    const QString reference = work(QStringLiteral("Vorbild.db"));
    // Runs statements through the sqlite3 command-line shell and returns its output; a failed run
    // is reported but the test goes on.
    const auto shell = [](const QString &file, const QString &statements) {
        const kv::test::ShellRun run = kv::test::runSqliteShell(file, statements);
        EXPECT_TRUE(run.ok) << run.error.toStdString();
        return run.output;
    };
    // Lists every index's name and SQL, so two files compare equal only when their indexes are
    // alike in both.
    const QString indexes =
        QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' ORDER BY name;");
    // kv_primary becomes non-unique on Kategorie, and KategorieIndex becomes a unique index on
    // Label: both keep their names but not their meaning.
    const QString replace =
        QStringLiteral("DROP INDEX kv_primary; CREATE INDEX kv_primary ON records (Kategorie);"
                       "DROP INDEX KategorieIndex; CREATE UNIQUE INDEX KategorieIndex ON records (Label);");
    // The reference is written the same way and never altered, so it shows what the indexes should
    // look like.
    for (const QString &file : {path, reference})
        writeCatalogue(file, {{QStringLiteral("Doom")}, {QStringLiteral("Anno")}}, true,
                       {QStringLiteral("KategorieIndex")});
    shell(path, replace);
    create();
    // Bit 6 keeps KategorieIndex wanted, so after opening the file must carry exactly the same
    // indexes as the reference.
    setIndexFlags(0x40); // KategorieInd
    // Opening open1 first makes the later opening one of another catalogue, the case in which
    // indexes are brought in line with the settings.
    open(open1);
    open(path);
    EXPECT_EQ(shell(path, indexes), shell(reference, indexes));

    // Switching back to open1 releases the file so the shell can alter it again.
    open(open1);
    // With kv_primary no longer unique the shell can insert a second "Doom"; rebuilding the unique
    // name index then fails on it.
    shell(path, replace + QStringLiteral("INSERT INTO records (Name) VALUES ('Doom');"));
    const QByteArray before = kv::test::readFile(path);
    dialogs.answerFileDialog(path, 1);
    dialogs.expectExactBox(
        MessageBoxKind::ApplicationError,
        kv::engineMessages::duplicateKey(QStringLiteral("Primärindex"), QStringLiteral("Doom"), path),
        MessageBoxButton::Ok);
    window->OpenItemClick();
    EXPECT_EQ(kv::test::readFile(path), before);
    // Here the window is left without a catalogue, not back on open1.
    expectClosedState();
}

// A catalogue on a medium that cannot be written opens for reading: its records are shown in every order
// it has an index for, and a change is refused with a message naming the file, which stays as it was.
TEST_F(CatalogueTest, DISABLED_ChildCatalogueOnReadOnlyMediaOpensForReading)
{
    // The catalogue sits in a folder of its own, so only that folder's permissions need changing.
    const QString folder = work(QStringLiteral("cdrom/"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("Spiele.db");
    writeCatalogue(path,
                   {{QStringLiteral("Doom"), 2, QStringLiteral("CD 2")},
                    {QStringLiteral("Anno"), 1, QStringLiteral("CD 1")}},
                   true, {QStringLiteral("DatentraegerNrIndex")});
    const QByteArray before = kv::test::readFile(path);
    // Read and execute for the owner only: the file can be read but no file can be created or
    // removed in the folder.
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    create();
    setIndexFlags(0x41); // would make and delete indexes, which read-only media cannot take
    open(path);
    expectOpenState(path);
    EXPECT_FALSE(window->KV32.canModify());
    EXPECT_EQ(window->KV32.recordCount(), 2);
    window->DatentraegerNr1Click();
    EXPECT_EQ(window->KV32.indexName(), QStringLiteral("DatentraegerNrIndex"));
    window->KV32.first();
    EXPECT_EQ(window->KV32.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("Anno"));
    // An append must throw kv::Error with the engine's write-protection text naming the file;
    // getting past append means the table accepted a change.
    try {
        window->KV32.append();
        ADD_FAILURE() << "appended to a catalogue on read-only media";
    } catch (const kv::Error &e) {
        EXPECT_EQ(e.message(), kv::engineMessages::writeProtected(path));
    }
    // The window is destroyed before write access returns, so nothing it holds can be written
    // afterwards; then the file must be unchanged and alone in the folder.
    window.reset();
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(kv::test::readFile(path), before);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({QStringLiteral("Spiele.db")}));
}

TEST_F(CatalogueTest, CatalogueOnReadOnlyMediaOpensForReading)
{
    // The read-only test is disabled so gtest skips it in a normal run; it runs here by its full
    // name through runWithoutRootRights, since permission bits do not stop the root user.
    kv::test::runWithoutRootRights(
        QStringLiteral("CatalogueTest.DISABLED_ChildCatalogueOnReadOnlyMediaOpensForReading"));
}

// Copies that a crash cut short (a backup) left beside their target go when the program starts.
TEST_F(CatalogueTest, LeftoverCopiesGoAtTheStart)
{
    // A short-lived process supplies the number of a process that has already ended, so the
    // leftover copy named after it belongs to nobody.
    QProcess gone;
    gone.start(QStringLiteral("true"), {});
    ASSERT_TRUE(gone.waitForStarted(10000));
    // The copy is placed in the program folder's Backup subfolder, where constructing the window
    // must remove it.
    const QString leftover = QStringLiteral("Backup/.kv32-copy-%1-0.db").arg(gone.processId());
    ASSERT_TRUE(gone.waitForFinished(10000));
    QDir().mkpath(env.programDir() + QStringLiteral("Backup"));
    QFile file(env.programDir() + leftover);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    create();
    EXPECT_FALSE(QFileInfo::exists(env.programDir() + leftover));
}

TEST_F(CatalogueTest, OpenOfAFileListNamesTheFile)
{
    const QString path = work(QStringLiteral("kv32list.db"));
    // A table with the file list's fields instead of a catalogue's; opening it is refused with the
    // engine's not-a-table message.
    kv::Table list;
    list.setFieldDefs(kv::fileListFieldDefs());
    list.setTableName(path);
    list.createTable();
    create();
    dialogs.answerFileDialog(path, 1);
    dialogs.expectExactBox(MessageBoxKind::ApplicationError, kv::engineMessages::notATable(path),
                           MessageBoxButton::Ok);
    window->OpenItemClick();
    EXPECT_FALSE(window->state().CatalogueOpen());
    // The title expected after this refusal differs from Caption: "V3.20" without the point.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Kelvarimondex/32 V3.20"));
}

// A catalogue that another program holds exclusively cannot get its indexes: the error is shown and the
// window is left without a catalogue rather than half in one.
TEST_F(CatalogueTest, FailureWhileOpeningLeavesTheWindowWithoutCatalogue)
{
    const QString first = work(QStringLiteral("Erste.db"));
    const QString second = work(QStringLiteral("Zweite.db"));
    writeCatalogue(first, {{QStringLiteral("A")}});
    // Written without the name index, so opening must add it, which the open handle below
    // prevents.
    writeCatalogue(second, {{QStringLiteral("B")}}, false);
    create();
    open(first);
    kv::Table other;
    other.setTableName(second);
    // Opened outside the window; the existing comment's "shared" means the window cannot add the
    // index while this handle is open.
    other.open(); // shared: the primary index cannot be added now

    dialogs.answerFileDialog(second, 1);
    dialogs.expectBox(MessageBoxKind::ApplicationError, QString(), MessageBoxButton::Ok);
    window->OpenItemClick();
    expectClosedState();
}

TEST_F(CatalogueTest, OpeningAtStartKeepsIndexesAndOpeningAnotherAlignsThem)
{
    const QString first = work(QStringLiteral("Erste.db"));
    const QString second = work(QStringLiteral("Zweite.db"));
    writeCatalogue(first, {{QStringLiteral("A")}}, true, {QStringLiteral("StatusIndex")});
    writeCatalogue(second, {{QStringLiteral("B")}}, true, {QStringLiteral("StatusIndex")});
    create();
    // Bits 0 and 6: the window should make DatentraegerNrIndex and KategorieIndex when indexes are
    // aligned.
    setIndexFlags(0x41); // DatentraegerNrInd and KategorieInd
    open(first);
    // The first opening, with nothing open before, leaves StatusIndex in place despite the flags.
    EXPECT_EQ(secondaryIndexes(first), QStringList{QStringLiteral("StatusIndex")});
    open(second);
    // Opening the second while the first is open aligns its indexes: StatusIndex goes and the two
    // flagged ones are made.
    EXPECT_EQ(secondaryIndexes(second), indexesOf(0x41));
    expectOpenState(second);
}

TEST_F(CatalogueTest, AnOpenStartsInNameOrderEvenWhenTheLastCatalogueWasSortedOtherwise)
{
    const QString first = work(QStringLiteral("Erste.db"));
    const QString second = work(QStringLiteral("Zweite.db"));
    writeCatalogue(first, {{QStringLiteral("A")}}, true, {QStringLiteral("StatusIndex")});
    writeCatalogue(second, {{QStringLiteral("B")}});
    TKelvarimondex32Main &main = create();
    open(first);
    // The first catalogue is sorted by StatusIndex and then closed; the second must not inherit
    // that order, and expectOpenState checks it is in name order.
    main.Status1Click();
    ASSERT_EQ(main.KV32.indexName(), QStringLiteral("StatusIndex"));
    main.SchliessenItemClick();
    open(second);
    expectOpenState(second);
}

TEST_F(CatalogueTest, OpenLastFileAtStartOpensTheSetting)
{
    const QString path = work(QStringLiteral("Zuletzt.db"));
    writeCatalogue(path, {{QStringLiteral("A")}}, true, {QStringLiteral("StatusIndex")});
    kv::settings::writeFileToLoad(path);
    // FileToLoad is cleared first, so its value in expectOpenState proves the window read the
    // setting at construction.
    FileToLoad.clear();
    TKelvarimondex32Main &main = create();
    EXPECT_TRUE(ReadLastfile);
    expectOpenState(path);
    EXPECT_EQ(main.StatusBar->panelText(1), QStringLiteral("Bereit"));
    // Nothing was open before: the indexes stay as they are, whatever the settings say.
    EXPECT_EQ(secondaryIndexes(path), QStringList{QStringLiteral("StatusIndex")});
}

// A setting naming a file that cannot be opened at start, and the title expected afterwards.
struct MissingCase {
    const char *name;
    const char *file;
    const char *title; // a KV file that cannot be opened names the program's version in the caption
};

void PrintTo(const MissingCase &missing, std::ostream *out)
{
    *out << missing.name;
}

class OpenLastFileMissing : public CatalogueTest, public ::testing::WithParamInterface<MissingCase> {};

// A ".db" that is gone, a ".KV" that is gone and any other name open nothing at start, without a word.
TEST_P(OpenLastFileMissing, OpensNothingSilently)
{
    // Liste.txt is a real catalogue, so the "OtherExtension" case is turned away for its
    // extension, not because the file is absent.
    writeCatalogue(work(QStringLiteral("Liste.txt")), {});
    kv::settings::writeFileToLoad(work(QLatin1String(GetParam().file)));
    create();
    EXPECT_FALSE(window->state().CatalogueOpen());
    EXPECT_FALSE(window->KV32.active());
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8(GetParam().title));
    // No box at all: failing to open the last file at start is silent.
    EXPECT_TRUE(dialogs.boxes().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Names, OpenLastFileMissing,
                         ::testing::Values(MissingCase{"GoneDb", "Weg.db", "Kelvarimondex/32 V3.20"},
                                           MissingCase{"Kv", "Alt.KV", "Kelvarimondex/32 V.3.20"},
                                           MissingCase{"OtherExtension", "Liste.txt",
                                                       "Kelvarimondex/32 V3.20"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(CatalogueTest, RecentFileEntryOpensItsCatalogue)
{
    const QString first = work(QStringLiteral("Erste.db"));
    const QString second = work(QStringLiteral("Zweite.db"));
    writeCatalogue(first, {{QStringLiteral("A")}});
    writeCatalogue(second, {{QStringLiteral("B")}});
    TKelvarimondex32Main &main = create();
    open(first);
    open(second);
    // The recent list holds both files, the last one opened first, so entry 1 is Erste.db.
    ASSERT_EQ(main.MRUManager1->items().size(), 2);
    main.MRUManager1->items().at(1)->trigger();
    expectOpenState(first);

    // An entry whose file is gone leaves the open catalogue as it is.
    QFile::remove(second);
    main.MRUManager1->items().at(1)->trigger();
    EXPECT_EQ(window->state().CurrentFile(), first);
    EXPECT_TRUE(main.KV32.active());
    EXPECT_TRUE(dialogs.boxes().isEmpty());
}

// --- merging a folder ----------------------------------------------------------------------------------

TEST_F(CatalogueTest, MergeTakesEveryCatalogueOfTheFolderLaterFilesWinning)
{
    const QString folder = work(QStringLiteral("Sammlung/"));
    QDir().mkpath(folder);
    // Both files carry "Gemeinsam"; b.db's version (status "aus B", number 2) is the one the
    // merged catalogue must keep.
    writeCatalogue(folder + QStringLiteral("A.DB"),
                   {{QStringLiteral("Gemeinsam"), 1, QStringLiteral("aus A")}, {QStringLiteral("NurA")}});
    writeCatalogue(folder + QStringLiteral("b.db"),
                   {{QStringLiteral("Gemeinsam"), 2, QStringLiteral("aus B")}, {QStringLiteral("NurB")}});
    // Neither a file list, nor a damaged file, nor another extension, nor a hidden file is taken.
    kv::Table list;
    list.setFieldDefs(kv::fileListFieldDefs());
    list.setTableName(folder + QStringLiteral("kv32list.db"));
    list.createTable();
    const QByteArray garbage(2048, 'x');
    env.writeFile(QStringLiteral("Sammlung/kaputt.db"), garbage);
    writeCatalogue(folder + QStringLiteral("Anderes.txt"), {{QStringLiteral("NurTxt")}});
    writeCatalogue(folder + QStringLiteral(".versteckt.db"), {{QStringLiteral("Versteckt")}});

    TKelvarimondex32Main &main = create();
    fillUndo();
    window->state().setChangeCount(3);
    const QString target = folder + QStringLiteral("Alle.db");
    // Filter 3 turns the open dialog into a merge of the chosen file's folder into that file;
    // Alle.db does not exist yet, so no overwrite question is asked.
    dialogs.answerFileDialog(target, 3);
    main.OpenItemClick();

    expectOpenState(target);
    EXPECT_EQ(column(target),
              (QStringList{QStringLiteral("Gemeinsam"), QStringLiteral("NurA"), QStringLiteral("NurB")}));
    EXPECT_EQ(column(target, QStringLiteral("Status")).value(0), QStringLiteral("aus B"));
    EXPECT_EQ(column(target, QStringLiteral("DatentraegerNr")).value(0), QStringLiteral("2"));
    EXPECT_EQ(main.KV32.recordCount(), 3);
    EXPECT_EQ(window->state().KeptCatalogueName(), target);
    EXPECT_EQ(window->state().ChangeCount(), 0);
    EXPECT_TRUE(window->state().CatalogueSaved());
    EXPECT_EQ(main.StatusBar->panelText(1), QString());
    EXPECT_EQ(main.Undo.recordCount(), 0);
    // The damaged file was skipped without being rewritten and without any message.
    EXPECT_EQ(kv::test::readFile(folder + QStringLiteral("kaputt.db")), garbage);
    EXPECT_TRUE(dialogs.boxes().isEmpty());
}

class MergeOntoExisting : public CatalogueTest, public ::testing::WithParamInterface<OverwriteCase> {};

// Merging into a file that exists replaces its records; the user is asked first.
TEST_P(MergeOntoExisting, AsksBeforeReplacingTheTarget)
{
    const QString folder = work(QStringLiteral("Sammlung/"));
    QDir().mkpath(folder);
    const QString target = folder + QStringLiteral("Ziel.db");
    // The target lies in the merged folder itself; after Yes it holds only NurQuelle, so its own
    // records are not merged into it.
    writeCatalogue(target, {{QStringLiteral("NurZiel")}});
    writeCatalogue(folder + QStringLiteral("Quelle.db"), {{QStringLiteral("NurQuelle")}});
    const QString opened = work(QStringLiteral("Offen.db"));
    writeCatalogue(opened, {{QStringLiteral("Offen")}});
    const QByteArray before = kv::test::readFile(target);
    create();
    open(opened);

    dialogs.answerFileDialog(target, 3);
    dialogs.expectExactBox(MessageBoxKind::WarningYesNo, Overwrite, GetParam().answer);
    window->OpenItemClick();

    if (GetParam().answer == MessageBoxButton::Yes) {
        expectOpenState(target);
        EXPECT_EQ(column(target), QStringList{QStringLiteral("NurQuelle")});
    } else {
        EXPECT_EQ(kv::test::readFile(target), before);
        expectOpenState(opened);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, MergeOntoExisting,
                         ::testing::Values(OverwriteCase{"Ja", MessageBoxButton::Yes},
                                           OverwriteCase{"Nein", MessageBoxButton::No}),
                         [](const auto &info) { return std::string(info.param.name); });

// --- MakeIndizes -------------------------------------------------------------------------------------

class MakeIndizesSettings : public CatalogueTest, public ::testing::WithParamInterface<unsigned> {};

// Whatever indexes the catalogue had, afterwards it has exactly those whose setting is on, and is open
// in name order. The settings dialog reaches it through the window's makeIndizes.
TEST_P(MakeIndizesSettings, IndexesFollowTheSettings)
{
    const QString path = work(QStringLiteral("Katalog.db"));
    // The file starts with DatentraegerIndex and StatusIndex; each mask then decides which indexes
    // are added and which dropped.
    writeCatalogue(path, {{QStringLiteral("B")}, {QStringLiteral("A")}}, true,
                   {QStringLiteral("DatentraegerIndex"), QStringLiteral("StatusIndex")});
    TKelvarimondex32Main &main = create();
    open(path);
    setIndexFlags(GetParam());
    // Called through the settings view, the interface the settings dialog uses to reach the
    // window.
    static_cast<kv::SettingsView &>(main).makeIndizes();

    EXPECT_EQ(secondaryIndexes(path), indexesOf(GetParam()));
    ASSERT_TRUE(main.KV32.active());
    // The rebuild may need the table exclusively, but afterwards it must be open shared again, in
    // name order and on the first name.
    EXPECT_FALSE(main.KV32.exclusive());
    EXPECT_EQ(main.KV32.indexName(), QString());
    EXPECT_EQ(main.KV32.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("A"));
    // Every secondary index must be non-unique, case-sensitive and on its own field followed by
    // Name.
    for (const kv::IndexDef &index : main.KV32.indexDefs()) {
        if (index.primary)
            continue;
        EXPECT_FALSE(index.unique) << index.name.toStdString();
        EXPECT_FALSE(index.caseInsensitive) << index.name.toStdString();
        EXPECT_EQ(index.fields, (QStringList{index.name.chopped(5), QStringLiteral("Name")}));
    }
}

// 0x55 and 0xAA split the eight flags into alternate halves; 0x22 asks for exactly the two indexes
// the file already has, so nothing should change.
INSTANTIATE_TEST_SUITE_P(Combinations, MakeIndizesSettings,
                         ::testing::Values(0x00u, 0xFFu, 0x55u, 0xAAu, 0x40u, 0x22u));

TEST_F(CatalogueTest, MakeIndizesDoesNothingWithoutCatalogue)
{
    const QString path = work(QStringLiteral("Katalog.db"));
    writeCatalogue(path, {}, true, {QStringLiteral("StatusIndex")});
    TKelvarimondex32Main &main = create();
    // The table knows its file but is not open, which stands for the window with no catalogue.
    main.KV32.setTableName(path);
    setIndexFlags(0xFF);
    main.MakeIndizes();
    EXPECT_FALSE(main.KV32.active());
    EXPECT_EQ(secondaryIndexes(path), QStringList{QStringLiteral("StatusIndex")});
}

// --- sort commands -----------------------------------------------------------------------------------

struct SortCase {
    // The sort item's object name, the index it must select (empty for name order) and the name
    // expected first in that order.
    const char *item;
    const char *index;
    const char *first;
};

// With the records below each order puts a specific name first, e.g. DatentraegerNr 3, 1, 2 puts
// Beta first and Label C, B, A puts Gamma first.
const SortCase SortCases[] = {
    {"Name1", "", "Alpha"},
    {"DatentraegerNr1", "DatentraegerNrIndex", "Beta"},
    {"Datentraeger1", "DatentraegerIndex", "Gamma"},
    {"Label1", "LabelIndex", "Gamma"},
    {"Gesamte_Groesse1", "Gesamte_GroesseIndex", "Gamma"},
    {"Freier_Speicher1", "Freier_SpeicherIndex", "Beta"},
    {"Status1", "StatusIndex", "Gamma"},
    {"Kategorie1", "KategorieIndex", "Beta"},
    {"Laufwerk1", "LaufwerkIndex", "Beta"},
};

void PrintTo(const SortCase &sortCase, std::ostream *out)
{
    *out << sortCase.item;
}

class SortCommand : public CatalogueTest, public ::testing::WithParamInterface<SortCase> {};

TEST_P(SortCommand, SelectsItsIndex)
{
    const QString path = work(QStringLiteral("Katalog.db"));
    // The nine-argument form: name, number, medium, label, total size, free space, status,
    // category, drive.
    writeCatalogue(
        path,
        {
            {QStringLiteral("Alpha"), 3, QStringLiteral("Diskette"), QStringLiteral("C"), QStringLiteral("2"),
             QStringLiteral("3"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("C")},
            {QStringLiteral("Beta"), 1, QStringLiteral("CD"), QStringLiteral("B"), QStringLiteral("3"),
             QStringLiteral("1"), QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("A")},
            {QStringLiteral("Gamma"), 2, QStringLiteral("Band"), QStringLiteral("A"), QStringLiteral("1"),
             QStringLiteral("2"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("B")},
        });
    TKelvarimondex32Main &main = create();
    open(path);
    // All eight flags on, so MakeIndizes builds every index a sort command can ask for.
    setIndexFlags(0xFF);
    main.MakeIndizes();
    // Every sort item is made visible, so the one under test is shown in the popup.
    for (QAction *item : main.KVDBPopup->actions())
        main.setSortItemVisible(item->objectName(), true);
    // From another order, so that the command visibly changes it.
    main.KV32.setIndexName(QStringLiteral("StatusIndex"));
    // Start from StatusIndex, or from name order for Status1 itself, so each command visibly
    // changes the index.
    if (QLatin1String(GetParam().item) == QLatin1String("Status1"))
        main.KV32.setIndexName(QString());

    ASSERT_TRUE(kv::test::triggerNamed(main.KVDBPopup, QLatin1String(GetParam().item)));
    EXPECT_EQ(main.KV32.indexName(), QLatin1String(GetParam().index));
    main.KV32.first();
    EXPECT_EQ(main.KV32.fieldByName(QStringLiteral("Name")).asString(), QLatin1String(GetParam().first));
}

INSTANTIATE_TEST_SUITE_P(Items, SortCommand, ::testing::ValuesIn(SortCases),
                         [](const auto &info) { return std::string(info.param.item); });

// A catalogue made by "&Neu..." and opened at the next start has only its name index: a sort command
// whose index the settings keep builds the indexes the settings keep and sorts, the record being edited
// written first and kept current.
TEST_F(CatalogueTest, SortOnACatalogueOpenedAtStartBuildsItsIndex)
{
    const QString path = work(QStringLiteral("Neu.db"));
    // No secondary index is written; the file is opened at start, where existing indexes are left
    // as they are.
    writeCatalogue(path,
                   {{QStringLiteral("Alpha"), 3}, {QStringLiteral("Beta"), 1}, {QStringLiteral("Gamma"), 2}});
    kv::settings::writeFileToLoad(path);
    TKelvarimondex32Main &main = create();
    expectOpenState(path);
    ASSERT_EQ(secondaryIndexes(path), QStringList());
    setIndexFlags(0x41); // DatentraegerNrInd and KategorieInd, as the settings say
    // Gamma is put into edit with a changed status just before sorting, to show the sort posts the
    // record first and keeps it current.
    ASSERT_TRUE(main.KV32.locate(QStringLiteral("Name"), {QStringLiteral("Gamma")}));
    main.KV32.edit();
    main.KV32.fieldByName(QStringLiteral("Status")).setAsString(QStringLiteral("geändert"));

    main.DatentraegerNr1Click(); // no box: the script has none
    EXPECT_EQ(main.KV32.indexName(), QStringLiteral("DatentraegerNrIndex"));
    EXPECT_EQ(main.KV32.state(), kv::DataSetState::Browse);
    EXPECT_EQ(main.KV32.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("Gamma"));
    EXPECT_EQ(main.KV32.fieldByName(QStringLiteral("Status")).asString(), QStringLiteral("geändert"));
    main.KV32.first();
    // In DatentraegerNr order (3, 1, 2) Beta, with number 1, comes first.
    EXPECT_EQ(main.KV32.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("Beta"));
    // The table is closed before the index list is read from the file.
    main.KV32.close();
    EXPECT_EQ(secondaryIndexes(path), indexesOf(0x41));
}

TEST_F(CatalogueTest, SortByAMissingIndexShowsTheEngineErrorAndKeepsTheOrder)
{
    const QString path = work(QStringLiteral("Katalog.db"));
    writeCatalogue(path, {{QStringLiteral("A")}}, true, {QStringLiteral("StatusIndex")});
    TKelvarimondex32Main &main = create();
    open(path);
    // With flags at 0 after create(), StatusIndex exists but KategorieIndex does not; the failed
    // sort must leave StatusIndex selected.
    main.Status1Click();
    dialogs.expectExactBox(MessageBoxKind::ApplicationError,
                           kv::engineMessages::indexNotFound(QStringLiteral("KategorieIndex")),
                           MessageBoxButton::Ok);
    main.Kategorie1Click();
    EXPECT_EQ(main.KV32.indexName(), QStringLiteral("StatusIndex"));
}

// --- record events -----------------------------------------------------------------------------------

struct InsertCase {
    // The six values a record editor hands over (none when no reader is set) and the six field
    // values a new record must start with.
    const char *name;
    std::optional<kv::HistValues> hist;
    QStringList expected; // DatentraegerNr, Datentraeger, Datentraeger_Anzahl, von, Status, Kategorie
};

// The fields read back after append, in the same order as InsertCase::expected.
const QStringList DefaultFields = {QStringLiteral("DatentraegerNr"),
                                   QStringLiteral("Datentraeger"),
                                   QStringLiteral("Datentraeger_Anzahl"),
                                   QStringLiteral("von"),
                                   QStringLiteral("Status"),
                                   QStringLiteral("Kategorie")};

// "x" in the third place is not a number: that field and every one after it stay empty, while the
// two before it are taken.
const InsertCase InsertCases[] = {
    {"NoRecordEditor", std::nullopt, {"", "", "", "", "", ""}},
    {"AllSix",
     kv::HistValues{"7", "CD-ROM", "1", "3", "Original", "Spiele"},
     {"7", "CD-ROM", "1", "3", "Original", "Spiele"}},
    {"EmptyOnesLeftOut",
     kv::HistValues{"", "DVD", "", "", "", "Werkzeuge"},
     {"", "DVD", "", "", "", "Werkzeuge"}},
    {"NotANumberStopsThere",
     kv::HistValues{"7", "CD-ROM", "x", "3", "Original", "Spiele"},
     {"7", "CD-ROM", "", "", "", ""}},
};

void PrintTo(const InsertCase &insertCase, std::ostream *out)
{
    *out << insertCase.name;
}

class AfterInsert : public CatalogueTest, public ::testing::WithParamInterface<InsertCase> {};

TEST_P(AfterInsert, NewRecordsTakeTheRecordEditorsHistValues)
{
    const QString path = work(QStringLiteral("Katalog.db"));
    writeCatalogue(path, {{QStringLiteral("A")}});
    TKelvarimondex32Main &main = create();
    open(path);
    if (const auto hist = GetParam().hist)
        kv::RecordEditorHist::setReader([values = *hist] { return values; });
    // Marked saved beforehand so the append visibly marks the catalogue as changed.
    window->state().setCatalogueSaved(true);
    main.KV32.append();
    EXPECT_FALSE(window->state().CatalogueSaved());
    QStringList values;
    for (const QString &field : DefaultFields)
        values.append(main.KV32.fieldByName(field).asString());
    EXPECT_EQ(values, GetParam().expected);
    // The date and time field is left null on a new record, not filled with a default.
    EXPECT_TRUE(main.KV32.fieldByName(QStringLiteral("Datum_Uhrzeit")).isNull());
}

INSTANTIATE_TEST_SUITE_P(Cases, AfterInsert, ::testing::ValuesIn(InsertCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(CatalogueTest, EditPostAndDeleteKeepTheSavedState)
{
    const QString path = work(QStringLiteral("Katalog.db"));
    writeCatalogue(path, {{QStringLiteral("A")}, {QStringLiteral("B")}});
    TKelvarimondex32Main &main = create();
    open(path);
    main.KV32.edit();
    EXPECT_FALSE(window->state().CatalogueSaved());
    main.KV32.fieldByName(QStringLiteral("Status")).setAsString(QStringLiteral("neu"));
    main.KV32.post();
    // Posting marks the catalogue saved and puts "gesichert" into status panel 1.
    EXPECT_TRUE(window->state().CatalogueSaved());
    EXPECT_EQ(main.StatusBar->panelText(1), QStringLiteral("gesichert"));
    // After the post the current record is A, the first in name order, so deleting leaves only B
    // in the file.
    main.KV32.deleteRecord();
    EXPECT_FALSE(window->state().CatalogueSaved());
    EXPECT_EQ(column(path), QStringList{QStringLiteral("B")});
}

// --- close, delete ----------------------------------------------------------------------------------

TEST_F(CatalogueTest, CloseDiscardsAPendingEditAndEmptiesUndo)
{
    const QString path = work(QStringLiteral("Katalog.db"));
    writeCatalogue(path, {{QStringLiteral("A"), 1, QStringLiteral("alt")}});
    TKelvarimondex32Main &main = create();
    open(path);
    fillUndo();
    // The edit is never posted; closing must discard it, so the file still holds "alt".
    main.KV32.edit();
    main.KV32.fieldByName(QStringLiteral("Status")).setAsString(QStringLiteral("neu"));
    window->state().setChangeCount(2);
    ASSERT_TRUE(kv::test::triggerNamed(&main, QStringLiteral("SchliessenItem")));
    expectClosedState();
    EXPECT_EQ(window->state().ChangeCount(), 0);
    EXPECT_EQ(main.Undo.recordCount(), 0);
    EXPECT_EQ(column(path, QStringLiteral("Status")), QStringList{QStringLiteral("alt")});
}

TEST_F(CatalogueTest, DeleteAnsweredNoChangesNothing)
{
    const QString path = work(QStringLiteral("Katalog.db"));
    writeCatalogue(path, {{QStringLiteral("A")}});
    create();
    open(path);
    dialogs.expectExactBox(MessageBoxKind::WarningYesNo, DeleteQuestion, MessageBoxButton::No);
    // Triggered through the menu item by its object name, so the wiring from the action to the
    // command is covered too.
    ASSERT_TRUE(kv::test::triggerNamed(window.get(), QStringLiteral("LoeschenItem")));
    expectOpenState(path);
    EXPECT_TRUE(QFileInfo(path).isFile());
}

TEST_F(CatalogueTest, DeleteRemovesTheFileButKeepsUndoRecentListAndSetting)
{
    const QString path = work(QStringLiteral("Katalog.db"));
    writeCatalogue(path, {{QStringLiteral("A")}});
    TKelvarimondex32Main &main = create();
    open(path);
    fillUndo();
    dialogs.expectExactBox(MessageBoxKind::WarningYesNo, DeleteQuestion, MessageBoxButton::Yes);
    // Yes deletes the file and closes the catalogue, but the undo record, the recent list entry
    // and FileToLoad survive.
    main.Loesch();
    EXPECT_FALSE(QFileInfo::exists(path));
    expectClosedState();
    EXPECT_EQ(main.Undo.recordCount(), 1);
    EXPECT_EQ(main.MRUManager1->files().value(0), path);
    EXPECT_EQ(FileToLoad, path);
    // Without a catalogue the command does not ask at all.
    main.Loesch();
}

TEST_F(CatalogueTest, DeleteOfAFileAnotherProgramHoldsFailsAndTheCatalogueStaysOpen)
{
    const QString path = work(QStringLiteral("Katalog.db"));
    writeCatalogue(path, {{QStringLiteral("A")}});
    create();
    open(path);
    kv::Table other;
    other.setTableName(path);
    // The second open handle keeps the file from being removed; after Yes the error box follows
    // and the catalogue stays open.
    other.open();
    dialogs.expectExactBox(MessageBoxKind::WarningYesNo, DeleteQuestion, MessageBoxButton::Yes);
    dialogs.expectExactBox(MessageBoxKind::Error, QStringLiteral("Fehler beim Löschen der Datei!"),
                           MessageBoxButton::Cancel);
    window->Loesch();
    EXPECT_TRUE(QFileInfo(path).isFile());
    expectOpenState(path);
}

// --- import ------------------------------------------------------------------------------------------

TEST_F(CatalogueTest, ImportReplacesNamesPresentAndAppendsTheOthersQuietly)
{
    const QString path = work(QStringLiteral("Katalog.db"));
    writeCatalogue(path,
                   {{QStringLiteral("Gemeinsam"), 1, QStringLiteral("alt")}, {QStringLiteral("NurHier")}});
    const QString import = work(QStringLiteral("Dazu.db"));
    writeCatalogue(import,
                   {{QStringLiteral("Gemeinsam"), 1, QStringLiteral("neu")}, {QStringLiteral("NurDort")}});
    TKelvarimondex32Main &main = create();
    open(path);
    // Unsaved state set beforehand, so the checks below show the import leaves the status text and
    // the saved flag as they were.
    main.StatusBar->setPanelText(1, QStringLiteral("geändert"));
    window->state().setCatalogueSaved(false);

    dialogs.answerFileDialog(import);
    // The notice spells the imported file name in upper case, "DAZU.DB" for Dazu.db.
    dialogs.expectExactBox(MessageBoxKind::Notice,
                           QStringLiteral("Die Datei DAZU.DB wurde der Datenbank hinzugefügt!"),
                           MessageBoxButton::Ok);
    ASSERT_TRUE(kv::test::triggerNamed(&main, QStringLiteral("ImportDB")));

    EXPECT_EQ(column(path), (QStringList{QStringLiteral("Gemeinsam"), QStringLiteral("NurDort"),
                                         QStringLiteral("NurHier")}));
    // "Gemeinsam" was replaced by the imported record (status "neu"), NurDort was appended and
    // NurHier kept.
    EXPECT_EQ(column(path, QStringLiteral("Status")).value(0), QStringLiteral("neu"));
    EXPECT_EQ(main.KV32.recordCount(), 3);
    EXPECT_EQ(main.StatusBar->panelText(1), QStringLiteral("geändert"));
    EXPECT_FALSE(window->state().CatalogueSaved());
    EXPECT_TRUE(main.Warning->isHidden());
    EXPECT_FALSE(main.KV32Import.active());
    // Dialog 0 was the one used by open(), so dialog 1 is the import's, which only accepts
    // existing files.
    EXPECT_TRUE(dialogs.fileDialogs().value(1).request.fileMustExist);
}

TEST_F(CatalogueTest, ImportOfAFileThatIsNoCatalogueSaysWhy)
{
    const QString path = work(QStringLiteral("Katalog.db"));
    writeCatalogue(path, {{QStringLiteral("A")}});
    // writeFile returns the written path; 1024 bytes of "x" are no catalogue.
    const QString import = env.writeFile(QStringLiteral("Kaputt.db"), QByteArray(1024, 'x'));
    create();
    open(path);
    dialogs.answerFileDialog(import);
    dialogs.expectExactBox(MessageBoxKind::Error,
                           QStringLiteral("Fehler beim Laden der Datei: ") +
                               kv::engineMessages::notATable(import),
                           MessageBoxButton::Cancel);
    window->ImportDBClick();
    EXPECT_EQ(column(path), QStringList{QStringLiteral("A")});
    EXPECT_TRUE(window->Warning->isHidden());
    EXPECT_FALSE(window->KV32Import.active());
}

TEST_F(CatalogueTest, ImportOfAnotherExtensionDoesNothing)
{
    const QString path = work(QStringLiteral("Katalog.db"));
    writeCatalogue(path, {{QStringLiteral("A")}});
    const QString import = work(QStringLiteral("Dazu.dat"));
    writeCatalogue(import, {{QStringLiteral("B")}});
    create();
    open(path);
    // A ".dat" file, even a real catalogue, is ignored: no box is scripted and the catalogue keeps
    // only A.
    dialogs.answerFileDialog(import);
    window->ImportDBClick();
    EXPECT_EQ(column(path), QStringList{QStringLiteral("A")});
}

// --- guards, record count, Opened --------------------------------------------------------------------

struct CommandCase {
    // A window command given as a member function pointer, so one test body can call each command.
    const char *name;
    void (TKelvarimondex32Main::*command)();
};

void PrintTo(const CommandCase &command, std::ostream *out)
{
    *out << command.name;
}

class WhileTreeBuilds : public CatalogueTest, public ::testing::WithParamInterface<CommandCase> {};

// While the category tree is rebuilt no command touches the catalogue, and none shows a dialog.
TEST_P(WhileTreeBuilds, CommandsDoNothing)
{
    const QString path = work(QStringLiteral("Katalog.db"));
    writeCatalogue(path, {{QStringLiteral("A")}});
    TKelvarimondex32Main &main = create();
    open(path);
    // The flag is raised around the single call and lowered before the checks, so expectOpenState
    // sees the normal state.
    window->state().setTreeBuildRunning(true);
    (main.*GetParam().command)();
    window->state().setTreeBuildRunning(false);
    expectOpenState(path);
    // The one file dialog is the one used by open(); the command itself showed none.
    EXPECT_EQ(dialogs.fileDialogs().size(), 1);
    EXPECT_TRUE(dialogs.boxes().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Commands, WhileTreeBuilds,
                         ::testing::Values(CommandCase{"Neu", &TKelvarimondex32Main::NeuItemClick},
                                           CommandCase{"Oeffnen", &TKelvarimondex32Main::OpenItemClick},
                                           CommandCase{"Schliessen",
                                                       &TKelvarimondex32Main::SchliessenItemClick},
                                           CommandCase{"Loeschen", &TKelvarimondex32Main::Loesch},
                                           CommandCase{"ImportDB", &TKelvarimondex32Main::ImportDBClick}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(CatalogueTest, StatusLabelShowsRecordOfCountWhileACatalogueIsOpen)
{
    const QString path = work(QStringLiteral("Katalog.db"));
    writeCatalogue(path, {{QStringLiteral("A")}, {QStringLiteral("B")}, {QStringLiteral("C")}});
    TKelvarimondex32Main &main = create();
    // Events are processed before each check, so label updates delivered through the event loop
    // have arrived.
    QCoreApplication::processEvents();
    EXPECT_EQ(main.DBStatusLabel1->text(), QString());
    open(path);
    QCoreApplication::processEvents();
    // Shows the current position and the record count, "1 von 3" on opening and "3 von 3" after
    // last().
    EXPECT_EQ(main.DBStatusLabel1->text(), QStringLiteral("1 von 3"));
    main.KV32.last();
    QCoreApplication::processEvents();
    EXPECT_EQ(main.DBStatusLabel1->text(), QStringLiteral("3 von 3"));
    int count = -1;
    // The record count callback writes its result into the out parameter: 3 while open, 0 after
    // closing.
    main.DBStatusLabel1GetRecordCount(main.DBStatusLabel1, count);
    EXPECT_EQ(count, 3);
    main.SchliessenItemClick();
    QCoreApplication::processEvents();
    EXPECT_EQ(main.DBStatusLabel1->text(), QString());
    main.DBStatusLabel1GetRecordCount(main.DBStatusLabel1, count);
    EXPECT_EQ(count, 0);

    // An empty catalogue stands at record 0 of 0.
    const QString empty = work(QStringLiteral("Leer.db"));
    writeCatalogue(empty, {});
    open(empty);
    QCoreApplication::processEvents();
    EXPECT_EQ(main.DBStatusLabel1->text(), QStringLiteral("0 von 0"));
}

TEST_F(CatalogueTest, OpenedTellsWhetherACatalogueIsOpen)
{
    const QString path = work(QStringLiteral("Katalog.db"));
    writeCatalogue(path, {});
    TKelvarimondex32Main &main = create();
    // Preset to true, so the false result shows Opened wrote it for a window with no catalogue.
    window->state().setOpenedResult(true);
    main.Opened();
    EXPECT_FALSE(window->state().OpenedResult());
    open(path);
    main.Opened();
    EXPECT_TRUE(window->state().OpenedResult());
}

} // namespace
