// Opening, importing and exporting KV files through the main window's commands, on real files: the
// state after each, every message, the notice for older files and the failure paths.
#include "cataloguer/kv/KvFile.h"
#include "cataloguer/kv/SorryOld.h"
#include "cataloguer/settings/Settings.h"
#include "cataloguer/shell/Kelvarimondex32.h"
#include "cataloguer/shell/RecentFileList.h"
#include "controls/AnimatedImage.h"
#include "controls/FriendlyStatusBar.h"
#include "engine/Table.h"
#include "platform/Registry.h"
#include "tests/cataloguer/kv/KvFixtures.h"
#include "tests/cataloguer/support/SavingFixture.h"
#include "tests/cataloguer/support/SettingsTestSupport.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SqliteShell.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProgressBar>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

using kv::MessageBoxButton;
using kv::MessageBoxKind;
using kv::test::ModalAnswer;

// Window title with no catalogue open; an open catalogue adds its file name in brackets.
const QString Caption = QStringLiteral("Kelvarimondex/32 V.3.20");
// The error box that every damaged KV file ends with, both on open and on import.
const QString LoadFailed = QStringLiteral("Fehler beim Laden der Datei! Möglicherweise beschädigt!");
const QString Overwrite = QStringLiteral("Die Datei existiert bereits! Soll sie überschrieben werden?");

class KvCommandsTest : public kv::test::SettingsTest {
protected:
    void SetUp() override
    {
        DatenbankPfad = env.dataDir();
        window = std::make_unique<TKelvarimondex32Main>();
    }
    void TearDown() override
    {
        // KVFile is a global the KV commands use; closing it here keeps a file left open by one
        // test from reaching the next.
        window.reset();
        KVFile.close();
    }

    QString work(const QString &name) const { return env.workDir() + name; }
    // Every file of the work folder, hidden ones (a catalogue being built) included.
    QStringList filesLeft() const
    {
        // Build files start with a dot, so QDir::Hidden is needed to list them; names are sorted
        // without regard to case.
        return QDir(env.workDir()).entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    }
    // Catalogues being built, or left half-built.
    QStringList buildsLeft() const { return filesLeft().filter(QStringLiteral(".kv32-copy-")); }
    QString writeKv(const QString &name, const QByteArray &bytes) const { return env.writeFile(name, bytes); }

    // A catalogue with these names, opened as the catalogue commands leave it.
    void openCatalogue(const QString &path, const QStringList &names)
    {
        // OpenLastFile opens the file named by the global FileToLoad; the test stops if the
        // catalogue is not open afterwards.
        kv::test::createCatalogue(path, names);
        FileToLoad = path;
        window->OpenLastFile();
        ASSERT_TRUE(window->state().CatalogueOpen());
    }

    // A KV open ends with the .db beside the KV file as the current file. It shows in the title,
    // first in the recent list and active in KV32, marked saved with no change counted, no warning
    // or progress bar, and no build file left.
    void expectOpenedFromKv(const QString &catalogue)
    {
        EXPECT_TRUE(window->state().CatalogueOpen());
        EXPECT_TRUE(window->state().CatalogueSaved());
        EXPECT_FALSE(window->state().CatalogueBusy());
        EXPECT_EQ(window->state().ChangeCount(), 0);
        EXPECT_EQ(window->StatusBar->panelText(1), QString());
        EXPECT_EQ(window->windowTitle(),
                  Caption + QStringLiteral("  [") + QFileInfo(catalogue).fileName() + u']');
        EXPECT_EQ(window->state().CurrentFile(), catalogue);
        EXPECT_TRUE(window->KV32.active());
        EXPECT_EQ(window->KV32.filePath(), catalogue);
        EXPECT_EQ(window->MRUManager1->files().value(0), catalogue);
        EXPECT_TRUE(window->SaveItem->isVisible());
        EXPECT_TRUE(window->Warning->isHidden());
        EXPECT_TRUE(window->ProgressBar1->isHidden());
        EXPECT_EQ(buildsLeft(), QStringList());
    }

    // KVFile must be closed too, so no failed path leaves the KV file open.
    void expectNoCatalogue()
    {
        EXPECT_FALSE(window->state().CatalogueOpen());
        EXPECT_FALSE(window->state().CatalogueBusy());
        EXPECT_FALSE(window->KV32.active());
        EXPECT_EQ(window->windowTitle(), Caption);
        EXPECT_FALSE(window->SaveItem->isVisible());
        EXPECT_TRUE(window->Warning->isHidden());
        EXPECT_FALSE(KVFile.isOpen());
    }

    QString storedFileToLoad() const
    {
        // Reads FileToLoad under the settings key; gives an empty string when the key cannot be
        // opened.
        kv::Registry registry;
        if (!registry.openKeyReadOnly(kv::settings::key()))
            return {};
        return registry.readString(QStringLiteral("FileToLoad"));
    }

    kv::test::ScriptedDialogs dialogs;
    std::unique_ptr<TKelvarimondex32Main> window;
};

// --- opening --------------------------------------------------------------------------------------

