/*
 * Tests the two "Daten sichern?" prompts, TDatenSichern for import and TDatenSichern1 for exit,
 * and the main window's close path, each against a catalogue that starts with the three Records.
 * SavePrompts opens the catalogue and shows the window before each test. showPrompt builds a
 * prompt whose callback calls into the main window, and it sets DatenSichern or DatenSichern1 only
 * while exec runs. ModalAnswer answers each modal prompt by clicking a button, and the KV32
 * afterPost hook records whether the prompt was still visible when the record was posted.
 * Parameterized suites cover each button, Esc and the close box, and closing the program.
 */
#include "tests/cataloguer/support/SavingFixture.h"

#include "cataloguer/catalogue/Sichern.h"
#include "cataloguer/catalogue/Sichern2.h"
#include "components/Label3d.h"
#include "controls/TFont.h"
#include "tests/support/ModalAnswer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QtTest/qtestspontaneevent.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace kv::test {
namespace {

// Records is the catalogue as opened; WithPending is what namesIn must return once the appended
// "Delta" is saved, with Delta placed between Beta and Gamma.
const QStringList Records = {QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")};
const QStringList WithPending = {QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Delta"),
                                 QStringLiteral("Gamma")};

// Import selects TDatenSichern and Exit selects TDatenSichern1, both in showPrompt and in the
// afterPost hook.
enum class Which { Import, Exit };

class SavePrompts : public SavingFixture {
protected:
    void SetUp() override
    {
        SavingFixture::SetUp();
        // The window is created before the catalogue is opened and is shown last, so every test
        // starts from a visible main window holding Programme.db in the environment's work
        // directory.
        createWindow();
        catalogue = env.workDir() + QStringLiteral("Programme.db");
        openCatalogue(catalogue, Records);
        window->show();
    }

    // As the callers use them: created owned by the main window into their variable, shown modally,
    // freed; the prompt's result.
    int showPrompt(Which which)
    {
        int result = 0;
        if (which == Which::Import) {
            std::unique_ptr<TDatenSichern> prompt(
                new TDatenSichern(window.get(), [this] { window->SaveItemClick(); }));
            // The pointer is set only for the duration of exec, so the afterPost hook can see
            // whether a post happened while this prompt existed.
            DatenSichern = prompt.get();
            result = prompt->exec();
            // Cleared before the unique_ptr frees the prompt at the end of this block, so later
            // checks never see a dangling pointer.
            DatenSichern = nullptr;
        } else {
            std::unique_ptr<TDatenSichern1> prompt(
                new TDatenSichern1(window.get(), [this] { window->ExitItemClick2(); }));
            DatenSichern1 = prompt.get();
            result = prompt->exec();
            DatenSichern1 = nullptr;
        }
        return result;
    }

    QString catalogue;
};

// Fails the test for any modal window that comes while it lives, and closes it.
class NoModalWindow {
public:
    NoModalWindow()
    {
        // The timer polls every 20 ms, so a modal window that appears fails the test. Closing it
        // lets the blocked call return instead of hanging.
        QObject::connect(&m_timer, &QTimer::timeout, [] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                ADD_FAILURE() << "unexpected modal window " << modal->objectName().toStdString();
                modal->close();
            }
        });
        m_timer.start(20);
    }

private:
    QTimer m_timer;
};

