/*
 * Checks that shownFileName::toStored leads a name shown as text back to the file's bytes. This
 * matters when the on-disk name is not UTF-8 and decoding it puts in a replacement character;
 * names with no such file come back unchanged.
 */
#include "platform/ShownFileName.h"
#include "platform/StoredFileName.h"
#include "tests/support/TempEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace kv::test {
namespace {

// What Qt's file dialog shows for a name that is no UTF-8 leads back to the file.
TEST(ShownFileName, LeadsBackToTheFile)
{
    TempEnvironment env;
    const QByteArray folder = QFile::encodeName(env.workDir());
    // These bytes are not valid UTF-8, so the shown name holds a replacement character, and the
    // byte it stood for can only be found from the file on disk.
    const QByteArray name = "Kat\xe4log.db";
    const int fd = ::open((folder + name).constData(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    const QString shown = env.workDir() + QFile::decodeName(name);
    EXPECT_TRUE(shown.contains(QChar::ReplacementCharacter));
    EXPECT_EQ(storedFileName::toNative(shownFileName::toStored(shown)), folder + name);
    const QString plain = env.workDir() + QStringLiteral("fehlt.db");
    EXPECT_EQ(shownFileName::toStored(plain), plain);
    // A replacement character with no matching file leaves the name as it is.
    const QString missing = env.workDir() + QFile::decodeName("Nicht\xff.db");
    EXPECT_EQ(shownFileName::toStored(missing), missing);
    ::unlink((folder + name).constData());
}

} // namespace
} // namespace kv::test