TEST_F(KvCommandsTest, OpeningAKvFileReplacesTheCatalogueBesideItAndKeepsEveryRecord)
{
    openCatalogue(work(QStringLiteral("Vorher.db")), {QStringLiteral("Vorher")});
    kv::test::createCatalogue(work(QStringLiteral("Alt.db")), {QStringLiteral("Alter Eintrag")});
    const QString kvFile = writeKv(QStringLiteral("Alt.KV"),
                                   kv::test::kvFileOf({QStringLiteral("Zwei"), QStringLiteral("Eins")}));
    const QString fileToLoadBefore = storedFileToLoad();
    FileToLoad = kvFile;
    window->OpenLastFile();

    const QString catalogue = work(QStringLiteral("Alt.db"));
    expectOpenedFromKv(catalogue);
    // Opening a KV file does not make it the file to load at the next start.
    EXPECT_EQ(storedFileToLoad(), fileToLoadBefore);
    EXPECT_EQ(window->KV32.recordCount(), 2);
    // The window is destroyed before namesIn reads the catalogue, so KV32 no longer has it open.
    window.reset();
    // Alt.db holds only the KV file's two names; its old record is gone.
    EXPECT_EQ(kv::test::namesIn(catalogue), QStringList({QStringLiteral("Eins"), QStringLiteral("Zwei")}));
}

// An open killed while it built the catalogue leaves the half-built file with its companions; the next
// open in that folder removes them, but nothing of a process still running and no file of the user's.
TEST_F(KvCommandsTest, WhatAKilledOpenLeftGoesAtTheNextOpenInThatFolder)
{
    // A process that was started and waited for gives a pid no longer running; the test's parent
    // process gives one that is.
    QProcess gone;
    gone.start(QStringLiteral("true"), {});
    ASSERT_TRUE(gone.waitForStarted(10000));
    const QString deadPid = QString::number(gone.processId());
    ASSERT_TRUE(gone.waitForFinished(10000));
    const QString livePid = QString::number(::getppid());
    // A dead process's build file with its -wal and -shm companions, all expected to go.
    const QStringList leftovers = {".kv32-copy-" + deadPid + "-0.db", ".kv32-copy-" + deadPid + "-0.db-wal",
                                   ".kv32-copy-" + deadPid + "-0.db-shm"};
    // A live process's build file and two user files whose names do not match the build pattern;
    // all three are expected to stay.
    const QStringList kept = {".kv32-copy-" + livePid + "-4.db", "Alt.db.kvneu", "Alt.db.x1y2.tmp"};
    for (const QString &name : leftovers + kept)
        env.writeFile(name, "halb");
    FileToLoad = writeKv(QStringLiteral("Alt.KV"), kv::test::kvFileOf({QStringLiteral("Eins")}));
    window->OpenLastFile();
    EXPECT_TRUE(window->state().CatalogueOpen());
    EXPECT_EQ(window->KV32.recordCount(), 1);
    // Only the live process's build file is left.
    EXPECT_EQ(buildsLeft(), QStringList({".kv32-copy-" + livePid + "-4.db"}));
    for (const QString &name : kept)
        EXPECT_TRUE(QFileInfo::exists(work(name))) << name.toStdString();
}

