/*
 * Drives QtDialogService through real Qt message boxes and file dialogs. Before each service call
 * a test sets up a ModalAnswer with a callback and the meta-object of the dialog class. The
 * callback inspects the shown dialog through look() or the widget-lookup helpers, then clicks,
 * types or rejects. The blocking service call then returns what that action produced. The box
 * tests compare captions, icons, text and button labels against German texts set up by
 * prepareApplication. The file-dialog fixture points Qt's settings at a temporary configuration
 * folder for each test.
 */
#include "platform/QtDialogService.h"
#include "platform/Application.h"
#include "platform/DialogService.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/TempEnvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QSettings>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

using namespace kv;
using kv::test::ModalAnswer;

namespace {

// One button a box kind must offer: its label as shown, with "&" before the shortcut letter, and
// the MessageBoxButton showBox must return when it is clicked.
struct ButtonCase {
    const char *caption;
    MessageBoxButton answer;
};

// The expected look of one MessageBoxKind, plus the answer Escape must produce for it.
struct BoxCase {
    MessageBoxKind kind;
    const char *caption; // nullptr: the application title
    QMessageBox::Icon icon;
    std::vector<ButtonCase> buttons;
    MessageBoxButton onEscape;
};

// Names a failing parameter by its kind.
std::ostream &operator<<(std::ostream &out, const BoxCase &c)
{
    return out << messageBoxKindName(c.kind);
}

// What the user sees of a box, taken while it is shown.
struct SeenBox {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::TextFormat format = Qt::AutoText;
    QStringList buttons;
};

// A widget that is not a QMessageBox yields an empty SeenBox, so a wrong dialog shows up as
// mismatching fields rather than a crash. Labels are sorted so the comparison ignores the order in
// which the box lays out its buttons.
SeenBox look(QWidget *widget)
{
    SeenBox seen;
    auto *box = qobject_cast<QMessageBox *>(widget);
    if (box == nullptr)
        return seen;
    seen.caption = box->windowTitle();
    seen.text = box->text();
    seen.icon = box->icon();
    seen.format = box->textFormat();
    for (QAbstractButton *button : box->buttons())
        seen.buttons.append(button->text());
    seen.buttons.sort();
    return seen;
}

// IsolatedTest is combined with gtest's parameter interface so each box kind runs as its own test
// case.
class QtMessageBoxes : public kv::test::IsolatedTest, public ::testing::WithParamInterface<BoxCase> {
protected:
    void SetUp() override
    {
        // German texts for Qt's own buttons, as every program has them.
        prepareApplication(*static_cast<QApplication *>(QCoreApplication::instance()));
        // Notice and ApplicationError boxes must show this title as their caption; TearDown clears
        // it so later tests start without one.
        setApplicationTitle(QStringLiteral("Kelvarimondex/32"));
    }
    void TearDown() override { setApplicationTitle(QString()); }

    QtDialogService service;
};

TEST_P(QtMessageBoxes, ShowCaptionIconTextAndButtonsAndReportThePressedOne)
{
    const BoxCase &c = GetParam();
    // Sorted like the labels in look(), so both lists compare element by element.
    QStringList captions;
    for (const ButtonCase &button : c.buttons)
        captions.append(QString::fromUtf8(button.caption));
    captions.sort();
    const QString expectedCaption =
        c.caption ? QString::fromUtf8(c.caption) : QStringLiteral("Kelvarimondex/32");

    // Each button gets its own round with a fresh box, so every answer of a kind is checked.
    for (const ButtonCase &button : c.buttons) {
        SCOPED_TRACE(button.caption);
        SeenBox seen;
        // The click has to happen inside the callback, because showBox does not return until the
        // box is closed.
        const auto press = ModalAnswer::clickButton(QString::fromUtf8(button.caption));
        ModalAnswer answer(
            [&](QWidget *box) {
                seen = look(box);
                press(box);
            },
            &QMessageBox::staticMetaObject);
        // Blocks in the box's modal loop, during which the ModalAnswer callback records the box
        // and clicks.
        const MessageBoxButton pressed = service.showBox(c.kind, QStringLiteral("Soll es weitergehen?"));
        EXPECT_TRUE(answer.answered());
        EXPECT_EQ(pressed, button.answer);
        EXPECT_EQ(seen.caption, expectedCaption);
        EXPECT_EQ(seen.text, QStringLiteral("Soll es weitergehen?"));
        EXPECT_EQ(seen.icon, c.icon);
        EXPECT_EQ(seen.buttons, captions);
    }
}

// Escape reaches the box as a key press, so the result is whatever the box treats as its escape
// answer. For example, WarningYesNo gives No and WarningYesCancel gives Cancel.
TEST_P(QtMessageBoxes, EscapeGivesTheAnswerThatDoesNotGoOn)
{
    const BoxCase &c = GetParam();
    ModalAnswer answer(
        [](QWidget *box) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(box, &escape);
        },
        &QMessageBox::staticMetaObject);
    EXPECT_EQ(service.showBox(c.kind, QStringLiteral("Abbrechen?")), c.onEscape);
}