// This is a template because both prompt classes expose Label3D1 and use the same child names, so
// one check covers both designs.
template <class Prompt> void expectTheDesign(Prompt &prompt)
{
    EXPECT_EQ(prompt.windowTitle(), QStringLiteral("Daten sichern?"));
    EXPECT_EQ(prompt.width(), 281);
    EXPECT_TRUE(prompt.windowFlags() & Qt::FramelessWindowHint);

    TLabel3D *heading = prompt.Label3D1;
    // ASSERT in a void helper returns from expectTheDesign only; the calling test continues to the
    // other prompt.
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->objectName(), QStringLiteral("Label3D1"));
    EXPECT_EQ(heading->caption(), QStringLiteral("ACHTUNG!"));
    EXPECT_EQ(heading->labelStyle(), TLabel3D::lsLowered);
    EXPECT_EQ(heading->offset(), -1);
    EXPECT_EQ(heading->geometry(), QRect(9, 0, 262, 55));
    EXPECT_EQ(heading->fontObject()->name(), QStringLiteral("Times New Roman"));
    EXPECT_EQ(heading->fontObject()->height(), -48);
    EXPECT_EQ(heading->fontObject()->style(), ctl::TFontStyles(ctl::fsBold));
    EXPECT_EQ(heading->fontObject()->color(), QColor(0, 0, 255));

    // The template keyword is required because prompt has a dependent type.
    auto *question = prompt.template findChild<QLabel *>(QStringLiteral("Label2"));
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->text(),
              QStringLiteral("Ihre Daten sind noch nicht gesichert! Wollen Sie dies jetzt nachholen?"));
    // Placed as designed and tall enough for the whole text in the face at hand.
    EXPECT_EQ(question->pos(), QPoint(16, 64));
    EXPECT_EQ(question->width(), 249);
    EXPECT_GE(question->height(), 38);
    // heightForWidth(249) is the height the wrapped text needs in the font actually in use, so a
    // larger face must enlarge the label.
    EXPECT_GE(question->height(), question->heightForWidth(249));
    EXPECT_EQ(question->font().pixelSize(), 16);
    EXPECT_TRUE(question->font().bold());
    EXPECT_TRUE(question->wordWrap());
    const struct {
        const char *name;
        const char *text;
        const char *hint;
        QRect place;
    } buttons[] = {{"YES", "&Ja", "Daten jetzt sichern", QRect(35, 112, 90, 40)},
                   {"NO", "&Nein", "Änderungen verwerfen", QRect(155, 112, 90, 40)}};
    // A question taller than designed pushes the buttons and the window's bottom down by as much.
    const int grown = question->height() - 38;
    EXPECT_EQ(prompt.height(), 161 + grown);
    for (const auto &b : buttons) {
        auto *button = prompt.template findChild<QToolButton *>(QString::fromUtf8(b.name));
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(button->text(), QString::fromUtf8(b.text));
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(b.hint));
        EXPECT_EQ(button->geometry(), b.place.translated(0, grown));
        EXPECT_TRUE(button->autoRaise());
    }
}

TEST_F(SavePrompts, BothLookAsDesigned)
{
    // The prompts get empty callbacks and are never executed; only their layout is inspected.
    TDatenSichern import(window.get(), {});
    expectTheDesign(import);
    TDatenSichern1 exit(window.get(), {});
    expectTheDesign(exit);
}

struct ButtonCase {
    const char *title;
    Which prompt;
    const char *button;
    bool saves;
    bool shownWhileSaving;
};

std::ostream &operator<<(std::ostream &out, const ButtonCase &c)
{
    return out << c.title;
}

class PromptButtons : public SavePrompts, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(PromptButtons, SaveOnlyWithYesAndCloseThePrompt)
{
    const ButtonCase &c = GetParam();
    appendPending(QStringLiteral("Delta"));
    bool postedWhileShown = false;
    bool posted = false;
    // The hook records whether the prompt was still visible at the moment KV32 posted. That
    // separates import, which saves before closing, from exit, which closes first.
    window->KV32.afterPost = [&](DataSet &) {
        posted = true;
        QWidget *prompt = c.prompt == Which::Import ? static_cast<QWidget *>(DatenSichern)
                                                    : static_cast<QWidget *>(DatenSichern1);
        // After showPrompt returns, the pointer is null, so a post made after exec counts as not
        // shown.
        postedWhileShown = prompt != nullptr && prompt->isVisible();
    };
    ModalAnswer answer(ModalAnswer::clickButton(QString::fromUtf8(c.button)));
    const int result = showPrompt(c.prompt);
    EXPECT_TRUE(answer.answered());
    // "&Ja" must accept and save; "&Nein" must reject and leave the file unchanged.
    EXPECT_EQ(result, c.saves ? QDialog::Accepted : QDialog::Rejected);
    EXPECT_EQ(posted, c.saves);
    EXPECT_EQ(bool(window->state().CatalogueSaved()), c.saves);
    EXPECT_EQ(namesIn(catalogue), c.saves ? WithPending : Records);
    // The visibility flag is only meaningful when a post happened.
    if (c.saves) {
        EXPECT_EQ(postedWhileShown, c.shownWhileSaving);
    }
}

const ButtonCase ButtonCases[] = {
    {"ImportYesSavesBeforeClosing", Which::Import, "&Ja", true, true},
    {"ImportNo", Which::Import, "&Nein", false, false},
    {"ExitYesClosesBeforeSaving", Which::Exit, "&Ja", true, false},
    {"ExitNo", Which::Exit, "&Nein", false, false},
};

// The name generator uses each title, so titles must stay valid test-name identifiers.
INSTANTIATE_TEST_SUITE_P(Buttons, PromptButtons, ::testing::ValuesIn(ButtonCases),
                         [](const auto &info) { return std::string(info.param.title); });

class NoOtherWayOut : public SavePrompts, public ::testing::WithParamInterface<Which> {};