TEST_F(KvCommandsTest, AllRecordsAreReadWhateverTheHeaderSaysAndTheProgressStopsAtItsMaximum)
{
    // The header announces 1 or 9 while the file holds three records: all three are read, the
    // bar's maximum is the announced count, and its value stops there, so 1 gives 1 of 1 and 9
    // gives 3 of 9.
    for (int announced : {1, 9}) {
        SCOPED_TRACE(announced);
        FileToLoad = writeKv(
            QStringLiteral("Zahl.KV"),
            kv::test::kvFileOf({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, announced));
        window->OpenLastFile();
        EXPECT_EQ(window->KV32.recordCount(), 3);
        EXPECT_EQ(window->ProgressBar1->maximum(), announced);
        EXPECT_EQ(window->ProgressBar1->value(), std::min(announced, 3));
    }
}

// The header's count sizes the progress bar, its digit values written out in decimal: 1 and 100 give
// 1100.
TEST_F(KvCommandsTest, TheProgressBarTakesTheHeaderCountWithDigitValuesOfAnySize)
{
    QByteArray bytes = kv::test::kvFileOf({QStringLiteral("A"), QStringLiteral("B")});
    // The five bytes from offset 9 become the digit values 0, 0, 0, 1 and 100; written in decimal
    // one after another they read 0001100, which is 1100.
    bytes.replace(9, 5, QByteArray("\0\0\0\x01\x64", 5));
    FileToLoad = writeKv(QStringLiteral("Zahl.KV"), bytes);
    window->OpenLastFile();
    EXPECT_EQ(window->KV32.recordCount(), 2);
    EXPECT_EQ(window->ProgressBar1->maximum(), 1100);
    // The value counts the two records read, below the maximum.
    EXPECT_EQ(window->ProgressBar1->value(), 2);
}

TEST_F(KvCommandsTest, TheOpenDialogOpensAKvFileByItsExtension)
{
    // The format byte is 13 here, and the lower-case .kv extension is still taken by the open
    // dialog as a KV file.
    const QString kvFile =
        writeKv(QStringLiteral("Neu.kv"), kv::test::kvFileOf({QStringLiteral("Eins")}, 0, 13));
    dialogs.answerFileDialog(kvFile, 1);
    window->OpenItemClick();
    expectOpenedFromKv(work(QStringLiteral("Neu.db")));
    EXPECT_EQ(window->OpenDialogFileName, kvFile);
    EXPECT_EQ(kv::test::namesIn(work(QStringLiteral("Neu.db"))), QStringList({QStringLiteral("Eins")}));
}

TEST_F(KvCommandsTest, AnEmptyKvFileOpensTheCatalogueBesideItUnchanged)
{
    kv::test::createCatalogue(work(QStringLiteral("Leer.db")), {QStringLiteral("Bleibt")});
    // An empty KV file adds nothing, yet the Leer.db beside it is opened as if the file had been
    // read.
    FileToLoad = writeKv(QStringLiteral("Leer.KV"), QByteArray());
    window->OpenLastFile();
    expectOpenedFromKv(work(QStringLiteral("Leer.db")));
    EXPECT_EQ(kv::test::namesIn(work(QStringLiteral("Leer.db"))), QStringList({QStringLiteral("Bleibt")}));
}

TEST_F(KvCommandsTest, AnEmptyKvFileWithoutItsCatalogueShowsTheEnginesErrorAndOpensNothing)
{
    openCatalogue(work(QStringLiteral("Vorher.db")), {QStringLiteral("Vorher")});
    FileToLoad = writeKv(QStringLiteral("Fehlt.KV"), QByteArray());
    // Without a Fehlt.db, the engine reports that name and the box is answered Ok; Vorher.db, open
    // before, is closed all the same.
    dialogs.expectBox(MessageBoxKind::ApplicationError, QStringLiteral("Fehlt.db"), MessageBoxButton::Ok);
    window->OpenLastFile();
    expectNoCatalogue();
}

struct RefusedCase {
    const char *title;
    bool throughOpenLastFile;
};

// Prints the title so gtest names each parameter by it.
std::ostream &operator<<(std::ostream &out, const RefusedCase &c)
{
    return out << c.title;
}

class OlderKvFile : public KvCommandsTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(OlderKvFile, IsRefusedWithTheNoticeAndLeavesNoCatalogue)
{
    openCatalogue(work(QStringLiteral("Vorher.db")), {QStringLiteral("Vorher")});
    kv::test::createCatalogue(work(QStringLiteral("Alt.db")), {QStringLiteral("Bleibt")});
    const QString kvFile =
        writeKv(QStringLiteral("Alt.KV"), kv::test::kvFileOf({QStringLiteral("Eins")}, -1, 12));
    // Unsaved state is set up first, to see what each path leaves of it.
    window->state().setCatalogueSaved(false);
    window->state().setChangeCount(3);
    window->StatusBar->setPanelText(1, QStringLiteral("geändert"));
    QString noticeCaption;
    // Catches the TSorry notice when it is shown, keeps its caption and closes it with
    // "&Akzeptiert".
    ModalAnswer answer(
        [&](QWidget *notice) {
            noticeCaption = notice->windowTitle();
            ModalAnswer::clickButton(QStringLiteral("&Akzeptiert"))(notice);
        },
        &TSorry::staticMetaObject);
    if (GetParam().throughOpenLastFile) {
        FileToLoad = kvFile;
        window->OpenLastFile();
    } else {
        dialogs.answerFileDialog(kvFile, 2);
        window->OpenItemClick();
    }
    EXPECT_TRUE(answer.answered());
    EXPECT_EQ(noticeCaption, QStringLiteral("Ältere Version!"));
    // The global Sorry is cleared once the notice has closed.
    EXPECT_EQ(Sorry, nullptr);
    expectNoCatalogue();
    // The paths differ: OpenLastFile leaves the catalogue marked saved, the open dialog leaves it
    // unsaved; the change count and status text stay in both.
    EXPECT_EQ(bool(window->state().CatalogueSaved()), GetParam().throughOpenLastFile);
    EXPECT_EQ(window->state().ChangeCount(), 3);
    EXPECT_EQ(window->StatusBar->panelText(1), QStringLiteral("geändert"));
    // Alt.db keeps its record, so the older file never reached it.
    EXPECT_EQ(kv::test::namesIn(work(QStringLiteral("Alt.db"))), QStringList({QStringLiteral("Bleibt")}));
}

INSTANTIATE_TEST_SUITE_P(Opening, OlderKvFile,
                         ::testing::Values(RefusedCase{"OpenLastFile", true},
                                           RefusedCase{"OpenItemClick", false}));

TEST_F(KvCommandsTest, AFileShorterThanItsHeaderReachesTheErrorBoxAndOpensNothing)
{
    // Both sizes fall short of the header: even 22 bytes end just before offset 22, where the
    // format byte sits.
    for (int size : {1, 22}) {
        SCOPED_TRACE(size);
        FileToLoad = writeKv(QStringLiteral("Kurz.KV"), QByteArray(size, '\x03'));
        dialogs.expectExactBox(MessageBoxKind::ApplicationError,
                               QStringLiteral("Lesen über Dateiende hinaus."), MessageBoxButton::Ok);
        window->OpenLastFile();
        expectNoCatalogue();
        // The failure comes before any catalogue file is made.
        EXPECT_FALSE(QFileInfo::exists(work(QStringLiteral("Kurz.db"))));
    }
}

TEST_F(KvCommandsTest, ADamagedFileLeavesTheOldCatalogueAsItWasAndNoHalfBuiltOne)
{
    const QString catalogue = work(QStringLiteral("Alt.db"));
    kv::test::createCatalogue(catalogue, {QStringLiteral("Bleibt")});
    const QByteArray before = kv::test::readFile(catalogue);
    QByteArray damaged = kv::test::kvFileOf({QStringLiteral("Eins"), QStringLiteral("Zwei")});
    // Chopping three bytes damages the last record after the first has been read.
    damaged.chop(3);
    FileToLoad = writeKv(QStringLiteral("Alt.KV"), damaged);
    dialogs.expectExactBox(MessageBoxKind::Error, LoadFailed, MessageBoxButton::Cancel);
    window->OpenLastFile();

    expectNoCatalogue();
    EXPECT_TRUE(window->state().CatalogueSaved());
    EXPECT_EQ(window->state().ChangeCount(), 0);
    EXPECT_EQ(window->StatusBar->panelText(1), QString());
    EXPECT_TRUE(window->ProgressBar1->isHidden());
    // Alt.db keeps every byte and the folder holds only the user's two files, so the catalogue
    // being built was dropped.
    EXPECT_EQ(kv::test::readFile(catalogue), before);
    const QStringList left = filesLeft();
    EXPECT_EQ(left, QStringList({QStringLiteral("Alt.db"), QStringLiteral("Alt.KV")}));
}

// Unlike the test above, with no Neu.db beforehand the new file stays on disk with the record read
// before the damage, "Eins", though no catalogue is open.
TEST_F(KvCommandsTest, ADamagedFileWithoutACatalogueOfItsNameLeavesTheRecordsReadBeforeTheDamage)
{
    QByteArray damaged = kv::test::kvFileOf({QStringLiteral("Eins"), QStringLiteral("Zwei")});
    damaged.chop(3);
    FileToLoad = writeKv(QStringLiteral("Neu.KV"), damaged);
    dialogs.expectExactBox(MessageBoxKind::Error, LoadFailed, MessageBoxButton::Cancel);
    window->OpenLastFile();

    expectNoCatalogue();
    const QString catalogue = work(QStringLiteral("Neu.db"));
    EXPECT_EQ(kv::test::namesIn(catalogue), QStringList({QStringLiteral("Eins")}));
    const QStringList left = filesLeft();
    EXPECT_EQ(left, QStringList({QStringLiteral("Neu.db"), QStringLiteral("Neu.KV")}));
}

TEST_F(KvCommandsTest, ACatalogueAnotherProgramHoldsStaysWithWhatThatProgramCommits)
{
    const QString catalogue = work(QStringLiteral("Alt.db"));
    kv::test::createCatalogue(catalogue, {QStringLiteral("Bleibt")});
    FileToLoad = writeKv(QStringLiteral("Alt.KV"), kv::test::kvFileOf({QStringLiteral("Eins")}));
    {
        // The sqlite3 shell in the middle of a write transaction on the old catalogue.
        kv::test::SqliteShell other(catalogue);
        // BEGIN IMMEDIATE takes the write lock on Alt.db and holds it while the open runs, so the
        // old catalogue cannot be replaced.
        other.run(
            QStringLiteral("BEGIN IMMEDIATE; CREATE TABLE Notiz(Text); INSERT INTO Notiz VALUES('Fremd');"));
        // The message names the catalogue that the other program holds.
        dialogs.expectExactBox(
            MessageBoxKind::Error,
            QStringLiteral("Fehler beim Laden der Datei! Ein anderes Programm verwendet den "
                           "Katalog „%1“; er bleibt, wie er ist.")
                .arg(catalogue),
            MessageBoxButton::Cancel);
        window->OpenLastFile();
        expectNoCatalogue();
        EXPECT_EQ(buildsLeft(), QStringList());
        // COMMIT prints nothing, so the other program's transaction goes through after the failed
        // open.
        EXPECT_EQ(other.finish(QStringLiteral("COMMIT;")).toStdString(), "");
    }
    kv::test::SqliteShell reader(catalogue);
    // The table the other program added survives beside the old record, so the failed open wrote
    // nothing into Alt.db.
    EXPECT_EQ(reader.run(QStringLiteral("SELECT Text FROM Notiz;")), QByteArray("Fremd\n"));
    reader.finish({});
    EXPECT_EQ(kv::test::namesIn(catalogue), QStringList({QStringLiteral("Bleibt")}));

    // Once nobody holds it, the catalogue is made from the file.
    window->OpenLastFile();
    expectOpenedFromKv(catalogue);
    EXPECT_EQ(window->KV32.recordCount(), 1);
}

// Answers every box, for runs where which box comes depends on where a file is damaged.
class AnyBox : public kv::DialogService {
public:
    // Counts every message box and answers it with Ok; file and folder dialogs come back with no
    // choice.
    AnyBox() : m_installer(*this) {}
    int shown = 0;

protected:
    MessageBoxButton box(MessageBoxKind, const QString &, const QString &) override
    {
        ++shown;
        return MessageBoxButton::Ok;
    }
    kv::FileDialogResult fileDialog(const kv::FileDialogRequest &) override { return {}; }
    std::optional<QString> folderDialog(const kv::FolderDialogRequest &) override { return std::nullopt; }

private:
    kv::test::DialogServiceInstaller m_installer;
};

// Damaged files either open whole or leave the old catalogue beside them as it was: never a catalogue
// built halfway, open or on disk.
TEST_F(KvCommandsTest, DamagedFilesNeverLeaveAHalfBuiltCatalogue)
{
    const QByteArray good = kv::test::kvFileOf(
        {QStringLiteral("Eins"), QStringLiteral("Zwei"), QStringLiteral("Drei"), QStringLiteral("Vier")});
    const QString catalogue = work(QStringLiteral("Alt.db"));
    // A fixed seed makes every run damage the same bytes in the same rounds.
    QRandomGenerator random(1214);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        // The catalogue is made again each round, so every round starts from the same bytes.
        kv::test::createCatalogue(catalogue, {QStringLiteral("Bleibt")});
        const QByteArray before = kv::test::readFile(catalogue);
        QByteArray bytes = good;
        // bounded(4) gives 0 to 3, so one to four random bytes are overwritten, possibly with
        // their own value.
        for (int flips = 1 + random.bounded(4); flips > 0; --flips)
            bytes[random.bounded(int(bytes.size()))] = char(random.bounded(256));
        // Even rounds also cut the file to between 1 byte and its full size, since bounded(size) +
        // 1 ranges from 1 to size.
        if (round % 2 == 0)
            bytes.truncate(random.bounded(int(bytes.size())) + 1);
        FileToLoad = writeKv(QStringLiteral("Alt.KV"), bytes);
        // A format byte other than 13 and 14 brings the notice for older files.
        const bool refused = bytes.size() > 22 && bytes.at(22) != 13 && bytes.at(22) != 14;
        std::optional<ModalAnswer> notice;
        if (refused)
            notice.emplace(ModalAnswer::clickButton(QStringLiteral("&Akzeptiert")),
                           &TSorry::staticMetaObject);
        // Made after the notice handler, inside the loop, so only this round's boxes are counted.
        AnyBox boxes;
        window->OpenLastFile();
        const bool errorShown = boxes.shown > 0;
        if (notice) {
            EXPECT_TRUE(notice->answered());
        }
        EXPECT_EQ(buildsLeft(), QStringList());
        // An open catalogue must come without any error box and hold at least one record;
        // otherwise Alt.db must be byte for byte as before.
        if (window->state().CatalogueOpen()) {
            EXPECT_FALSE(errorShown);
            EXPECT_TRUE(window->KV32.active());
            EXPECT_GT(window->KV32.recordCount(), 0);
        } else {
            EXPECT_EQ(kv::test::readFile(catalogue), before);
        }
        // Closes the catalogue so the next round starts with none open.
        window->SchliessenItemClick();
    }
}

