/*
 * Tests the helpers that drive widgets in UI tests. triggerNamed finds an object by name under a
 * root and clicks it as a button or triggers it as an action, and findNamed looks one up as a
 * given type. ModalAnswer waits for a modal dialog to become active and runs a callback on it.
 * Misuse becomes a test failure that capturedFailures collects, and the helper gives false or
 * nullptr.
 */
#include "tests/support/FailureSpy.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/NamedControls.h"

#include <QAction>
#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using kv::test::capturedFailures;
using kv::test::findNamed;
using kv::test::ModalAnswer;
using kv::test::triggerNamed;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// Runs the event loop for ms milliseconds, so that ModalAnswer's timer can fire without any
// dialog.
void runEventsFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A small window with what the command tests meet: an enabled button, a disabled and an enabled
// action, a label, and two children of the same name.
struct Window {
    QWidget root;
    QPushButton *scanbtn = new QPushButton(QStringLiteral("&Scannen"), &root);
    QAction *SaveItem = new QAction(QStringLiteral("&Speichern"), &root);
    QAction *OpenItem = new QAction(QStringLiteral("Ö&ffnen..."), &root);
    QLabel *Label1 = new QLabel(&root);
    int clicks = 0;
    int saves = 0;
    int opens = 0;

    Window()
    {
        scanbtn->setObjectName(QStringLiteral("scanbtn"));
        SaveItem->setObjectName(QStringLiteral("SaveItem"));
        // Disabled, so a trigger by name must refuse it.
        SaveItem->setEnabled(false);
        OpenItem->setObjectName(QStringLiteral("OpenItem"));
        Label1->setObjectName(QStringLiteral("Label1"));
        (new QLabel(&root))->setObjectName(QStringLiteral("Doppelt"));
        (new QLabel(scanbtn))->setObjectName(QStringLiteral("Doppelt"));
        QObject::connect(scanbtn, &QPushButton::clicked, [this] { ++clicks; });
        QObject::connect(SaveItem, &QAction::triggered, [this] { ++saves; });
        QObject::connect(OpenItem, &QAction::triggered, [this] { ++opens; });
    }
};

TEST(NamedControls, TriggerClicksButtonsAndTriggersEnabledActions)
{
    Window window;
    EXPECT_TRUE(triggerNamed(&window.root, QStringLiteral("scanbtn")));
    EXPECT_TRUE(triggerNamed(&window.root, QStringLiteral("OpenItem")));
    EXPECT_EQ(window.clicks, 1);
    EXPECT_EQ(window.opens, 1);
    EXPECT_EQ(findNamed<QLabel>(&window.root, QStringLiteral("Label1")), window.Label1);
}

// The button is disabled too. Each call fails and returns false, and neither counter moves, so
// nothing was fired.
TEST(NamedControls, MissingDisabledAmbiguousOrUntriggerableObjectsFailTheTest)
{
    Window window;
    window.scanbtn->setEnabled(false);
    std::vector<bool> results;
    const auto failures = capturedFailures([&] {
        results.push_back(triggerNamed(&window.root, QStringLiteral("SaveItem")));
        results.push_back(triggerNamed(&window.root, QStringLiteral("scanbtn")));
        results.push_back(triggerNamed(&window.root, QStringLiteral("Fehlt")));
        results.push_back(triggerNamed(&window.root, QStringLiteral("Doppelt")));
        // A label can be neither clicked nor triggered.
        results.push_back(triggerNamed(&window.root, QStringLiteral("Label1")));
        // The name exists, but the object is of another type, so findNamed fails and gives
        // nullptr.
        results.push_back(findNamed<QPushButton>(&window.root, QStringLiteral("Label1")) != nullptr);
    });
    EXPECT_THAT(failures,
                ElementsAre(HasSubstr("disabled"), HasSubstr("disabled"), HasSubstr("not found"),
                            HasSubstr("names 2 objects"), HasSubstr("neither an action nor a button"),
                            HasSubstr("not a QPushButton")));
    EXPECT_THAT(results, ElementsAre(false, false, false, false, false, false));
    EXPECT_EQ(window.saves, 0);
    EXPECT_EQ(window.clicks, 0);
}

TEST(ModalAnswer, AnswersTheModalDialogOnceItIsActive)
{
    QDialog dialog;
    auto *ok = new QPushButton(QStringLiteral("&OK"), &dialog);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    bool wasActive = false;
    // clickButton returns a callable that clicks the button with this text in the dialog it is
    // given.
    const auto press = ModalAnswer::clickButton(QStringLiteral("&OK"));
    // The callback checks that the dialog is active when it is called, then presses OK, so exec()
    // returns Accepted.
    ModalAnswer answer([&](QWidget *modal) {
        wasActive = modal == &dialog && dialog.isActiveWindow();
        press(modal);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(answer.answered());
    EXPECT_TRUE(wasActive);
}

TEST(ModalAnswer, ADialogThatNeverComesFailsTheTest)
{
    const auto failures = capturedFailures([] {
        // With a 50 ms limit and no dialog, the 150 ms of events let the limit pass.
        ModalAnswer answer([](QWidget *) {}, nullptr, 50);
        runEventsFor(150);
    });
    EXPECT_THAT(failures, ElementsAre(HasSubstr("no modal dialog")));
}

TEST(ModalAnswer, ADialogLeftOpenAfterTheAnswerIsClosedAndFailsTheTest)
{
    QDialog dialog;
    int result = -1;
    const auto failures = capturedFailures([&] {
        // The callback leaves the dialog open. ModalAnswer then closes it after its 100 ms, exec()
        // returns Rejected, and a failure is reported.
        ModalAnswer answer([](QWidget *) {}, nullptr, 100);
        result = dialog.exec();
    });
    EXPECT_THAT(failures, ElementsAre(HasSubstr("still open")));
    EXPECT_EQ(result, QDialog::Rejected);
}

TEST(ModalAnswer, AMissingButtonFailsTheTest)
{
    QDialog dialog;
    const auto failures = capturedFailures([&] {
        ModalAnswer answer(
            [&](QWidget *modal) {
                // The dialog has no "&Ja" button, so the click fails; the callback closes the
                // dialog itself so exec() returns.
                ModalAnswer::clickButton(QStringLiteral("&Ja"))(modal);
                dialog.reject();
            },
            &QDialog::staticMetaObject);
        dialog.exec();
    });
    EXPECT_THAT(failures, ElementsAre(HasSubstr("no button \"&Ja\"")));
}

} // namespace