// Esc and the window manager's close leave the prompt on screen, nothing saved and nothing thrown away;
// its buttons answer it.
TEST_P(NoOtherWayOut, EscAndTheCloseBoxAnswerNothing)
{
    appendPending(QStringLiteral("Delta"));
    bool stayed = false;
    ModalAnswer answer([&stayed](QWidget *prompt) {
        // Esc goes to the focused widget if there is one; otherwise it goes to the prompt itself.
        QTest::keyClick(prompt->focusWidget() != nullptr ? prompt->focusWidget() : prompt, Qt::Key_Escape);
        // The window manager's close comes as a spontaneous close event (sendEvent would make it one of
        // the program's own).
        QCloseEvent close;
        QSpontaneKeyEvent::setSpontaneous(&close);
        // notify delivers the spontaneous event synchronously to the prompt, the same way a
        // window-manager close arrives.
        QCoreApplication::instance()->notify(prompt, &close);
        // This is read before clicking "&Ja", so it shows whether Esc or the close event dismissed
        // the prompt.
        stayed = prompt->isVisible();
        // "&Ja" is then clicked so that exec returns; the Accepted result and the saved Delta
        // prove Esc and close neither rejected nor discarded anything.
        ModalAnswer::clickButton(QStringLiteral("&Ja"))(prompt);
    });
    const int result = showPrompt(GetParam());
    EXPECT_TRUE(answer.answered());
    EXPECT_TRUE(stayed);
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_TRUE(window->state().CatalogueSaved());
    EXPECT_EQ(namesIn(catalogue), WithPending);
}

INSTANTIATE_TEST_SUITE_P(Prompts, NoOtherWayOut, ::testing::Values(Which::Import, Which::Exit),
                         [](const auto &info) { return info.param == Which::Import ? "Import" : "Exit"; });

// --- closing the main window ------------------------------------------------------------------------

struct CloseCase {
    const char *title;
    const char *pending; // a record being inserted, or nullptr for a saved catalogue
    const char *answer;  // the prompt's button
    bool closes;
    QStringList names;
};

std::ostream &operator<<(std::ostream &out, const CloseCase &c)
{
    return out << c.title;
}

class ClosingTheProgram : public SavePrompts, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ClosingTheProgram, OffersToSaveAnUnsavedCatalogue)
{
    const CloseCase &c = GetParam();
    if (c.pending != nullptr)
        appendPending(QString::fromUtf8(c.pending));
    // Every case, the saved one included, expects the "really quit" confirmation and answers it
    // Yes.
    dialogs.expectExactBox(MessageBoxKind::ConfirmYesNo,
                           QStringLiteral("Wollen Sie das Programm wirklich schon beenden?"),
                           MessageBoxButton::Yes);
    bool closed = false;
    if (c.answer == nullptr) {
        // With nothing pending, no save prompt may appear during close.
        NoModalWindow none;
        closed = window->close();
    } else {
        // A name already taken: the save says why and the program stays open with the record.
        if (!c.closes)
            dialogs.expectBox(MessageBoxKind::ApplicationError, QString(), MessageBoxButton::Ok);
        ModalAnswer answer(ModalAnswer::clickButton(QString::fromUtf8(c.answer)),
                           &TDatenSichern1::staticMetaObject);
        closed = window->close();
        EXPECT_TRUE(answer.answered());
        // Whether close succeeds or not, the prompt must be freed and its pointer cleared.
        EXPECT_EQ(DatenSichern1, nullptr);
        EXPECT_TRUE(window->findChildren<TDatenSichern1 *>().isEmpty());
    }
    EXPECT_EQ(closed, c.closes);
    EXPECT_EQ(window->isVisible(), !c.closes);
    EXPECT_EQ(namesIn(catalogue), c.names);
    if (!c.closes) {
        // After a failed save, KV32 stays in Insert, so the rejected record is still being edited
        // rather than lost.
        EXPECT_EQ(window->KV32.state(), DataSetState::Insert);
    }
}

// "Beta" duplicates an existing name, which is what makes the last case's save fail.
const CloseCase CloseCases[] = {
    {"SavedClosesWithoutPrompt", nullptr, nullptr, true, Records},
    {"YesSavesAndCloses", "Delta", "&Ja", true, WithPending},
    {"NoClosesWithoutSaving", "Delta", "&Nein", true, Records},
    {"YesWhoseSaveFailsStaysOpen", "Beta", "&Ja", false, Records},
};

INSTANTIATE_TEST_SUITE_P(Cases, ClosingTheProgram, ::testing::ValuesIn(CloseCases),
                         [](const auto &info) { return std::string(info.param.title); });

} // namespace
} // namespace kv::test
