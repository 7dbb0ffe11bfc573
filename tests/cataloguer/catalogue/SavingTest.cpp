/*
 * Checks the main window's save, save as, backup and autosave commands on a catalogue that Saving
 * opens with Alpha, Beta and Gamma. Each test sets the global settings (Backup, AutoSave,
 * ASAender, AutoSaveValue, CreateLogFile) and usually leaves a pending record through
 * appendPending. It then runs a command through a menu action, a tool button or a handler method.
 * Afterwards it checks the table state, the saved flag and the status word, the files on disk, and
 * the message boxes and file dialogs scripted in dialogs. Parameterised suites repeat one check
 * over a table of cases, and each case prints its title as the test name.
 */
#include "tests/cataloguer/support/SavingFixture.h"

#include "cataloguer/settings/Settings.h"
#include "controls/AnimatedImage.h"
#include "controls/SpeedItem.h"
#include "engine/Table.h"
#include "tests/support/NamedControls.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace kv::test {
namespace {

// What SetUp posts; a catalogue still equal to this has taken nothing from a save.
const QStringList Records = {QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")};
// Records plus the pending Delta, as namesIn lists them once a save has written it.
const QStringList WithPending = {QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Delta"),
                                 QStringLiteral("Gamma")};

class Saving : public SavingFixture {
protected:
    void SetUp() override
    {
        SavingFixture::SetUp();
        createWindow();
        // The catalogue lies in a Kataloge subfolder of the work folder, so its folder is not the
        // program folder that holds Backup/.
        catalogue = env.workDir() + QStringLiteral("Kataloge/Programme.db");
        openCatalogue(catalogue, Records);
    }
    QString backupFolder() const { return env.programDir() + QStringLiteral("Backup/"); }
    // Reads the current record of the window's table, whether pending or posted.
    QString currentName() const { return window->KV32.fieldByName(QStringLiteral("Name")).asString(); }

    QString catalogue;
};

// --- the save command -----------------------------------------------------------------------------

struct SaveWay {
    const char *title;
    // Runs the command on the window; title names the instantiated test.
    std::function<void(TKelvarimondex32Main &)> run;
};

std::ostream &operator<<(std::ostream &out, const SaveWay &way)
{
    return out << way.title;
}

class SaveCommand : public Saving, public ::testing::WithParamInterface<SaveWay> {};

// Without backups a save only posts: nothing is copied and the table stays on the edited record.
TEST_P(SaveCommand, PostsThePendingRecordAndSaysSaved)
{
    // The cursor starts on the last record, so staying on Delta afterwards shows the table was not
    // closed and reopened.
    window->KV32.last();
    appendPending(QStringLiteral("Delta"));
    GetParam().run(*window);
    EXPECT_TRUE(window->state().CatalogueSaved());
    EXPECT_EQ(stateWord(), QStringLiteral("gesichert"));
    EXPECT_EQ(window->KV32.state(), DataSetState::Browse);
    // Without backups the table is not reopened, unlike the backup test, where the current record
    // becomes Alpha.
    EXPECT_EQ(currentName(), QStringLiteral("Delta"));
    EXPECT_EQ(namesIn(catalogue), WithPending);
    // Not even the Backup folder is created.
    EXPECT_FALSE(QFileInfo::exists(backupFolder()));
}

// The same save reached three ways: the menu action, the tool button and the exit prompt's save
// handler.
const SaveWay SaveWays[] = {
    {"Menu", [](TKelvarimondex32Main &main) { triggerNamed(&main, QStringLiteral("SaveItem")); }},
    {"ToolButton", [](TKelvarimondex32Main &main) { triggerNamed(&main, QStringLiteral("SpeichernBtn")); }},
    {"ExitPromptCommand", [](TKelvarimondex32Main &main) { main.ExitItemClick2(); }},
};

INSTANTIATE_TEST_SUITE_P(Ways, SaveCommand, ::testing::ValuesIn(SaveWays),
                         [](const auto &info) { return std::string(info.param.title); });

// No save writes a record without a name: a new one is dropped, an edited one keeps its stored values.
enum class SaveKind { Save, ExitPrompt, SaveAs, Autosave };

// inserted chooses a new record with no name, or the first posted record with its name cleared;
// save chooses the command.
struct NamelessCase {
    const char *title;
    bool inserted;
    SaveKind save;
};

std::ostream &operator<<(std::ostream &out, const NamelessCase &c)
{
    return out << c.title;
}

class NamelessRecord : public Saving, public ::testing::WithParamInterface<NamelessCase> {};

TEST_P(NamelessRecord, IsNeverStoredBySaving)
{
    const NamelessCase &c = GetParam();
    if (c.inserted) {
        // A pending record with a null name.
        appendPending(QString());
    } else {
        // Alpha is edited and its name cleared, then the catalogue is marked unsaved as an edit
        // would mark it.
        window->KV32.first();
        window->KV32.edit();
        window->KV32.fieldByName(QStringLiteral("Name")).clear();
        window->state().setCatalogueSaved(false);
    }
    // 9 is a marker: the file is later searched for it to show that neither the new record nor the
    // edit reached it.
    window->KV32.fieldByName(QStringLiteral("DatentraegerNr")).setAsInteger(9);
    switch (c.save) {
    case SaveKind::Save:
        window->SaveItemClick();
        break;
    case SaveKind::ExitPrompt:
        window->ExitItemClick2();
        break;
    case SaveKind::SaveAs:
        // The file dialog is answered with a copy in the work folder.
        dialogs.answerFileDialog(env.workDir() + QStringLiteral("Kopie.db"));
        window->SaveAsItemClick();
        break;
    case SaveKind::Autosave:
        // Autosave is switched on before running it, as the timer would.
        AutoSave = true;
        window->AutoSaving();
        break;
    }
    EXPECT_EQ(window->KV32.state(), DataSetState::Browse);
    EXPECT_TRUE(window->state().CatalogueSaved());
    // Still the original three names: a new nameless record is gone, and Alpha keeps its stored
    // name.
    EXPECT_EQ(namesIn(catalogue), Records);
    // The window's table is closed and a separate Table reads the file, so nothing buffered in the
    // window is seen.
    window->KV32.close();
    Table check;
    check.setTableName(catalogue);
    check.open();
    EXPECT_FALSE(check.locate(QStringLiteral("DatentraegerNr"), {9}));
}

const NamelessCase NamelessCases[] = {
    {"NewRecordSave", true, SaveKind::Save},
    {"EditedRecordSave", false, SaveKind::Save},
    {"NewRecordExitPrompt", true, SaveKind::ExitPrompt},
    {"NewRecordSaveAs", true, SaveKind::SaveAs},
    {"NewRecordAutosave", true, SaveKind::Autosave},
    {"EditedRecordAutosave", false, SaveKind::Autosave},
};

INSTANTIATE_TEST_SUITE_P(Saves, NamelessRecord, ::testing::ValuesIn(NamelessCases),
                         [](const auto &info) { return std::string(info.param.title); });

TEST_F(Saving, NothingIsSavedWithoutACatalogueOrWhileTheTreeIsBuilt)
{
    appendPending(QStringLiteral("Delta"));
    // Two blocked states: no catalogue at all, or a catalogue open while the tree build runs.
    const struct {
        bool open;
        bool treeBuild;
    } states[] = {{false, false}, {true, true}};
    for (const auto &state : states) {
        window->state().setCatalogueOpen(state.open);
        window->state().setTreeBuildRunning(state.treeBuild);
        window->SaveItemClick();
        window->SaveAsItemClick(); // no dialog is scripted: none may come
        // The pending Delta is still being inserted after both commands.
        EXPECT_EQ(window->KV32.state(), DataSetState::Insert);
        EXPECT_FALSE(window->state().CatalogueSaved());
    }
    EXPECT_EQ(namesIn(catalogue), Records);
}

// A record that cannot be written (its name is taken) is not dropped and the catalogue not called saved.
TEST_F(Saving, AFailedPostIsReportedAndTheRecordStaysPending)
{
    // Backups are on, so the missing Backup folder afterwards shows the failed post stopped the
    // save before any copy.
    Backup = true;
    // Beta is already posted, so this record's name is taken and its post fails.
    appendPending(QStringLiteral("Beta"));
    // One application error box is expected and answered Ok.
    dialogs.expectBox(MessageBoxKind::ApplicationError, QString(), MessageBoxButton::Ok);
    window->SaveItemClick();
    ASSERT_EQ(dialogs.boxes().size(), 1);
    EXPECT_FALSE(dialogs.boxes().front().text.isEmpty());
    EXPECT_EQ(window->KV32.state(), DataSetState::Insert);
    EXPECT_EQ(currentName(), QStringLiteral("Beta"));
    EXPECT_FALSE(window->state().CatalogueSaved());
    EXPECT_NE(stateWord(), QStringLiteral("gesichert"));
    // No copy was made, because the post failed before the backup step.
    EXPECT_FALSE(QFileInfo::exists(backupFolder()));

    // Once the name is made unique the next save writes it.
    window->KV32.fieldByName(QStringLiteral("Name")).setAsString(QStringLiteral("Delta"));
    // The same pending record, now named Delta, goes through on the second save.
    window->SaveItemClick();
    EXPECT_TRUE(window->state().CatalogueSaved());
    EXPECT_EQ(namesIn(catalogue), WithPending);
}

// --- backup copies --------------------------------------------------------------------------------

TEST_F(Saving, BackupCopiesTheCatalogueFromItsOwnFolderAndReopensOnTheFirstRecord)
{
    Backup = true;
    window->KV32.last();
    appendPending(QStringLiteral("Delta"));
    // Collects every value the progress bar takes while copying.
    QList<int> positions;
    QObject::connect(window->ProgressBar1, &QProgressBar::valueChanged,
                     [&](int value) { positions.append(value); });

    window->SaveItemClick();

    const QString copy = backupFolder() + QStringLiteral("Programme.db");
    // Exactly one file in Backup: the copy, under the catalogue's name.
    EXPECT_EQ(QDir(backupFolder()).entryList(QDir::Files), QStringList({QStringLiteral("Programme.db")}));
    // The copy keeps the catalogue's modification time.
    EXPECT_EQ(QFileInfo(copy).lastModified(), QFileInfo(catalogue).lastModified());
    EXPECT_EQ(namesIn(copy), WithPending);
    // The bar ran up to the file's size and went back to 0; it is hidden again.
    EXPECT_EQ(window->ProgressBar1->maximum(), QFileInfo(catalogue).size());
    ASSERT_GE(positions.size(), 2);
    // The next-to-last value is the full size and the last is 0, so the bar reached the end and
    // was reset.
    EXPECT_EQ(positions.at(positions.size() - 2), QFileInfo(catalogue).size());
    EXPECT_EQ(positions.last(), 0);
    EXPECT_TRUE(window->ProgressBar1->isHidden());
    // Closed and opened again: the current record is the first one.
    ASSERT_TRUE(window->KV32.active());
    EXPECT_EQ(currentName(), QStringLiteral("Alpha"));
    EXPECT_TRUE(window->state().CatalogueSaved());
    EXPECT_EQ(stateWord(), QStringLiteral("gesichert"));
}

TEST_F(Saving, EachBackupReplacesThePreviousCopyOfTheSameName)
{
    Backup = true;
    // The first save, with nothing pending, creates the first copy.
    window->SaveItemClick();
    // Delta is posted directly, so only the second save's copy holds it.
    postRecords(window->KV32, {QStringLiteral("Delta")});
    window->SaveItemClick();
    // One file after two saves: the second copy replaced the first.
    EXPECT_EQ(QDir(backupFolder()).entryList(QDir::Files), QStringList({QStringLiteral("Programme.db")}));
    EXPECT_EQ(namesIn(backupFolder() + QStringLiteral("Programme.db")), WithPending);
}

// autosave chooses the command; kind and text give the box the test expects for it.
struct BackupFailure {
    const char *title;
    bool autosave;
    MessageBoxKind kind;
    const char *text;
};

std::ostream &operator<<(std::ostream &out, const BackupFailure &failure)
{
    return out << failure.title;
}

class FailingBackup : public Saving, public ::testing::WithParamInterface<BackupFailure> {};

// A file in the place of the backup folder: the save says so, and the catalogue is open, posted and
// whole afterwards.
TEST_P(FailingBackup, IsReportedAndLeavesTheCatalogueOpen)
{
    // Logging is on, so the log line written only by the autosave failure can be checked.
    CreateLogFile = true;
    Backup = true;
    AutoSave = true;
    // An empty file named Backup takes the place of the backup folder.
    QFile blocker(env.programDir() + QStringLiteral("Backup"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    appendPending(QStringLiteral("Delta"));
    // The autosave error box is answered Cancel, and the save's box Ok.
    dialogs.expectBox(GetParam().kind, QString::fromUtf8(GetParam().text),
                      GetParam().autosave ? MessageBoxButton::Cancel : MessageBoxButton::Ok);
    if (GetParam().autosave)
        window->AutoSaving();
    else
        window->SaveItemClick();
    EXPECT_TRUE(window->KV32.active());
    EXPECT_TRUE(window->ProgressBar1->isHidden());
    // The Warning control is hidden again after the failure.
    EXPECT_TRUE(window->Warning->isHidden());
    // The pending Delta was still posted, even though the copy failed.
    EXPECT_EQ(namesIn(catalogue), WithPending);
    const QByteArray log = readFile(env.programDir() + QStringLiteral("kv32.log"));
    // The log line appears only for the autosave case.
    EXPECT_EQ(log.contains("Fehler bei der automatischen Sicherung: AutoSaving"), GetParam().autosave);
}

// The Save case gives only the start "Der Ordner " as its text; the Autosave case gives the whole
// autosave error text.
const BackupFailure BackupFailures[] = {
    {"Save", false, MessageBoxKind::ApplicationError, "Der Ordner "},
    {"Autosave", true, MessageBoxKind::Error, "Fehler bei der automatischen Sicherung!"},
};

INSTANTIATE_TEST_SUITE_P(Commands, FailingBackup, ::testing::ValuesIn(BackupFailures),
                         [](const auto &info) { return std::string(info.param.title); });

// A copy that cannot be written (the backup's name taken by a folder, a save as into a missing folder)
// names the target the user knows, in German; no temporary file of the copy is left or named.
struct CopyFailure {
    const char *title;
    bool saveAs;
    // Joined to the program folder to give the path the box must name.
    const char *target; // below the program folder
    // The German reason the box must show before the path.
    const char *reason;
};

std::ostream &operator<<(std::ostream &out, const CopyFailure &failure)
{
    return out << failure.title;
}

class FailingCopy : public Saving, public ::testing::WithParamInterface<CopyFailure> {};

TEST_P(FailingCopy, NamesItsTarget)
{
    const CopyFailure &c = GetParam();
    const QString target = env.programDir() + QString::fromUtf8(c.target);
    Backup = true;
    // A folder named Programme.db inside Backup blocks the backup copy's file name; it also
    // creates the Backup folder the listing reads afterwards.
    ASSERT_TRUE(QDir().mkpath(backupFolder() + QStringLiteral("Programme.db")));
    // The whole text is fixed: the reason, then the target path, filled into the %1 and %2 slots.
    dialogs.expectExactBox(MessageBoxKind::ApplicationError,
                           QStringLiteral("Die Datei kann nicht angelegt werden. %1 Datei: %2")
                               .arg(QString::fromUtf8(c.reason), target),
                           MessageBoxButton::Ok);
    if (c.saveAs) {
        dialogs.answerFileDialog(target);
        window->SaveAsItemClick();
    } else {
        window->SaveItemClick();
    }
    EXPECT_TRUE(window->KV32.active());
    // Nothing was pending, so the catalogue still holds just the three original records.
    EXPECT_EQ(namesIn(catalogue), Records);
    // Hidden entries are listed too, so a leftover temporary file of the copy would show up next
    // to the blocking folder.
    EXPECT_EQ(QDir(backupFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({QStringLiteral("Programme.db")}));
}

// Backup: the target is the blocking folder itself. SaveAs: the "fehlt" folder does not exist.
const CopyFailure CopyFailures[] = {
    {"Backup", false, "Backup/Programme.db", "Unter diesem Namen gibt es einen Ordner."},
    {"SaveAs", true, "fehlt/Kopie.db", "Der Ordner existiert nicht."},
};

INSTANTIATE_TEST_SUITE_P(Copies, FailingCopy, ::testing::ValuesIn(CopyFailures),
                         [](const auto &info) { return std::string(info.param.title); });

// --- save as --------------------------------------------------------------------------------------

TEST_F(Saving, SaveAsWritesACompleteCopyAndKeepsTheOpenCatalogue)
{
    Backup = true;
    // FileToLoad points at the open catalogue, to show that save as leaves it pointing there.
    FileToLoad = catalogue;
    const QString caption = window->windowTitle();
    appendPending(QStringLiteral("Delta"));
    const QString target = env.workDir() + QStringLiteral("Anderswo/Kopie.db");
    // The target folder is made first, so afterwards it can be checked to hold nothing but
    // Kopie.db.
    QDir().mkpath(QFileInfo(target).absolutePath());
    dialogs.answerFileDialog(target);

    window->SaveAsItemClick();

    ASSERT_EQ(dialogs.fileDialogs().size(), 1);
    const FileDialogRequest &request = dialogs.fileDialogs().front().request;
    // One file dialog in save mode, with the DB filter and default extension.
    EXPECT_EQ(request.mode, FileDialogMode::Save);
    EXPECT_EQ(request.filter, QStringLiteral("Kelvarimondex DB-Dateien (*.DB)|*.DB"));
    EXPECT_EQ(request.defaultExtension, QStringLiteral("*.DB"));

    // The copy is a catalogue of its own, with the primary index and every record.
    Table copy;
    copy.setTableName(target);
    copy.open();
    EXPECT_TRUE(copy.hasPrimaryIndex());
    copy.close();
    EXPECT_EQ(namesIn(target), WithPending);
    // Only Kopie.db is in the target folder; no temporary file is left next to it.
    EXPECT_EQ(QDir(QFileInfo(target).absolutePath()).entryList(QDir::Files),
              QStringList({QStringLiteral("Kopie.db")}));

    // The open catalogue is still the old one, and it is the one backed up.
    EXPECT_EQ(window->KV32.filePath(), catalogue);
    EXPECT_TRUE(window->KV32.active());
    EXPECT_EQ(window->windowTitle(), caption);
    EXPECT_EQ(FileToLoad, catalogue);
    EXPECT_TRUE(window->state().CatalogueSaved());
    EXPECT_EQ(stateWord(), QStringLiteral("gesichert"));
    EXPECT_EQ(QDir(backupFolder()).entryList(QDir::Files), QStringList({QStringLiteral("Programme.db")}));
    EXPECT_TRUE(window->ProgressBar1->isHidden());
}

struct OverwriteCase {
    const char *title;
    // The answer to the overwrite question; replaced says whether the old file must be gone
    // afterwards.
    MessageBoxButton answer;
    bool replaced;
};

std::ostream &operator<<(std::ostream &out, const OverwriteCase &overwrite)
{
    return out << overwrite.title;
}

class SaveAsOverwrite : public Saving, public ::testing::WithParamInterface<OverwriteCase> {};

TEST_P(SaveAsOverwrite, AsksBeforeReplacingAFile)
{
    const QString target = env.workDir() + QStringLiteral("Alt.db");
    // An existing catalogue holding only Zeta stands at the target.
    createCatalogue(target, {QStringLiteral("Zeta")});
    dialogs.answerFileDialog(target);
    dialogs.expectExactBox(MessageBoxKind::WarningYesNo,
                           QStringLiteral("Die Datei existiert bereits! Soll sie überschrieben werden?"),
                           GetParam().answer);
    window->SaveAsItemClick();
    // With Yes the copy holds the three records (nothing was pending); with No, Alt.db keeps Zeta.
    EXPECT_EQ(namesIn(target), GetParam().replaced ? Records : QStringList({QStringLiteral("Zeta")}));
}

INSTANTIATE_TEST_SUITE_P(Answers, SaveAsOverwrite,
                         ::testing::Values(OverwriteCase{"Yes", MessageBoxButton::Yes, true},
                                           OverwriteCase{"No", MessageBoxButton::No, false}),
                         [](const auto &info) { return std::string(info.param.title); });

TEST_F(Saving, SaveAsCancelledDoesNothing)
{
    appendPending(QStringLiteral("Delta"));
    // The file dialog is cancelled, so the command must stop before saving.
    dialogs.cancelFileDialog();
    window->SaveAsItemClick();
    // The pending record is neither posted nor dropped.
    EXPECT_EQ(window->KV32.state(), DataSetState::Insert);
    EXPECT_FALSE(window->state().CatalogueSaved());
}

TEST_F(Saving, SaveAsIntoAMissingFolderIsReportedAndCreatesNothing)
{
    const QString target = env.workDir() + QStringLiteral("fehlt/Kopie.db");
    dialogs.answerFileDialog(target);
    dialogs.expectBox(MessageBoxKind::ApplicationError, QString(), MessageBoxButton::Ok);
    window->SaveAsItemClick();
    // The missing folder is not created by the failed save as.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(target).absolutePath()));
    EXPECT_TRUE(window->KV32.active());
    EXPECT_EQ(window->KV32.filePath(), catalogue);
    EXPECT_TRUE(window->ProgressBar1->isHidden());
    EXPECT_EQ(namesIn(catalogue), Records);
}

TEST_F(Saving, SaveAsOntoTheOpenCatalogueOnlySaves)
{
    appendPending(QStringLiteral("Delta"));
    dialogs.answerFileDialog(catalogue);
    // Choosing the open catalogue's own file brings up the overwrite question, here answered Yes.
    dialogs.expectBox(MessageBoxKind::WarningYesNo, QStringLiteral("überschrieben"), MessageBoxButton::Yes);
    window->SaveAsItemClick();
    EXPECT_TRUE(window->state().CatalogueSaved());
    EXPECT_TRUE(window->KV32.active());
    // The pending record went into the open catalogue, which stays open.
    EXPECT_EQ(namesIn(catalogue), WithPending);
}

// --- autosave -------------------------------------------------------------------------------------

struct TimerCase {
    const char *title;
    // autoSave, catalogueOpen, busy and unsaved set the state before the tick; saves says whether
    // the tick must save.
    bool autoSave;
    bool catalogueOpen;
    bool busy;
    bool unsaved;
    bool saves;
};

std::ostream &operator<<(std::ostream &out, const TimerCase &timerCase)
{
    return out << timerCase.title;
}

class AutoSaveTimer : public Saving, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(AutoSaveTimer, SavesOnlyAnUnsavedOpenCatalogueWhenNothingLongRuns)
{
    const TimerCase &c = GetParam();
    window->KV32.last();
    appendPending(QStringLiteral("Delta"));
    AutoSave = c.autoSave;
    window->state().setCatalogueOpen(c.catalogueOpen);
    window->state().setCatalogueBusy(c.busy);
    window->state().setCatalogueSaved(!c.unsaved);
    // A nonzero change count shows whether the tick reset it.
    window->state().setChangeCount(7);
    // Calls the timer's slot directly instead of waiting for the timer.
    window->AutoSaveTimerTimer();
    if (c.saves) {
        EXPECT_EQ(namesIn(catalogue), WithPending);
        EXPECT_TRUE(window->state().CatalogueSaved());
        EXPECT_EQ(stateWord(), QStringLiteral("gesichert"));
        // Closed and opened again: the current record is the first one.
        EXPECT_EQ(window->KV32.state(), DataSetState::Browse);
        EXPECT_EQ(currentName(), QStringLiteral("Alpha"));
    } else {
        EXPECT_EQ(namesIn(catalogue), Records);
        EXPECT_EQ(window->KV32.state(), DataSetState::Insert);
    }
    // A tick that gets past the catalogue and busy checks starts the change count anew.
    EXPECT_EQ(window->state().ChangeCount(), c.catalogueOpen && !c.busy ? 0 : 7);
    // The Warning control ends hidden whether or not the tick saved.
    EXPECT_TRUE(window->Warning->isHidden());
}

// Saves is the only case that writes; each other case changes one condition from it.
const TimerCase TimerCases[] = {
    {"Saves", true, true, false, true, true},          {"AutoSaveOff", false, true, false, true, false},
    {"NoCatalogue", true, false, false, true, false},  {"Busy", true, true, true, true, false},
    {"AlreadySaved", true, true, false, false, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, AutoSaveTimer, ::testing::ValuesIn(TimerCases),
                         [](const auto &info) { return std::string(info.param.title); });

TEST_F(Saving, TheTimerRunsTheAutosave)
{
    AutoSave = true;
    appendPending(QStringLiteral("Delta"));
    // With autosave on, the window's autosave timer is running.
    EXPECT_TRUE(window->AutoSaveTimer->isActive());
    // The shortest interval, so a real timer tick comes during the wait below.
    window->setAutoSaveInterval(1);
    // Processes events for up to 10 s until the timer's autosave has run.
    QTRY_VERIFY_WITH_TIMEOUT(window->state().CatalogueSaved(), 10000);
    EXPECT_EQ(namesIn(catalogue), WithPending);
}

TEST_F(Saving, AutosaveWithBackupCopiesAndEndsOnTheFirstRecord)
{
    AutoSave = true;
    Backup = true;
    window->KV32.last();
    appendPending(QStringLiteral("Delta"));
    // Calls the autosave directly with backups on.
    window->AutoSaving();
    EXPECT_EQ(namesIn(backupFolder() + QStringLiteral("Programme.db")), WithPending);
    // The table was reopened on the first record after the copy.
    EXPECT_EQ(currentName(), QStringLiteral("Alpha"));
    EXPECT_TRUE(window->ProgressBar1->isHidden());
    EXPECT_TRUE(window->Warning->isHidden());
}

TEST_F(Saving, AutosaveWhosePostFailsKeepsTheRecordAndSaysSo)
{
    CreateLogFile = true;
    AutoSave = true;
    Backup = true;
    // Beta's name is taken, so the autosave's post fails.
    appendPending(QStringLiteral("Beta"));
    // The exact autosave error box, answered Cancel.
    dialogs.expectExactBox(MessageBoxKind::Error, QStringLiteral("Fehler bei der automatischen Sicherung!"),
                           MessageBoxButton::Cancel);
    window->AutoSaving();
    EXPECT_EQ(window->KV32.state(), DataSetState::Insert);
    EXPECT_EQ(currentName(), QStringLiteral("Beta"));
    EXPECT_FALSE(window->state().CatalogueSaved());
    // The failed post prevents the backup copy.
    EXPECT_FALSE(QFileInfo::exists(backupFolder()));
    EXPECT_TRUE(window->Warning->isHidden());
    EXPECT_TRUE(readFile(env.programDir() + QStringLiteral("kv32.log"))
                    .contains("Fehler bei der automatischen Sicherung: AutoSaving"));
}

struct ChangeCase {
    // value goes into AutoSaveValue; changes is how many description changes are counted;
    // countAfter is the ChangeCount expected at the end.
    const char *title;
    bool autoSave;
    bool asAender;
    int value;
    int changes;
    bool saves;
    int countAfter;
};

std::ostream &operator<<(std::ostream &out, const ChangeCase &change)
{
    return out << change.title;
}

class ChangeTrigger : public Saving, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangeTrigger, SavesWhenTheCountReachesTheSetting)
{
    const ChangeCase &c = GetParam();
    AutoSave = c.autoSave;
    ASAender = c.asAender;
    AutoSaveValue = c.value;
    appendPending(QStringLiteral("Delta"));
    // Every change before the last must leave the catalogue unsaved.
    for (int i = 0; i < c.changes - 1; ++i) {
        window->countDescriptionChange();
        ASSERT_FALSE(window->state().CatalogueSaved()) << "saved after " << i + 1 << " changes";
    }
    // The last change is the one that may trigger the save.
    window->countDescriptionChange();
    EXPECT_EQ(bool(window->state().CatalogueSaved()), c.saves);
    EXPECT_EQ(namesIn(catalogue), c.saves ? WithPending : Records);
    EXPECT_EQ(window->state().ChangeCount(), c.countAfter);
}

// ReachesTheValue saves on the 3rd change of 3 and resets the count to 0; BelowTheValue stops at
// 2; with either switch off, 5 changes save nothing and the count stays 5; with value 0, the first
// change saves.
const ChangeCase ChangeCases[] = {
    {"ReachesTheValue", true, true, 3, 3, true, 0},      {"BelowTheValue", true, true, 3, 2, false, 2},
    {"AsAenderOff", true, false, 3, 5, false, 5},        {"AutoSaveOff", false, true, 3, 5, false, 5},
    {"ValueZeroSavesAtOnce", true, true, 0, 1, true, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, ChangeTrigger, ::testing::ValuesIn(ChangeCases),
                         [](const auto &info) { return std::string(info.param.title); });

} // namespace
} // namespace kv::test
