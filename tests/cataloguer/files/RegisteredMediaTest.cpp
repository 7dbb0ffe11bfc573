/*
 * Tests the registeredmedia helpers. listLine and checkLineOf convert between check-file lines and
 * the lines shown in a list. removeFromCheckFile deletes every line equal to a given one and
 * returns how many went. The rewrite tests use the files fixture's program folder and compare the
 * bytes left behind. They also cover a check file that is missing, one that is a folder, and one
 * that cannot be rewritten because its folder is read-only.
 */
#include "cataloguer/files/RegisteredMedia.h"
#include "cataloguer/core/ProgramDir.h"
#include "cataloguer/scan/CheckFile.h"
#include "platform/Error.h"
#include "tests/cataloguer/files/FilesFixture.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kv;

TEST(RegisteredMedia, ListLinesPutTheSeparatorBeforeTheSerialNumberAndBack)
{
    // The serial is the last eight characters, with " - " put before it: "MY DISK 1FFFFFFFF"
    // splits into "MY DISK 1" and "FFFFFFFF", and "0000ABCD" gets an empty label. A line shorter
    // than eight, such as "1234", is taken whole as the serial.
    const QList<QPair<QString, QString>> cases = {
        {"TOOLS0A1B2C3D", "TOOLS - 0A1B2C3D"},
        {"ABC1234ABCD", "ABC - 1234ABCD"},
        {"0000ABCD", " - 0000ABCD"},
        {"MY DISK 1FFFFFFFF", "MY DISK 1 - FFFFFFFF"},
        {"1234", " - 1234"},
    };
    for (const auto &[checkLine, listLine] : cases) {
        EXPECT_EQ(registeredmedia::listLine(checkLine), listLine);
        // Only lines with a full eight-character serial are checked in the reverse direction.
        if (checkLine.size() >= 8) {
            EXPECT_EQ(registeredmedia::checkLineOf(listLine), checkLine);
        }
    }
}

class CheckFileRewriteTest : public test::FilesTest {};

TEST_F(CheckFileRewriteTest, EveryEqualLineGoesAndTheOthersKeepTheirOrderAndLineEnds)
{
    // Matching is exact and case-sensitive: both "TOOLS0A1B2C3D" lines go while "tools0A1B2C3D"
    // stays, and the last line, written without a line end, gets CRLF in the rewrite.
    writeCheckFile("TOOLS0A1B2C3D\r\n0000ABCD\r\ntools0A1B2C3D\r\nTOOLS0A1B2C3D\r\nSPIELE1A2B3C4D");
    EXPECT_EQ(registeredmedia::removeFromCheckFile("TOOLS0A1B2C3D"), 2);
    EXPECT_EQ(test::readFile(CheckFile::path()), "0000ABCD\r\ntools0A1B2C3D\r\nSPIELE1A2B3C4D\r\n");
    // Nothing of it: the file stays as it is, byte for byte.
    EXPECT_EQ(registeredmedia::removeFromCheckFile("FEHLT00000000"), 0);
    EXPECT_EQ(test::readFile(CheckFile::path()), "0000ABCD\r\ntools0A1B2C3D\r\nSPIELE1A2B3C4D\r\n");
    EXPECT_EQ(registeredmedia::removeFromCheckFile("0000ABCD"), 1);
    EXPECT_EQ(registeredmedia::removeFromCheckFile("tools0A1B2C3D"), 1);
    EXPECT_EQ(registeredmedia::removeFromCheckFile("SPIELE1A2B3C4D"), 1);
    // Removing every line leaves an empty file that still exists, as the folder listing below
    // shows.
    EXPECT_EQ(test::readFile(CheckFile::path()), "");
    // No scratch file is left beside it.
    EXPECT_EQ(QDir(ProgramDir).entryList(QDir::Files), QStringList{"kv32list.chk"});
}

TEST_F(CheckFileRewriteTest, AMissingCheckFileHoldsNothingToRemove)
{
    // With no file the count is 0 and no file is created.
    EXPECT_EQ(registeredmedia::removeFromCheckFile("TOOLS0A1B2C3D"), 0);
    EXPECT_FALSE(QFile::exists(CheckFile::path()));
}

TEST_F(CheckFileRewriteTest, ACheckFileThatCannotBeReadIsReportedAndLeftAlone)
{
    // A folder at the check file's path cannot be read as a file; removeFromCheckFile throws Error
    // and the folder stays.
    ASSERT_TRUE(QDir().mkpath(CheckFile::path()));
    EXPECT_THROW(registeredmedia::removeFromCheckFile("TOOLS0A1B2C3D"), Error);
    EXPECT_TRUE(QFileInfo(CheckFile::path()).isDir());
}

// The program folder cannot be written: the rewrite fails with a message and the check file stays
// whole. As root every folder is writable, so the case runs in a child that has become an ordinary user.
TEST_F(CheckFileRewriteTest, AFailedRewriteLeavesTheCheckFileWhole)
{
    // The child must reach the program folder.
    test::TempDir shared(test::folderOthersCanReach());
    ASSERT_TRUE(shared.isValid());
    ProgramDir = shared.path() + QStringLiteral("/program/");
    ASSERT_TRUE(QDir().mkpath(ProgramDir));
    const QByteArray before = "TOOLS0A1B2C3D\r\n0000ABCD\r\n";
    writeCheckFile(before);
    // The program folder loses every write bit and its parent keeps only the owner's, so the child
    // can neither create a file beside the check file nor replace it; others may still read the
    // check file.
    const QString folder = QDir::cleanPath(ProgramDir);
    const QString root = QFileInfo(folder).absolutePath();
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                        QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    const QFile::Permissions rootBefore = QFile::permissions(root);
    ASSERT_TRUE(QFile::setPermissions(root, readOnly | QFile::WriteOwner));
    ASSERT_TRUE(QFile::setPermissions(folder, readOnly));
    QFile::setPermissions(CheckFile::path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);

    // The child leaves root if it runs as root, then must get an Error whose message names the
    // check file; exit codes 0 to 3 report which outcome it saw.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(3);
        try {
            registeredmedia::removeFromCheckFile("0000ABCD");
        } catch (const Error &error) {
            ::_exit(error.message().contains(CheckFile::path()) ? 0 : 2);
        }
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Write bits are given back before the status is checked, so the temporary folder can be
    // cleaned up.
    QFile::setPermissions(folder, readOnly | QFile::WriteOwner);
    QFile::setPermissions(root, rootBefore);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: no failure reported, 2: a message without the file, 3: no user";
    // Both lines stay and no scratch file is left beside the check file.
    EXPECT_EQ(test::readFile(CheckFile::path()), before);
    EXPECT_EQ(QDir(ProgramDir).entryList(QDir::Files), QStringList{"kv32list.chk"});
}