using B = MessageBoxButton;

// One row per kind: caption (nullptr meaning the application title), icon, labelled buttons with
// their answers, and the Escape answer. The lone Cancel of Error, WarningCancel and similar kinds
// carries the "&" shortcut, while the Cancel paired with OK does not.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, QtMessageBoxes,
    ::testing::Values(
        BoxCase{
            MessageBoxKind::Error, "Fehler", QMessageBox::Critical, {{"&Abbrechen", B::Cancel}}, B::Cancel},
        BoxCase{MessageBoxKind::ErrorOkCancel,
                "Fehler",
                QMessageBox::Critical,
                {{"OK", B::Ok}, {"Abbrechen", B::Cancel}},
                B::Cancel},
        BoxCase{MessageBoxKind::WarningCancel,
                "Warnung",
                QMessageBox::Warning,
                {{"&Abbrechen", B::Cancel}},
                B::Cancel},
        BoxCase{MessageBoxKind::WarningYesNo,
                "Warnung",
                QMessageBox::Warning,
                {{"&Ja", B::Yes}, {"&Nein", B::No}},
                B::No},
        BoxCase{MessageBoxKind::WarningYesCancel,
                "Warnung",
                QMessageBox::Warning,
                {{"&Ja", B::Yes}, {"&Abbrechen", B::Cancel}},
                B::Cancel},
        BoxCase{MessageBoxKind::WarningOk, "Warnung", QMessageBox::Warning, {{"OK", B::Ok}}, B::Ok},
        BoxCase{MessageBoxKind::ConfirmYesNo,
                "Bestätigen",
                QMessageBox::Question,
                {{"&Ja", B::Yes}, {"&Nein", B::No}},
                B::No},
        BoxCase{MessageBoxKind::ConfirmOkCancel,
                "Bestätigen",
                QMessageBox::Question,
                {{"OK", B::Ok}, {"Abbrechen", B::Cancel}},
                B::Cancel},
        BoxCase{MessageBoxKind::Information, "Information", QMessageBox::Information, {{"OK", B::Ok}}, B::Ok},
        BoxCase{MessageBoxKind::Notice, nullptr, QMessageBox::NoIcon, {{"OK", B::Ok}}, B::Ok},
        BoxCase{MessageBoxKind::ApplicationError, nullptr, QMessageBox::Critical, {{"OK", B::Ok}}, B::Ok},
        // Qt's own Yes and No, in the German of qtbase_de.qm.
        BoxCase{MessageBoxKind::Question,
                "Frage",
                QMessageBox::Question,
                {{"&Ja", B::Yes}, {"&Nein", B::No}},
                B::No}));

// The text is set as plain text, so "<b>" and "&" appear literally. A CR LF pair becomes a single
// line feed, so "...txt\r\nzweite..." is seen as "...txt\nzweite...".
TEST(QtMessageBox, ShowsMarkupAsTypedAndBreaksLinesAtCrLf)
{
    QtDialogService service;
    SeenBox seen;
    ModalAnswer answer(
        [&](QWidget *box) {
            seen = look(box);
            ModalAnswer::clickButton(QStringLiteral("OK"))(box);
        },
        &QMessageBox::staticMetaObject);
    service.showBox(MessageBoxKind::Information, QStringLiteral("Datei <b>a&b</b>.txt\r\nzweite Zeile"));
    EXPECT_EQ(seen.format, Qt::PlainText);
    EXPECT_EQ(seen.text, QStringLiteral("Datei <b>a&b</b>.txt\nzweite Zeile"));
}