TEST_F(KvCommandsTest, AKvFileThatCannotBeOpenedLeavesNoCatalogueWithoutAMessage)
{
    openCatalogue(work(QStringLiteral("Vorher.db")), {QStringLiteral("Vorher")});
    // A file that does not exist gives no box, closes the earlier catalogue and creates no file in
    // its name.
    FileToLoad = work(QStringLiteral("Gibtesnicht.KV"));
    window->OpenLastFile();
    expectNoCatalogue();
    EXPECT_EQ(window->StatusBar->panelText(1), QString());
    EXPECT_FALSE(QFileInfo::exists(work(QStringLiteral("Gibtesnicht.KV"))));
}

// A file the user may only read (a CD, a write-protected share) is read all the same; run without root
// rights so that the permission counts.
TEST_F(KvCommandsTest, AReadOnlyKvFileIsRead)
{
    kv::test::TempDir shared(kv::test::folderOthersCanReach());
    ASSERT_TRUE(shared.isValid());
    // The folder gets 0755 and the file 0444, so the child can still reach and read them after it
    // leaves root.
    const QString folder = shared.path();
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    const QString path = folder + QStringLiteral("/Nur.KV");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kv::test::kvFileOf({QStringLiteral("Eins")}));
    }
    ::chmod(QFile::encodeName(path).constData(), 0444);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Exit 3 means root could not be left, 1 that the file did not open, 2 that the bytes read
        // differ.
        if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(3);
        kv::KvFile file;
        if (!file.open(path))
            _exit(1);
        _exit(file.readAll() == kv::test::kvFileOf({QStringLiteral("Eins")}) ? 0 : 2);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// --- importing ------------------------------------------------------------------------------------

