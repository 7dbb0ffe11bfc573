#include "cataloguer/scan/FileListGuard.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>
#include <thread>

using namespace kv;
using User = FileListGuard::User;

// One user of the file list at a time; the others are refused with the holder's name, and the lease
// goes back when it ends, wherever it went meanwhile.
TEST(FileListGuard, OneUserAtATime)
{
    ASSERT_TRUE(FileListGuard::isFree());
    std::optional<FileListGuard::Lease> scan = FileListGuard::take(User::Scan);
    ASSERT_TRUE(scan);
    EXPECT_EQ(FileListGuard::holder(), User::Scan);
    for (const User other :
         {User::Scan, User::CommandLineScan, User::FileSearch, User::MediumRemoval, User::Settings})
        EXPECT_FALSE(FileListGuard::take(other));

    test::ScriptedDialogs dialogs;
    dialogs.expectExactBox(MessageBoxKind::WarningCancel,
                           "Die Dateidatenbank wird gerade von einem Laufwerksscan verwendet!",
                           MessageBoxButton::Cancel);
    EXPECT_FALSE(FileListGuard::takeOrTell(User::MediumRemoval));

    // Handed to a worker thread and given back there.
    std::thread worker([lease = std::move(*scan)]() mutable { lease.release(); });
    worker.join();
    EXPECT_TRUE(FileListGuard::isFree());
    {
        std::optional<FileListGuard::Lease> search = FileListGuard::take(User::FileSearch);
        ASSERT_TRUE(search);
        EXPECT_EQ(FileListGuard::holder(), User::FileSearch);
    }
    EXPECT_TRUE(FileListGuard::isFree());

    const User users[] = {User::Scan, User::CommandLineScan, User::FileSearch, User::MediumRemoval,
                          User::Settings};
    QStringList texts;
    for (const User user : users)
        texts.append(FileListGuard::refusal(user));
    texts.removeDuplicates();
    EXPECT_EQ(texts.size(), 5);
}