// With the title cleared, a Notice falls back to the program's file name, which for this test
// binary is "test_platform".
TEST(QtMessageBox, NoticeBeforeATitleIsSetIsCaptionedWithTheProgramFileName)
{
    setApplicationTitle(QString());
    QtDialogService service;
    SeenBox seen;
    ModalAnswer answer(
        [&](QWidget *box) {
            seen = look(box);
            ModalAnswer::clickButton(QStringLiteral("OK"))(box);
        },
        &QMessageBox::staticMetaObject);
    service.showBox(MessageBoxKind::Notice, QStringLiteral("Der Kelvarimondex/32 läuft bereits!"));
    EXPECT_EQ(seen.caption, QStringLiteral("test_platform"));
}

// A short message still gives its box the width its caption needs in the title bar, beside the title
// bar's own buttons, so "Kelvarimondex/32" over "Schlüsselverletzung." is not cut.
TEST(QtMessageBox, IsWideEnoughForItsCaption)
{
    setApplicationTitle(QStringLiteral("Kelvarimondex/32"));
    QtDialogService service;
    int width = 0;
    ModalAnswer answer(
        [&](QWidget *box) {
            width = box->width();
            ModalAnswer::clickButton(QStringLiteral("OK"))(box);
        },
        &QMessageBox::staticMetaObject);
    service.showBox(MessageBoxKind::ApplicationError, QStringLiteral("Schlüsselverletzung."));
    // The minimum width is the caption's advance in the bold application font plus 120 pixels for
    // the title bar's own buttons.
    QFont title = QApplication::font();
    title.setBold(true);
    EXPECT_GE(width, QFontMetrics(title).horizontalAdvance(QStringLiteral("Kelvarimondex/32")) + 120);
    // Cleared again so later tests start without a title.
    setApplicationTitle(QString());
}

TEST(QtMessageBox, AWorkerThreadGetsItsBoxShownByTheMainThreadAndWaitsForTheAnswer)
{
    // Per its inline comment, nullptr selects the Qt service; the returned previous service is
    // restored before the checks.
    DialogService *previous = setDialogService(nullptr); // the Qt service
    ModalAnswer answer(ModalAnswer::clickButton(QStringLiteral("&Ja")), &QMessageBox::staticMetaObject);
    MessageBoxButton pressed = MessageBoxButton::Cancel;
    // The worker reaches the service through dialogs(). The box is expected to be shown by the
    // main thread, which therefore runs an event loop until the worker finishes.
    QThread *worker = QThread::create([&] {
        pressed = dialogs().showBox(MessageBoxKind::ConfirmYesNo, QStringLiteral("Indizes erstellen?"));
    });
    QEventLoop loop;
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    // While the worker waits inside showBox, this loop lets the box appear and the ModalAnswer
    // click it; the finished signal ends the loop.
    loop.exec();
    // wait() makes sure the thread has fully stopped before it is deleted, since finished is
    // emitted while the thread is still winding down.
    worker->wait();
    delete worker;
    setDialogService(previous);
    EXPECT_TRUE(answer.answered());
    EXPECT_EQ(pressed, MessageBoxButton::Yes);
}

// File dialogs ---------------------------------------------------------------------------------------

const char *const openFilter = "Kelvarimondex32 DB-Dateien (*.DB)|*.DB|Kelvarimondex KV-Dateien (*.KV)|*.KV|"
                               "Alle *.DB in eine Datei laden|*.DB";

// The lookups by Qt's own widget object names work only on Qt's built-in file dialog widget and
// return nullptr when no such child exists.
QComboBox *filterCombo(QWidget *dialog)
{
    return dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
}

QLineEdit *nameEdit(QWidget *dialog)
{
    return dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
}

QStringList comboTexts(QComboBox *combo)
{
    QStringList texts;
    // A null combo gives an empty list, so a dialog without the expected widget fails on the
    // comparison instead of crashing.
    for (int i = 0; combo && i < combo->count(); ++i)
        texts.append(combo->itemText(i));
    return texts;
}