TEST_F(KvCommandsTest, ImportOverwritesRecordsOfTheSameNameFieldByFieldAndKeepsTheirPictures)
{
    // Doom gets a picture and the label ALT before the import, and the catalogue is then marked
    // saved.
    openCatalogue(work(QStringLiteral("Katalog.db")), {QStringLiteral("Doom")});
    window->KV32.first();
    window->KV32.edit();
    window->KV32.fieldByName(QStringLiteral("Grafik")).setAsBytes(QByteArray("Bild"));
    window->KV32.fieldByName(QStringLiteral("Label")).setAsString(QStringLiteral("ALT"));
    window->KV32.post();
    window->state().setCatalogueSaved(true);
    const QString kvFile = writeKv(QStringLiteral("Neu.KV"),
                                   kv::test::kvFileOf({QStringLiteral("Quake"), QStringLiteral("Doom")}));
    dialogs.answerFileDialog(kvFile);
    ASSERT_TRUE(window->ImportItem->isVisible());
    // Triggering the menu action runs the import as a user would.
    window->ImportItem->trigger();

    const auto &shown = dialogs.fileDialogs().value(0).request;
    EXPECT_EQ(shown.title, QStringLiteral("KV-Dateien importieren"));
    // The filter is the description and the pattern joined by '|'.
    EXPECT_EQ(shown.filter, QStringLiteral("Kelvarimondex Dateien (*.KV)|*.KV"));
    EXPECT_EQ(shown.fileName, QStringLiteral("*.KV"));
    EXPECT_TRUE(window->state().CatalogueOpen());
    // An import marks the catalogue unsaved and shows "geändert".
    EXPECT_FALSE(window->state().CatalogueSaved());
    EXPECT_FALSE(window->state().CatalogueBusy());
    EXPECT_EQ(window->StatusBar->panelText(1), QStringLiteral("geändert"));
    EXPECT_TRUE(window->Warning->isHidden());
    EXPECT_TRUE(window->ProgressBar1->isHidden());
    EXPECT_FALSE(KVFile.isOpen());
    EXPECT_EQ(window->windowTitle(), Caption + QStringLiteral("  [Katalog.db]"));
    ASSERT_TRUE(window->KV32.locate(QStringLiteral("Name"), {QStringLiteral("Doom")}));
    // Doom's picture stays, while its label and medium come from the KV file: an empty label and
    // DISKETTE.
    EXPECT_EQ(window->KV32.fieldByName(QStringLiteral("Grafik")).asBytes(), QByteArray("Bild"));
    EXPECT_EQ(window->KV32.fieldByName(QStringLiteral("Label")).asString(), QString());
    EXPECT_EQ(window->KV32.fieldByName(QStringLiteral("Datentraeger")).asString(),
              QStringLiteral("DISKETTE"));
    // Quake is added and Doom is not duplicated.
    EXPECT_EQ(kv::test::namesIn(work(QStringLiteral("Katalog.db"))),
              QStringList({QStringLiteral("Doom"), QStringLiteral("Quake")}));
}

