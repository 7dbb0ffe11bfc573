/*
 * Tests the list of registered media: each entry is the label followed directly by the serial, one
 * per CRLF line, and look-ups must match a stored line exactly. The first look-up creates the
 * file, empty. Entries are written by appending and become visible to new instances after
 * CloseCheckFile. When the program folder is missing, look-ups report nothing and writes are
 * dropped without an error.
 */
#include "cataloguer/scan/CheckFile.h"
#include "cataloguer/core/ProgramDir.h"
#include "tests/cataloguer/scan/RecordingScanView.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace kv;

class CheckFileTest : public test::ScanTest {};

TEST_F(CheckFileTest, MediaAreListedOncePerLineWithCrLfAndComparedExactly)
{
    EXPECT_EQ(CheckFile::path(), env.programDir() + QStringLiteral("kv32list.chk"));
    CheckFile scan;
    EXPECT_FALSE(scan.FindInCheckFile(QStringLiteral("TOOLS"), QStringLiteral("0A1B2C3D")));
    // The first look-up makes the file, empty.
    EXPECT_TRUE(QFile::exists(CheckFile::path()));
    EXPECT_TRUE(test::readFile(CheckFile::path()).isEmpty());
    scan.AppendToCheckFile(QStringLiteral("TOOLS"), QStringLiteral("0A1B2C3D"));
    // With an empty label the line holds the serial alone.
    scan.AppendToCheckFile(QString(), QStringLiteral("0000ABCD"));
    scan.AppendToCheckFile(QStringLiteral("Mein Stick"), QStringLiteral("12345678"));
    scan.CloseCheckFile();
    EXPECT_EQ(test::readFile(CheckFile::path()),
              QByteArray("TOOLS0A1B2C3D\r\n0000ABCD\r\nMein Stick12345678\r\n"));

    // Each unlisted case differs from a stored line in one way: label case, serial case, a
    // trailing space or a shortened label.
    struct Case {
        const char *label;
        const char *serial;
        bool listed;
    } cases[] = {
        {"TOOLS", "0A1B2C3D", true},   {"tools", "0A1B2C3D", false},     {"TOOLS", "0a1b2c3d", false},
        {"", "0000ABCD", true},        {"Mein Stick", "12345678", true}, {"Mein", "12345678", false},
        {"TOOLS ", "0A1B2C3D", false},
    };
    for (const Case &c : cases) {
        // A fresh instance per case makes each look-up read the closed file rather than the first
        // instance's state.
        CheckFile again;
        EXPECT_EQ(again.FindInCheckFile(QString::fromUtf8(c.label), QString::fromUtf8(c.serial)), c.listed)
            << c.label << c.serial;
    }
    EXPECT_EQ(CheckFile::readLines(), QStringList({"TOOLS0A1B2C3D", "0000ABCD", "Mein Stick12345678"}));
    // In these cases the serial is the last eight characters and the label is what precedes them.
    EXPECT_EQ(CheckFile::labelOf(QStringLiteral("TOOLS0A1B2C3D")), QStringLiteral("TOOLS"));
    EXPECT_EQ(CheckFile::serialOf(QStringLiteral("TOOLS0A1B2C3D")), QStringLiteral("0A1B2C3D"));
    EXPECT_EQ(CheckFile::labelOf(QStringLiteral("0000ABCD")), QString());
}

TEST_F(CheckFileTest, AnUnwritableFileLeavesTheMediumUnregisteredWithoutFailing)
{
    // The program folder is gone: nothing can be read or written, and nothing raises.
    ProgramDir = env.workDir() + QStringLiteral("weg/");
    CheckFile scan;
    EXPECT_FALSE(scan.FindInCheckFile(QStringLiteral("A"), QStringLiteral("00000001")));
    scan.AppendToCheckFile(QStringLiteral("A"), QStringLiteral("00000001"));
    scan.CloseCheckFile();
    EXPECT_TRUE(CheckFile::readLines().isEmpty());
}