// Types a name into the dialog and presses its accept button, as the user would.
void typeAndAccept(QWidget *widget, const QString &name)
{
    // ASSERT_ inside a void helper only returns from this helper: the failure is recorded and the
    // dialog is left open.
    auto *dialog = qobject_cast<QFileDialog *>(widget);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(nameEdit(dialog), nullptr);
    nameEdit(dialog)->setText(name);
    auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    ASSERT_NE(buttons, nullptr);
    for (QAbstractButton *button : buttons->buttons())
        if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) {
            // A disabled accept button means the dialog will not take the typed name, so the test
            // fails here instead of clicking a dead button.
            ASSERT_TRUE(button->isEnabled());
            button->click();
            return;
        }
    // Reached only when no button has the accept role.
    ADD_FAILURE() << "the file dialog has no accept button";
}

class QtFileDialogs : public kv::test::IsolatedTest {
protected:
    void SetUp() override
    {
        prepareApplication(*static_cast<QApplication *>(QCoreApplication::instance()));
        // Qt's file dialog keeps its history in the user's configuration folder; not the real one. Qt
        // fixes that folder once per program, so each test points it at its own again.
        savedConfigHome = qgetenv("XDG_CONFIG_HOME");
        // Both the environment variable and QSettings' user-scope path are redirected to the
        // temporary configuration folder.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(env.configDir()));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, env.configDir());
    }
    void TearDown() override
    {
        // A null saved value is taken to mean the variable was unset before, so it is removed
        // rather than set to an empty value.
        if (savedConfigHome.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", savedConfigHome);
    }

    QByteArray savedConfigHome;

    QtDialogService service;
};

// The filter string holds description|pattern pairs, three entries in all. The dialog must show
// only the descriptions, and filter indices are 1-based on the service side and 0-based in the
// combo.
TEST_F(QtFileDialogs, ShowTheFilterDescriptionsAsWrittenAndReportTheChosenEntry)
{
    FileDialogRequest request;
    request.title = QStringLiteral("Öffnen");
    request.filter = QString::fromUtf8(openFilter);
    // 1-based, so 3 selects "Alle *.DB in eine Datei laden", which the combo shows as index 2.
    request.filterIndex = 3;
    request.defaultExtension = QStringLiteral("DB");
    request.initialFolder = env.workDir();
    QStringList shownFilters;
    int shownIndex = -1;
    QString shownTitle;
    QString shownFolder;
    ModalAnswer answer(
        [&](QWidget *dialog) {
            shownTitle = dialog->windowTitle();
            shownFolder = qobject_cast<QFileDialog *>(dialog)->directory().absolutePath();
            shownFilters = comboTexts(filterCombo(dialog));
            shownIndex = filterCombo(dialog)->currentIndex();
            // setCurrentIndex alone does not emit activated, the signal a user's choice raises, so
            // the signal is emitted by hand as well.
            filterCombo(dialog)->setCurrentIndex(1);
            emit filterCombo(dialog)->activated(1);
            // "alt" has no extension, so the request's default "DB" is appended, giving "alt.DB"
            // even though the "*.KV" entry is selected.
            typeAndAccept(dialog, QStringLiteral("alt"));
        },
        &QFileDialog::staticMetaObject);
    const FileDialogResult result = service.chooseFile(request);
    EXPECT_EQ(shownTitle, QStringLiteral("Öffnen"));
    EXPECT_EQ(shownFolder, QDir(env.workDir()).absolutePath());
    EXPECT_EQ(shownFilters, (QStringList{QStringLiteral("Kelvarimondex32 DB-Dateien (*.DB)"),
                                         QStringLiteral("Kelvarimondex KV-Dateien (*.KV)"),
                                         QStringLiteral("Alle *.DB in eine Datei laden")}));
    EXPECT_EQ(shownIndex, 2);
    ASSERT_TRUE(result.accepted);
    // Combo index 1, the "*.KV" entry, is reported as 1-based filterIndex 2.
    EXPECT_EQ(result.filterIndex, 2);
    EXPECT_EQ(result.fileNames, QStringList{env.workDir() + QStringLiteral("alt.DB")});
}

TEST_F(QtFileDialogs, ListOnlyFilesOfTheChosenPatternWhateverTheirCase)
{
    env.writeFile(QStringLiteral("katalog.db"), "x");
    env.writeFile(QStringLiteral("ALT.DB"), "x");
    env.writeFile(QStringLiteral("notiz.txt"), "x");
    FileDialogRequest request;
    request.filter = QString::fromUtf8(openFilter);
    request.initialFolder = env.workDir();
    QStringList listed;
    ModalAnswer answer(
        [&](QWidget *dialog) {
            auto *view = dialog->findChild<QListView *>(QStringLiteral("listView"));
            ASSERT_NE(view, nullptr);
            // The folder is read in the background; wait until the list holds what it will hold.
            for (int round = 0; round < 500 && view->model()->rowCount(view->rootIndex()) < 2; ++round) {
                QEventLoop wait;
                QTimer::singleShot(10, &wait, &QEventLoop::quit);
                wait.exec();
            }
            for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
                listed.append(view->model()->index(row, 0, view->rootIndex()).data().toString());
            // Rejected, since only the listing is under test.
            qobject_cast<QDialog *>(dialog)->reject();
        },
        &QFileDialog::staticMetaObject);
    service.chooseFile(request);
    listed.sort();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("ALT.DB"), QStringLiteral("katalog.db")}));
}