TEST_F(KvCommandsTest, AnUnsavedCatalogueIsOfferedForSavingBeforeTheImport)
{
    openCatalogue(work(QStringLiteral("Katalog.db")), {QStringLiteral("Doom")});
    window->state().setCatalogueSaved(false);
    const QString kvFile = writeKv(QStringLiteral("Neu.KV"), kv::test::kvFileOf({QStringLiteral("Quake")}));
    dialogs.answerFileDialog(kvFile);
    // The save offer is answered No; the import still goes on, so Quake joins Doom.
    ModalAnswer answer(ModalAnswer::clickButton(QStringLiteral("&Nein")));
    window->Import();
    EXPECT_TRUE(answer.answered());
    EXPECT_EQ(window->KV32.recordCount(), 2);
}

struct ImportEndCase {
    const char *title;
    const char *fileName;
    QByteArray contents;
    bool sameAsOpenDialog;
    MessageBoxKind box;
    const char *text; // nullptr: no box
};

std::ostream &operator<<(std::ostream &out, const ImportEndCase &c)
{
    return out << c.title;
}

class ImportEnds : public KvCommandsTest, public ::testing::WithParamInterface<ImportEndCase> {};

// Each ends the import without touching the open catalogue.
TEST_P(ImportEnds, WithoutChangingTheCatalogue)
{
    const ImportEndCase &c = GetParam();
    openCatalogue(work(QStringLiteral("Katalog.db")), {QStringLiteral("Doom")});
    const QString path = writeKv(QLatin1String(c.fileName), c.contents);
    // Making the target the last opened file brings the refusal to import an open file.
    if (c.sameAsOpenDialog)
        window->OpenDialogFileName = path;
    dialogs.answerFileDialog(path);
    if (c.text != nullptr)
        dialogs.expectExactBox(c.box, QString::fromUtf8(c.text), MessageBoxButton::Ok);
    window->Import();
    EXPECT_TRUE(window->state().CatalogueOpen());
    EXPECT_TRUE(window->state().CatalogueSaved());
    EXPECT_FALSE(window->state().CatalogueBusy());
    EXPECT_FALSE(KVFile.isOpen());
    EXPECT_EQ(kv::test::namesIn(work(QStringLiteral("Katalog.db"))), QStringList({QStringLiteral("Doom")}));
}

// Neu.Kv and Neu.txt end without any box, while the empty Leer.kv gets its notice despite a
// lower-case extension.
INSTANTIATE_TEST_SUITE_P(
    Import, ImportEnds,
    ::testing::Values(
        ImportEndCase{"MixedCaseExtension", "Neu.Kv", kv::test::kvFileOf({QStringLiteral("Quake")}), false,
                      MessageBoxKind::Notice, nullptr},
        ImportEndCase{"OtherExtension", "Neu.txt", kv::test::kvFileOf({QStringLiteral("Quake")}), false,
                      MessageBoxKind::Notice, nullptr},
        ImportEndCase{"TheFileLastOpened", "Neu.KV", kv::test::kvFileOf({QStringLiteral("Quake")}), true,
                      MessageBoxKind::Notice,
                      "Achtung: Sie versuchen eine bereits geöffnete Datei zu importieren! Das ist nicht "
                      "möglich, der Vorgang wird abgebrochen!"},
        ImportEndCase{"EmptyFile", "Leer.kv", QByteArray(), false, MessageBoxKind::Notice,
                      "Die von Ihnen gewählte Datei ist leer! Ein Import hat daher keinen Sinn!"},
        ImportEndCase{"ShorterThanItsHeader", "Kurz.KV", QByteArray(10, '\x01'), false,
                      MessageBoxKind::ApplicationError, "Lesen über Dateiende hinaus."}));

// The last opened path differs from the chosen one only in case; that does not count as the same
// file, so the import runs and Quake is added.
TEST_F(KvCommandsTest, TheLastOpenedPathInAnotherCaseIsImported)
{
    openCatalogue(work(QStringLiteral("Katalog.db")), {QStringLiteral("Doom")});
    const QString path = writeKv(QStringLiteral("Neu.KV"), kv::test::kvFileOf({QStringLiteral("Quake")}));
    window->OpenDialogFileName = work(QStringLiteral("NEU.KV"));
    dialogs.answerFileDialog(path);
    window->Import();
    EXPECT_EQ(window->KV32.recordCount(), 2);
}

