/*
 * Tests `FolderLock`: it takes a folder path and a wait in milliseconds, reports success through
 * `held()`, and is released when destroyed.
 */
#include "platform/FolderLock.h"
#include "tests/support/TempDir.h"

#include <QElapsedTimer>

#include <optional>

#include <gtest/gtest.h>

using kv::FolderLock;

// Each lock opens the folder anew, so two in one process meet as two processes do.
TEST(FolderLock, OneHolderAtATimeAndTheNextAfterIt)
{
    const kv::test::TempDir folder;
    const QString path = folder.path() + u'/';
    // The lock is held in `std::optional` so that `reset()` can destroy it in the middle of the
    // test.
    std::optional<FolderLock> first(std::in_place, path, 0);
    ASSERT_TRUE(first->held());

    QElapsedTimer waited;
    waited.start();
    // This lock waits the full 300 ms before it gives up.
    const FolderLock refused(path, 300);
    EXPECT_FALSE(refused.held());
    EXPECT_GE(waited.elapsed(), 300) << "the holder was not waited for";

    first.reset();
    const FolderLock next(path, 0);
    EXPECT_TRUE(next.held());
}

TEST(FolderLock, AFolderThatCannotBeLockedLeavesTheStepUnguarded)
{
    const kv::test::TempDir folder;
    EXPECT_FALSE(FolderLock(folder.path() + QStringLiteral("/fehlt/"), 0).held());
}
