/*
 * Tests the dialog service the tests install in place of real dialogs: while a ScriptedDialogs
 * object lives, dialogs() returns it, and it answers message boxes, file dialogs and folder
 * dialogs from answers queued in script order. It records each box and dialog it is asked for. A
 * request that no answer fits, a mismatched answer, or an answer still queued when the object ends
 * each becomes a test failure, which capturedFailures collects for checking. A failed request gets
 * the answer that stops the calling code: No or Cancel, or Ok where that is the only button, and a
 * file or folder dialog comes back cancelled.
 */
#include "tests/support/ScriptedDialogs.h"
#include "platform/Application.h"
#include "platform/DialogService.h"
#include "tests/support/FailureSpy.h"
#include "tests/support/TempEnvironment.h"

#include <QDir>
#include <QEventLoop>
#include <QThread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace kv;
using kv::test::capturedFailures;
using kv::test::ScriptedDialogs;
using kv::test::ScriptedDialogService;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using B = MessageBoxButton;
using K = MessageBoxKind;

namespace {

const QString overwrite = QStringLiteral("Die Datei existiert bereits! Soll sie überschrieben werden?");

TEST(ScriptedDialogs, AnswersBoxesInScriptOrderAndRecordsThem)
{
    setApplicationTitle(QStringLiteral("Kelvarimondex/32"));
    ScriptedDialogs scripted;
    scripted.expectBox(K::WarningYesNo, QStringLiteral("existiert bereits"), B::Yes);
    scripted.expectExactBox(K::Notice, QStringLiteral("Keine Datenträger registriert!"), B::Ok);
    EXPECT_EQ(dialogs().showBox(K::WarningYesNo, overwrite), B::Yes);
    EXPECT_EQ(dialogs().showBox(K::Notice, QStringLiteral("Keine Datenträger registriert!")), B::Ok);
    ASSERT_EQ(scripted.boxes().size(), 2);
    // A warning's caption is "Warnung" whatever the application title is.
    EXPECT_EQ(scripted.boxes()[0].caption, QStringLiteral("Warnung"));
    EXPECT_EQ(scripted.boxes()[0].text, overwrite);
    EXPECT_EQ(scripted.boxes()[1].caption, QStringLiteral("Kelvarimondex/32"));
    setApplicationTitle(QString());
}

// Pairs a box kind with the answer an unscripted box of that kind must get.
struct UnscriptedCase {
    K kind;
    B answer;
};

// Lets gtest print each parameter by its kind's name.
std::ostream &operator<<(std::ostream &out, const UnscriptedCase &c)
{
    return out << messageBoxKindName(c.kind);
}

class UnscriptedBox : public ::testing::TestWithParam<UnscriptedCase> {};

// An unexpected box fails the test, and its answer never lets the code go on.
TEST_P(UnscriptedBox, FailsTheTestAndAnswersTheWayThatStops)
{
    // The optional stays empty unless showBox returns inside the lambda, so the comparison at the
    // end fails in that case.
    std::optional<B> answer;
    const auto failures = capturedFailures([&] {
        ScriptedDialogs scripted;
        answer = dialogs().showBox(GetParam().kind, QStringLiteral("Unerwartet"));
        // An unscripted box is still recorded.
        EXPECT_EQ(scripted.boxes().size(), 1);
    });
    EXPECT_THAT(failures, ElementsAre(HasSubstr("unscripted message box")));
    EXPECT_EQ(answer, GetParam().answer);
}

// The answers that stop: Cancel where the kind offers it, otherwise No; an Information box has
// only Ok.
INSTANTIATE_TEST_SUITE_P(
    Kinds, UnscriptedBox,
    ::testing::Values(UnscriptedCase{K::Error, B::Cancel}, UnscriptedCase{K::ErrorOkCancel, B::Cancel},
                      UnscriptedCase{K::WarningYesNo, B::No}, UnscriptedCase{K::WarningYesCancel, B::Cancel},
                      UnscriptedCase{K::ConfirmYesNo, B::No}, UnscriptedCase{K::ConfirmOkCancel, B::Cancel},
                      UnscriptedCase{K::Question, B::No}, UnscriptedCase{K::Information, B::Ok}));

// The first box has the scripted words but is a ConfirmYesNo, not the scripted WarningYesNo. The
// second contains "Wirklich?" but is not exactly that text. Both fail, and both are answered No.
TEST(ScriptedDialogs, ABoxOfAnotherKindOrTextThanScriptedFailsAndIsNotAnsweredYes)
{
    std::vector<B> answers;
    const auto failures = capturedFailures([&] {
        ScriptedDialogs scripted;
        scripted.expectBox(K::WarningYesNo, QStringLiteral("überschrieben"), B::Yes);
        scripted.expectExactBox(K::ConfirmYesNo, QStringLiteral("Wirklich?"), B::Yes);
        answers.push_back(dialogs().showBox(K::ConfirmYesNo, overwrite));
        answers.push_back(dialogs().showBox(K::ConfirmYesNo, QStringLiteral("Wirklich? Ganz sicher?")));
    });
    EXPECT_THAT(failures,
                ElementsAre(HasSubstr("where the script expects"), HasSubstr("where the script expects")));
    EXPECT_THAT(answers, ElementsAre(B::No, B::No));
}

// Nothing is shown, so when scripted ends, each queued answer is reported in script order: the box
// by its text, the file answer by its name, and the folder answer.
TEST(ScriptedDialogs, ScriptedAnswersLeftUnusedFailTheTest)
{
    const auto failures = capturedFailures([] {
        ScriptedDialogs scripted;
        scripted.expectBox(K::Information, QStringLiteral("Laufwerksscan beendet!"), B::Ok);
        scripted.answerFileDialog(QStringLiteral("/tmp/a.DB"));
        scripted.cancelFolderDialog();
    });
    EXPECT_THAT(failures, ElementsAre(HasSubstr("Laufwerksscan beendet!"), HasSubstr("a.DB"),
                                      HasSubstr("folder dialog answer never used")));
}

// Used directly, ScriptedDialogService checks leftovers only when verifyAllUsed is called. Yes is
// no button of an Error box, so the script entry is refused, and it is then also reported as never
// shown.
TEST(ScriptedDialogs, AnAnswerTheBoxDoesNotOfferIsAScriptError)
{
    const auto failures = capturedFailures([] {
        ScriptedDialogService scripted;
        scripted.expectBox(K::Error, QString(), B::Yes);
        scripted.verifyAllUsed();
    });
    EXPECT_THAT(failures, ElementsAre(HasSubstr("not a button of Error"), HasSubstr("never shown")));
}

// Each installer puts back the service it found when it ends, so nested installers unwind in
// reverse order.
TEST(ScriptedDialogs, InstallerRestoresTheServiceItFound)
{
    DialogService *before = &dialogs();
    {
        ScriptedDialogs outer;
        EXPECT_EQ(&dialogs(), &outer);
        {
            ScriptedDialogs inner;
            EXPECT_EQ(&dialogs(), &inner);
        }
        EXPECT_EQ(&dialogs(), &outer);
    }
    EXPECT_EQ(&dialogs(), before);
}

// The box comes from another thread. The main thread runs an event loop until the worker's
// finished signal, and wait() lets the thread stop fully before it is deleted.
TEST(ScriptedDialogs, AWorkerThreadsBoxIsAnsweredFromTheScript)
{
    ScriptedDialogs scripted;
    scripted.expectBox(K::Question, QStringLiteral("schon einmal gescannt"), B::Yes);
    B answer = B::Cancel;
    QThread *worker = QThread::create([&] {
        answer = dialogs().showBox(K::Question, QStringLiteral("Diesen Datenträger haben Sie schon einmal "
                                                               "gescannt!\r\nWollen Sie diesen Vorgang "
                                                               "trotzdem durchführen?"));
    });
    QEventLoop loop;
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    worker->wait();
    delete worker;
    EXPECT_EQ(answer, B::Yes);
    EXPECT_EQ(scripted.boxes().size(), 1);
}

// Each test builds its requests from openRequest(), which points them at its own work folder.
class ScriptedFileDialogs : public kv::test::IsolatedTest {
protected:
    FileDialogRequest openRequest() const
    {
        FileDialogRequest request;
        request.title = QStringLiteral("Datei neu anlegen");
        request.filter = QStringLiteral("Kelvarimondex32 DB-Dateien (*.DB)|*.DB|Kelvarimondex KV-Dateien "
                                        "(*.KV)|*.KV|Alle *.DB in eine Datei laden|*.DB");
        request.defaultExtension = QStringLiteral("*.DB");
        request.initialFolder = env.workDir();
        return request;
    }
};

TEST_F(ScriptedFileDialogs, ANameIsTakenInTheDialogsFolderWithTheDefaultExtensionAndFilter)
{
    ScriptedDialogs scripted;
    // A name without a folder is taken in the request's initial folder.
    scripted.answerFileDialog(QStringLiteral("KATALOG"), 3);
    scripted.answerFileDialog({{QStringLiteral("alt.kv")}, env.dataDir(), 0, false});
    scripted.cancelFileDialog();

    const FileDialogResult first = dialogs().chooseFile(openRequest());
    EXPECT_TRUE(first.accepted);
    EXPECT_EQ(first.fileNames, QStringList{env.workDir() + QStringLiteral("KATALOG.DB")});
    EXPECT_EQ(first.filterIndex, 3);

    FileDialogRequest second = openRequest();
    second.filterIndex = 2;
    const FileDialogResult chosen = dialogs().chooseFile(second);
    EXPECT_EQ(chosen.fileName(), env.dataDir() + QStringLiteral("alt.kv"));
    EXPECT_EQ(chosen.filterIndex, 2);

    const FileDialogResult cancelled = dialogs().chooseFile(openRequest());
    EXPECT_FALSE(cancelled.accepted);
    EXPECT_TRUE(cancelled.fileNames.isEmpty());

    // A cancelled dialog is recorded as well.
    ASSERT_EQ(scripted.fileDialogs().size(), 3);
    EXPECT_EQ(scripted.fileDialogs()[0].request.title, QStringLiteral("Datei neu anlegen"));
}

// Each wrong case is reported once and comes back cancelled. No "never used" failure appears at
// the end, so each mismatched answer is used up by the request it failed.
TEST_F(ScriptedFileDialogs, ADialogNobodyScriptedOrAWrongAnswerFailsAndIsCancelled)
{
    const QString missing = env.workDir() + QStringLiteral("fehlt.DB");
    std::vector<bool> accepted;
    const auto failures = capturedFailures([&] {
        ScriptedDialogs scripted;
        // Nothing is queued yet.
        accepted.push_back(dialogs().chooseFile(openRequest()).accepted);

        scripted.answerFileDialog(missing);
        FileDialogRequest mustExist = openRequest();
        mustExist.fileMustExist = true;
        // The scripted file does not exist, but the request demands an existing one.
        accepted.push_back(dialogs().chooseFile(mustExist).accepted);

        scripted.answerFileDialog(QStringLiteral("a.DB"), 4);
        accepted.push_back(dialogs().chooseFile(openRequest()).accepted);

        // Two names where one is expected.
        scripted.answerFileDialog({{QStringLiteral("a.DB"), QStringLiteral("b.DB")}, QString(), 0, false});
        accepted.push_back(dialogs().chooseFile(openRequest()).accepted);

        scripted.answerFolderDialog(env.workDir());
        // A folder answer where a file dialog is asked for.
        accepted.push_back(dialogs().chooseFile(openRequest()).accepted);

        scripted.answerFileDialog(QStringLiteral("a.DB"));
        // A file answer where a folder dialog is asked for; chooseFolder then gives no value.
        EXPECT_FALSE(dialogs().chooseFolder({QStringLiteral("Ordner"), env.workDir()}).has_value());
    });
    EXPECT_THAT(failures, ElementsAre(HasSubstr("no scripted answer"), HasSubstr("fehlt.DB is none"),
                                      HasSubstr("filter index 4"), HasSubstr("multiple selection"),
                                      HasSubstr("folder dialog here"), HasSubstr("file dialog here")));
    EXPECT_THAT(accepted, ElementsAre(false, false, false, false, false));
}

TEST_F(ScriptedFileDialogs, AFolderDialogGivesTheScriptedExistingFolder)
{
    ScriptedDialogs scripted;
    scripted.answerFolderDialog(env.dataDir());
    scripted.cancelFolderDialog();
    // The folder comes back as an absolute path.
    EXPECT_EQ(dialogs().chooseFolder({QStringLiteral("Zielverzeichnis"), QString()}),
              QDir(env.dataDir()).absolutePath());
    EXPECT_FALSE(dialogs().chooseFolder({QStringLiteral("Zielverzeichnis"), QString()}).has_value());

    // scripted lives outside the lambda, but the failure of this request is still captured here.
    const auto failures = capturedFailures([&] {
        scripted.answerFolderDialog(env.workDir() + QStringLiteral("gibt-es-nicht"));
        EXPECT_FALSE(dialogs().chooseFolder({QString(), QString()}).has_value());
    });
    EXPECT_THAT(failures, ElementsAre(HasSubstr("does not exist")));
}

} // namespace