TEST_F(KvCommandsTest, ImportingAnOlderFileShowsTheNoticeAndChangesNothing)
{
    openCatalogue(work(QStringLiteral("Katalog.db")), {QStringLiteral("Doom")});
    // Format 12 again brings the TSorry notice; the catalogue stays saved with its one record.
    dialogs.answerFileDialog(
        writeKv(QStringLiteral("Alt.KV"), kv::test::kvFileOf({QStringLiteral("Quake")}, -1, 12)));
    ModalAnswer answer(ModalAnswer::clickButton(QStringLiteral("&Akzeptiert")), &TSorry::staticMetaObject);
    window->Import();
    EXPECT_TRUE(answer.answered());
    EXPECT_TRUE(window->state().CatalogueOpen());
    EXPECT_TRUE(window->state().CatalogueSaved());
    EXPECT_EQ(window->KV32.recordCount(), 1);
}

TEST_F(KvCommandsTest, ADamagedImportKeepsTheRecordsBeforeTheFailureAndTheSavedState)
{
    openCatalogue(work(QStringLiteral("Katalog.db")), {QStringLiteral("Doom")});
    window->StatusBar->setPanelText(1, QStringLiteral("gesichert"));
    QByteArray damaged = kv::test::kvFileOf({QStringLiteral("Quake"), QStringLiteral("Zork")});
    // Chopping two bytes damages Zork after Quake was read; Quake stays, while the saved flag and
    // the status text "gesichert" are kept.
    damaged.chop(2);
    dialogs.answerFileDialog(writeKv(QStringLiteral("Kaputt.KV"), damaged));
    dialogs.expectExactBox(MessageBoxKind::Error, LoadFailed, MessageBoxButton::Cancel);
    window->Import();
    EXPECT_TRUE(window->state().CatalogueOpen());
    EXPECT_TRUE(window->state().CatalogueSaved());
    EXPECT_FALSE(window->state().CatalogueBusy());
    EXPECT_EQ(window->StatusBar->panelText(1), QStringLiteral("gesichert"));
    EXPECT_TRUE(window->ProgressBar1->isHidden());
    EXPECT_TRUE(window->Warning->isHidden());
    // KV32 is back in browse state, not left editing or inserting.
    EXPECT_EQ(window->KV32.state(), kv::DataSetState::Browse);
    EXPECT_EQ(kv::test::namesIn(work(QStringLiteral("Katalog.db"))),
              QStringList({QStringLiteral("Doom"), QStringLiteral("Quake")}));
}

TEST_F(KvCommandsTest, AnImportFileThatCannotBeOpenedReachesTheErrorBox)
{
    openCatalogue(work(QStringLiteral("Katalog.db")), {QStringLiteral("Doom")});
    dialogs.answerFileDialog(work(QStringLiteral("Fehlt.KV")));
    // The missing file reaches the engine's error box, answered Ok; the catalogue stays open and
    // no Fehlt.KV appears.
    dialogs.expectBox(MessageBoxKind::ApplicationError, QStringLiteral("Fehlt.KV"), MessageBoxButton::Ok);
    window->Import();
    EXPECT_TRUE(window->state().CatalogueOpen());
    EXPECT_FALSE(QFileInfo::exists(work(QStringLiteral("Fehlt.KV"))));
}

TEST_F(KvCommandsTest, NoImportOrExportWithoutACatalogueOrWhileTheTreeIsBuilt)
{
    // Without a catalogue both commands do nothing; the same holds while the tree build runs,
    // ExportToKV included, so no file dialog opens and no file is written.
    window->Import();
    window->ExpKVItemClick();
    openCatalogue(work(QStringLiteral("Katalog.db")), {QStringLiteral("Doom")});
    window->state().setTreeBuildRunning(true);
    window->Import();
    window->ExpKVItemClick();
    window->ExportToKV(work(QStringLiteral("X.KV")));
    EXPECT_TRUE(dialogs.fileDialogs().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(work(QStringLiteral("X.KV"))));
}

// --- exporting ------------------------------------------------------------------------------------

// What the export writes for a catalogue holding only these names: an empty medium number is 0.
QByteArray exportedNames(const QStringList &names)
{
    // Every "    1" in kvFileOf's bytes becomes "    0", matching what an export writes for an
    // empty medium number.
    return kv::test::kvFileOf(names).replace("    1", "    0");
}

struct ExportNameCase {
    const char *answer;
    const char *written;
};

std::ostream &operator<<(std::ostream &out, const ExportNameCase &c)
{
    return out << c.answer;
}

class ExportNames : public KvCommandsTest, public ::testing::WithParamInterface<ExportNameCase> {};

