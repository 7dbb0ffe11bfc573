/*
 * Checks that `GuardedApplication` catches exceptions thrown from queued events: an `Error`
 * becomes one application-error box, an `Abort` shows nothing, and later events still run.
 */
#include "platform/GuardedApplication.h"
#include "platform/Error.h"
#include "tests/support/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

// Failures that reach the event loop are shown, not fatal; an abort is silent.
TEST(GuardedApplication, ShowsAFailureThatReachesTheEventLoopAndGoesOn)
{
    // The test program's `main` must have created a `GuardedApplication`, or nothing catches the
    // throws.
    ASSERT_NE(dynamic_cast<kv::GuardedApplication *>(QCoreApplication::instance()), nullptr);
    kv::test::ScriptedDialogs dialogs;
    dialogs.expectExactBox(kv::MessageBoxKind::ApplicationError, QStringLiteral("Schlüsselverletzung."),
                           kv::MessageBoxButton::Ok);
    bool ranAfter = false;
    // The three zero-delay timers fire in order; the third runs only if neither throw stopped the
    // loop.
    QTimer::singleShot(0, [] { throw kv::Error(QStringLiteral("Schlüsselverletzung.")); });
    QTimer::singleShot(0, [] { throw kv::Abort(); });
    QTimer::singleShot(0, [&ranAfter] { ranAfter = true; });
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(ranAfter);
}