// One save case: the default extension as given in the request, the typed name, and the file name
// expected inside the work folder.
struct ExtensionCase {
    const char *defaultExtension;
    const char *typed;
    const char *chosen;
};

// Prints the default extension quoted, so an empty one stays visible in the case name.
std::ostream &operator<<(std::ostream &out, const ExtensionCase &c)
{
    return out << '"' << c.defaultExtension << "\" " << c.typed;
}

// Inherits QtFileDialogs' SetUp and TearDown, so each case also gets the temporary configuration
// folder.
class QtSaveDialogExtensions : public QtFileDialogs, public ::testing::WithParamInterface<ExtensionCase> {};

TEST_P(QtSaveDialogExtensions, AppendTheDefaultExtensionOnlyToANameWithoutOne)
{
    const ExtensionCase &c = GetParam();
    FileDialogRequest request;
    request.mode = FileDialogMode::Save;
    request.title = QStringLiteral("Daten in das ASCII-Format exportieren");
    request.filter = QStringLiteral("ASCII-Datei (*.TXT)|*.TXT");
    request.defaultExtension = QString::fromUtf8(c.defaultExtension);
    request.initialFolder = env.workDir();
    ModalAnswer answer([&](QWidget *dialog) { typeAndAccept(dialog, QString::fromUtf8(c.typed)); },
                       &QFileDialog::staticMetaObject);
    const FileDialogResult result = service.chooseFile(request);
    ASSERT_TRUE(result.accepted);
    EXPECT_EQ(result.fileName(), env.workDir() + QString::fromUtf8(c.chosen));
    // The filter has a single entry, so the reported index is 1.
    EXPECT_EQ(result.filterIndex, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, QtSaveDialogExtensions,
                         ::testing::Values(ExtensionCase{"*.TXT", "bericht", "bericht.TXT"},
                                           ExtensionCase{"TXT", "bericht", "bericht.TXT"},
                                           ExtensionCase{"*.TXT", "bericht.htm", "bericht.htm"},
                                           ExtensionCase{"", "bericht", "bericht"}));

TEST_F(QtFileDialogs, AskBeforeReplacingAnExistingFileOnlyWhenTheRequestSaysSo)
{
    const QString existing = env.writeFile(QStringLiteral("KATALOG.DB"), "x");
    // The same existing file is chosen twice, first without and then with overwrite prompting.
    for (const bool prompt : {false, true}) {
        SCOPED_TRACE(prompt);
        FileDialogRequest request;
        request.mode = FileDialogMode::Save;
        request.filter = QStringLiteral("Kelvarimondex DB-Dateien (*.DB)|*.DB");
        request.initialFolder = env.workDir();
        request.overwritePrompt = prompt;
        std::unique_ptr<ModalAnswer> confirm;
        ModalAnswer answer(
            [&](QWidget *dialog) {
                // The confirmation answerer is set up before accepting, so it is in place when the
                // confirmation box opens in reaction to the accept. Without prompting none exists,
                // and the final check expects no box to have been answered.
                if (prompt)
                    confirm = std::make_unique<ModalAnswer>(ModalAnswer::clickButton(QStringLiteral("&Ja")),
                                                            &QMessageBox::staticMetaObject);
                typeAndAccept(dialog, QStringLiteral("KATALOG.DB"));
            },
            &QFileDialog::staticMetaObject);
        const FileDialogResult result = service.chooseFile(request);
        EXPECT_TRUE(result.accepted);
        EXPECT_EQ(result.fileName(), existing);
        // True exactly when a confirmation box was answered, which must match prompt.
        EXPECT_EQ(confirm != nullptr && confirm->answered(), prompt);
    }
}

TEST_F(QtFileDialogs, MultipleSelectionGivesEveryChosenFile)
{
    const QString first = env.writeFile(QStringLiteral("a.DB"), "x");
    const QString second = env.writeFile(QStringLiteral("b.DB"), "x");
    FileDialogRequest request;
    request.filter = QStringLiteral("Kelvarimondex32-Dateien (*.DB)|*.DB");
    request.initialFolder = env.workDir();
    request.multiSelect = true;
    request.fileMustExist = true;
    // Several files are typed as quoted names separated by spaces in the one name field.
    ModalAnswer answer([&](QWidget *dialog) { typeAndAccept(dialog, QStringLiteral("\"a.DB\" \"b.DB\"")); },
                       &QFileDialog::staticMetaObject);
    const FileDialogResult result = service.chooseFile(request);
    ASSERT_TRUE(result.accepted);
    QStringList chosen = result.fileNames;
    chosen.sort();
    EXPECT_EQ(chosen, (QStringList{first, second}));
}

TEST_F(QtFileDialogs, CancelChoosesNothingAndKeepsTheFilter)
{
    FileDialogRequest request;
    request.filter = QString::fromUtf8(openFilter);
    request.filterIndex = 2;
    ModalAnswer answer([](QWidget *dialog) { qobject_cast<QDialog *>(dialog)->reject(); },
                       &QFileDialog::staticMetaObject);
    const FileDialogResult result = service.chooseFile(request);
    EXPECT_FALSE(result.accepted);
    EXPECT_TRUE(result.fileNames.isEmpty());
    // Even without a chosen file, the result still reports the request's filterIndex 2.
    EXPECT_EQ(result.filterIndex, 2);
}

TEST_F(QtFileDialogs, FolderDialogStartsInTheInitialFolderAndGivesTheChosenOne)
{
    QDir().mkpath(env.workDir() + QStringLiteral("Ziel"));
    QString shownTitle;
    QString shownFolder;
    ModalAnswer answer(
        [&](QWidget *dialog) {
            shownTitle = dialog->windowTitle();
            shownFolder = qobject_cast<QFileDialog *>(dialog)->directory().absolutePath();
            typeAndAccept(dialog, QStringLiteral("Ziel"));
        },
        &QFileDialog::staticMetaObject);
    // The request gives a title and an initial folder. Typing a subfolder's name and accepting
    // yields its full path, workDir() followed by "Ziel".
    const auto folder = service.chooseFolder({QStringLiteral("Datenbankpfad"), env.workDir()});
    EXPECT_EQ(shownTitle, QStringLiteral("Datenbankpfad"));
    EXPECT_EQ(shownFolder, QDir(env.workDir()).absolutePath());
    ASSERT_TRUE(folder.has_value());
    EXPECT_EQ(*folder, env.workDir() + QStringLiteral("Ziel"));

    // A second answerer serves the next dialog, and rejecting it makes chooseFolder return an
    // empty optional; an empty title is accepted.
    ModalAnswer cancel([](QWidget *dialog) { qobject_cast<QDialog *>(dialog)->reject(); },
                       &QFileDialog::staticMetaObject);
    EXPECT_FALSE(service.chooseFolder({QString(), env.workDir()}).has_value());
}

} // namespace