TEST_P(ExportNames, GetTheExtensionUnlessTheyHaveIt)
{
    // Names go in as Zork, Doom and are expected to come out as Doom, Zork.
    openCatalogue(work(QStringLiteral("Alt.db")), {QStringLiteral("Zork"), QStringLiteral("Doom")});
    dialogs.answerFileDialog(work(QLatin1String(GetParam().answer)));
    window->ExpKVItem->trigger();
    const auto &shown = dialogs.fileDialogs().value(0).request;
    EXPECT_EQ(shown.title, QStringLiteral("Daten in das KV-Format exportieren"));
    // The dialog offers the catalogue's base name, Alt, without an extension.
    EXPECT_EQ(shown.fileName, QStringLiteral("Alt"));
    const QByteArray written = kv::test::readFile(work(QLatin1String(GetParam().written)));
    // Bytes before offset 9 differ between an export and kvFileOf, so they are not compared.
    EXPECT_EQ(written.mid(9), exportedNames({QStringLiteral("Doom"), QStringLiteral("Zork")}).mid(9));
    // Exactly one file matches *KV* or *kv*, so no second file with another extension was written.
    EXPECT_EQ(
        QDir(env.workDir()).entryList({QStringLiteral("*KV*"), QStringLiteral("*kv*")}, QDir::Files).size(),
        1);
    EXPECT_FALSE(window->state().CatalogueBusy());
    EXPECT_TRUE(window->Warning->isHidden());
    EXPECT_TRUE(window->ProgressBar1->isHidden());
    // The export leaves KV32 without an index set.
    EXPECT_EQ(window->KV32.indexName(), QString());
}

INSTANTIATE_TEST_SUITE_P(Export, ExportNames,
                         ::testing::Values(ExportNameCase{"Liste", "Liste.KV"},
                                           ExportNameCase{"Liste.kv", "Liste.kv"},
                                           ExportNameCase{"Liste.txt", "Liste.txt.KV"}));

// As every export: a target that is a symbolic link is written through, the link stays.
TEST_F(KvCommandsTest, ATargetThatIsALinkIsWrittenThroughAndStays)
{
    openCatalogue(work(QStringLiteral("Alt.db")), {QStringLiteral("Doom")});
    QDir().mkpath(work(QStringLiteral("echt")));
    const QString real = writeKv(QStringLiteral("echt/Liste.KV"), QByteArray("alt"));
    const QString newReal = work(QStringLiteral("echt/Neu.KV"));
    // Each link is relative to the work folder; the second points at echt/Neu.KV, which does not
    // exist yet, so the export must create it through the link.
    for (const auto &[link, leadsTo] :
         {std::pair{work(QStringLiteral("Liste.KV")), real}, {work(QStringLiteral("Neu.KV")), newReal}}) {
        SCOPED_TRACE(link.toStdString());
        ASSERT_TRUE(QFile::link(QStringLiteral("echt/") + QFileInfo(leadsTo).fileName(), link));
        window->ExportToKV(link);
        // The link is still a link to the same target.
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), leadsTo);
        EXPECT_EQ(kv::test::readFile(leadsTo).mid(9), exportedNames({QStringLiteral("Doom")}).mid(9));
    }
}

TEST_F(KvCommandsTest, AnExistingFileIsReplacedOnlyAfterYes)
{
    openCatalogue(work(QStringLiteral("Alt.db")), {QStringLiteral("Doom")});
    const QString target = writeKv(QStringLiteral("Liste.KV"), QByteArray("alt"));
    dialogs.answerFileDialog(target);
    // No leaves the old contents; Yes, on the second try, replaces them with the export.
    dialogs.expectExactBox(MessageBoxKind::WarningYesNo, Overwrite, MessageBoxButton::No);
    window->ExpKVItemClick();
    EXPECT_EQ(kv::test::readFile(target), QByteArray("alt"));
    dialogs.answerFileDialog(target);
    dialogs.expectExactBox(MessageBoxKind::WarningYesNo, Overwrite, MessageBoxButton::Yes);
    window->ExpKVItemClick();
    EXPECT_EQ(kv::test::readFile(target).mid(9), exportedNames({QStringLiteral("Doom")}).mid(9));
}

TEST_F(KvCommandsTest, AFailedExportSaysSoAndLeavesNoFile)
{
    openCatalogue(work(QStringLiteral("Alt.db")), {QStringLiteral("Doom")});
    // The folder "fehlt" does not exist, so the file cannot be written.
    const QString target = work(QStringLiteral("fehlt/Liste.KV"));
    dialogs.answerFileDialog(target);
    dialogs.expectExactBox(MessageBoxKind::Error, QStringLiteral("Fehler beim Exportieren der Datei!"),
                           MessageBoxButton::Cancel);
    window->ExpKVItemClick();
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_FALSE(window->state().CatalogueBusy());
    EXPECT_TRUE(window->state().CatalogueOpen());
    EXPECT_TRUE(window->Warning->isHidden());
    EXPECT_TRUE(window->ProgressBar1->isHidden());
}

// A KV file opened as a catalogue and exported again gives its own bytes back (apart from the date).
TEST_F(KvCommandsTest, OpenAndExportGiveTheSameBytesBack)
{
    // A fixture file with every field filled is opened and then exported again.
    const QByteArray original =
        kv::test::readFile(kv::test::kvFixtureDir() + QStringLiteral("read/f14-every-field/input.kv"));
    FileToLoad = writeKv(QStringLiteral("Alt.KV"), original);
    window->OpenLastFile();
    ASSERT_TRUE(window->state().CatalogueOpen());
    window->ExportToKV(work(QStringLiteral("Neu.KV")));
    const QByteArray exported = kv::test::readFile(work(QStringLiteral("Neu.KV")));
    // Same length; bytes 0 to 2 and from 9 on must match, leaving out bytes 3 to 8, which hold the
    // date.
    ASSERT_EQ(exported.size(), original.size());
    EXPECT_EQ(exported.left(3), original.left(3));
    EXPECT_EQ(exported.mid(9), original.mid(9));
}

} // namespace
