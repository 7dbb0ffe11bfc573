/*
 * Tests DiskIdentity's helpers: one turns a file system UUID into a 32-bit volume serial, others
 * format that serial, cut labels to 11 characters and decode udev's \xHH escapes. It also tests
 * lookUp, which finds a label and serial for a device in a folder laid out like udev's by-label
 * and by-uuid links. lookUp matches by major and minor number and, failing that, by device path.
 */
#include "platform/DiskIdentity.h"
#include "tests/support/TempEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace kv;

TEST(DiskIdentity, SerialFromUuid)
{
    struct Case {
        const char *uuid;
        quint32 serial;
    };
    // The digits are chosen by shape: eight hex digits in two halves, sixteen giving the low half,
    // otherwise the first eight digits. Shorter or non-hex text gives 0.
    const Case cases[] = {
        {"1A2B-3C4D", 0x1A2B3C4D},                            // FAT, exFAT
        {"1a2b-3c4d", 0x1A2B3C4D},                            //
        {"5E9C4D5B9C4D2F21", 0x9C4D2F21},                     // NTFS: Windows shows the low half
        {"3e6be9de-8139-11d1-9106-a43f08d823a6", 0x3E6BE9DE}, // any other: the first eight digits
        {"2020-01-01-12-00-00-00", 0x20200101},               // CD
        {"ABC", 0},                                           // too short
        {"", 0},
        {"xyz-not-hex", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DiskIdentity::serialFromUuid(QString::fromUtf8(c.uuid)), c.serial) << c.uuid;
}

TEST(DiskIdentity, SerialTextAndLabelCapacity)
{
    EXPECT_EQ(DiskIdentity::serialText(0x1a2b3c4d), "1A2B3C4D");
    EXPECT_EQ(DiskIdentity::serialText(0xabc), "00000ABC");
    EXPECT_EQ(DiskIdentity::serialText(0), "00000000");
    EXPECT_EQ(DiskIdentity::fitLabel("ABCDEFGHIJKLMNOP"), "ABCDEFGHIJK");
    EXPECT_EQ(DiskIdentity::fitLabel("Grüße"), "Grüße");
}

TEST(DiskIdentity, UdevEscapesAreDecoded)
{
    EXPECT_EQ(DiskIdentity::decodeUdevName("SPIELE\\x20CD"), "SPIELE CD");
    EXPECT_EQ(DiskIdentity::decodeUdevName("A\\x2fB"), "A/B");
    // The escaped bytes are read together as UTF-8, so each two-byte sequence becomes one letter.
    EXPECT_EQ(DiskIdentity::decodeUdevName("GR\\xc3\\x9c\\xc3\\x9f"), "GRÜß");
    // An escape without two hex digits after it stays as written, both for bad digits and at the
    // end of the name.
    EXPECT_EQ(DiskIdentity::decodeUdevName("\\xZZ"), "\\xZZ");
    EXPECT_EQ(DiskIdentity::decodeUdevName("END\\x2"), "END\\x2");
}

// udev's links lead to device nodes; /dev/null (1:3) and /dev/zero (1:5) stand in for disks.
class DiskIdentityLookUp : public test::IsolatedTest {
protected:
    // /dev/null is 1:3 and /dev/zero 1:5, so a lookUp with those numbers must match the links
    // leading to them.
    void SetUp() override
    {
        udev = env.workDir() + "udev";
        QDir().mkpath(udev + "/by-label");
        QDir().mkpath(udev + "/by-uuid");
        ASSERT_TRUE(QFile::link("/dev/null", udev + "/by-label/SPIELE\\x20FUER\\x20DICH"));
        ASSERT_TRUE(QFile::link("/dev/null", udev + "/by-uuid/1A2B-3C4D"));
        ASSERT_TRUE(QFile::link("/dev/zero", udev + "/by-uuid/3e6be9de-8139-11d1-9106-a43f08d823a6"));
    }
    QString udev;
};

TEST_F(DiskIdentityLookUp, FindsTheDeviceByNumber)
{
    const DiskIdentity null = DiskIdentity::lookUp(udev, 1, 3, "/dev/sdz1");
    EXPECT_EQ(null.label, "SPIELE FUER"); // cut to 11 characters
    EXPECT_EQ(null.serial, 0x1A2B3C4Du);
    const DiskIdentity zero = DiskIdentity::lookUp(udev, 1, 5, "");
    EXPECT_EQ(zero.label, "");
    EXPECT_EQ(zero.serial, 0x3E6BE9DEu);
}

TEST_F(DiskIdentityLookUp, FindsTheDeviceByPathWhenTheNumberIsAnonymous)
{
    // 0:99 matches no link, so the test expects the path /dev/null to be used instead.
    const DiskIdentity identity = DiskIdentity::lookUp(udev, 0, 99, "/dev/null");
    EXPECT_EQ(identity.label, "SPIELE FUER");
    EXPECT_EQ(identity.serial, 0x1A2B3C4Du);
}

TEST_F(DiskIdentityLookUp, UnknownDeviceOrMissingFolderGivesNoIdentity)
{
    for (const QString &folder : {udev, env.workDir() + "missing"}) {
        // Neither folder holds a link to 8:1 and the path is no device node, so both results stay
        // empty.
        const DiskIdentity identity = DiskIdentity::lookUp(folder, 8, 1, "server:/export");
        EXPECT_EQ(identity.label, "");
        EXPECT_EQ(identity.serial, 0u);
    }
}
