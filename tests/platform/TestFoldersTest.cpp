// The tests' own folders: each test takes away what it made, and the cases that run as another user
// work whatever rights the temporary folder gives.
#include "tests/support/TempDir.h"
#include "tests/support/TempEnvironment.h"
#include "tests/support/WithoutRootRights.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv::test {
namespace {

// Makes a folder or an empty file by the bytes of its name.
void make(const QByteArray &path, bool folder)
{
    if (folder) {
        ASSERT_EQ(::mkdir(path.constData(), 0755), 0) << path.toStdString();
    } else {
        const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0) << path.toStdString();
        ::close(fd);
    }
}

// What scans and exports leave: names that are not UTF-8, folders without rights, read-only files in a
// read-only folder.
TEST(TestFolders, ATestsFoldersGoWithEverythingInThem)
{
    QString root;
    {
        TempEnvironment env;
        root = QFileInfo(QDir::cleanPath(env.workDir())).path();
        const QByteArray work = QFile::encodeName(env.workDir());
        ASSERT_NO_FATAL_FAILURE(make(work + "medium", true));
        ASSERT_NO_FATAL_FAILURE(make(work + "medium/caf\xe9.txt", false));
        ASSERT_NO_FATAL_FAILURE(make(work + "medium/Kat\xe4log-\x81", true));
        ASSERT_NO_FATAL_FAILURE(make(work + "medium/Kat\xe4log-\x81/Spiele.db", false));
        ASSERT_NO_FATAL_FAILURE(make(work + "gesperrt", true));
        ASSERT_NO_FATAL_FAILURE(make(work + "gesperrt/innen", true));
        ASSERT_NO_FATAL_FAILURE(make(work + "gesperrt/innen/datei", false));
        ASSERT_NO_FATAL_FAILURE(make(work + "cdrom", true));
        ASSERT_NO_FATAL_FAILURE(make(work + "cdrom/Nur.KV", false));
        ::chmod((work + "cdrom/Nur.KV").constData(), 0444);
        ::chmod((work + "cdrom").constData(), 0555);
        ::chmod((work + "gesperrt/innen").constData(), 0);
        ::chmod((work + "gesperrt").constData(), 0);
        ASSERT_TRUE(QFileInfo::exists(root));
    }
    EXPECT_FALSE(QFileInfo::exists(root)) << root.toStdString();
}

TEST(TestFolders, DISABLED_ChildWorksInItsOwnFolders)
{
    TempEnvironment env;
    env.writeFile(QStringLiteral("a/b.txt"), "b");
    EXPECT_EQ(readFile(env.workDir() + QStringLiteral("a/b.txt")), "b");
}

// A temporary folder only its owner may enter (mode 0700) keeps another user out: the child that runs
// as one gets a folder of its own, and nothing stays behind in either.
TEST(TestFolders, AChildAsAnotherUserWorksUnderAPrivateTemporaryFolder)
{
    TempDir privateTemp;
    ASSERT_TRUE(privateTemp.isValid());
    ::chmod(QFile::encodeName(privateTemp.path()).constData(), 0700);
    const QByteArray saved = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(privateTemp.path()));
    runWithoutRootRights(QStringLiteral("TestFolders.DISABLED_ChildWorksInItsOwnFolders"));
    EXPECT_EQ(QDir(privateTemp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
    if (saved.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", saved);
}

} // namespace
} // namespace kv::test
