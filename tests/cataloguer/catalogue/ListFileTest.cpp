/*
 * Tests ListFile, which reads and writes the category and status list files. readEntries gives one
 * entry per line, readText gives the text the list editor shows, writeText stores edited text, and
 * fileName places both files in ProgramDir. A parametrised suite writes each ReadCase's bytes to a
 * file and checks both readers against the case; the plain tests cover read and write errors, the
 * written byte form, the file names, and the shipped list files against BuiltInLists.
 */
#include "cataloguer/catalogue/ListFile.h"
#include "cataloguer/catalogue/BuiltInLists.h"
#include "cataloguer/core/ProgramDir.h"
#include "platform/Error.h"
#include "tests/support/TempEnvironment.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

using kv::ListFile;

// One file's raw bytes together with what readEntries and readText should make of them; name
// labels the case in test names and in failure output.
struct ReadCase {
    const char *name;
    QByteArray bytes;
    QStringList entries;
    QString text; // what the list editor's box shows
};

// gtest finds this PrintTo through argument-dependent lookup when it prints a parameter, so a
// failure shows the case name and not the struct's raw bytes.
void PrintTo(const ReadCase &c, std::ostream *os)
{
    *os << c.name;
}

// The plain tests below reuse this class through TEST_F for its temporary environment and never
// call GetParam.
class ListFileRead : public kv::test::IsolatedTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ListFileRead, EntriesAndEditorText)
{
    const ReadCase &c = GetParam();
    const QString path = env.writeFile(QStringLiteral("KATLIST.TXT"), c.bytes);
    EXPECT_EQ(ListFile::readEntries(path), c.entries);
    EXPECT_EQ(ListFile::readText(path), c.text);
}

// The cases show that CR LF, a lone LF and a lone CR each end a line. A final line end adds no
// empty entry but stays in the editor text, and an empty line inside is kept. A NUL ends the text
// in mid-line: the explicit length 24 (7 + 10 + 7 bytes) keeps the NUL and what follows in the
// array. High bytes read as single-byte umlauts.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListFileRead,
    ::testing::Values(
        ReadCase{"CrLf", QByteArray("Spiel\r\nTreiber\r\n"), {"Spiel", "Treiber"}, "Spiel\nTreiber\n"},
        ReadCase{"LoneLf", QByteArray("Spiel\nTreiber\n"), {"Spiel", "Treiber"}, "Spiel\nTreiber\n"},
        ReadCase{"LoneCr", QByteArray("Spiel\rTreiber"), {"Spiel", "Treiber"}, "Spiel\nTreiber"},
        ReadCase{"MixedEnds", QByteArray("a\r\nb\rc\nd"), {"a", "b", "c", "d"}, "a\nb\nc\nd"},
        ReadCase{
            "LastLineWithoutEnd", QByteArray("Spiel\r\nTreiber"), {"Spiel", "Treiber"}, "Spiel\nTreiber"},
        ReadCase{"EmptyLineInside",
                 QByteArray("Spiel\r\n\r\nTreiber\r\n"),
                 {"Spiel", "", "Treiber"},
                 "Spiel\n\nTreiber\n"},
        ReadCase{"NulEndsTheText",
                 QByteArray("Spiel\r\nTrei\0ber\r\nSound\r\n", 24),
                 {"Spiel", "Trei"},
                 "Spiel\nTrei"},
        ReadCase{"EmptyFile", QByteArray(), {}, ""},
        ReadCase{"AnsiUmlauts",
                 QByteArray("\xc4ltere Version\r\nUngewi\xdf\r\n"),
                 {"Ältere Version", "Ungewiß"},
                 "Ältere Version\nUngewiß\n"}),
    [](const ::testing::TestParamInfo<ReadCase> &info) { return std::string(info.param.name); });

// Both a missing file and a folder throw kv::Error whose message names the path; ADD_FAILURE
// records a missing throw without ending the loop.
TEST_F(ListFileRead, MissingOrUnreadableFileNamesThePath)
{
    const QString missing = env.workDir() + QStringLiteral("STATLIST.TXT");
    for (const QString &path : {missing, env.workDir()}) {
        try {
            ListFile::readEntries(path);
            ADD_FAILURE() << "no error for " << path.toStdString();
        } catch (const kv::Error &error) {
            EXPECT_EQ(error.message(), QStringLiteral("Kann Datei %1 nicht öffnen").arg(path));
        }
        EXPECT_THROW(ListFile::readText(path), kv::Error);
    }
}

// The file is created first, because writeText only writes into an existing file. Each LF becomes
// CR LF and each umlaut one byte, and a last line typed without an end gets none. Empty text
// truncates the file to zero bytes, which reads back as no entries.
TEST_F(ListFileRead, WritingGivesCrLfAnsiAndKeepsTheLastLineAsTyped)
{
    const QString path = env.writeFile(QStringLiteral("KATLIST.TXT"), "alt\n");
    ListFile::writeText(path, QStringLiteral("Spiel\nÜberaltert\n\nSound"));
    EXPECT_EQ(kv::test::readFile(path), QByteArray("Spiel\r\n\xdc"
                                                   "beraltert\r\n\r\nSound"));
    ListFile::writeText(path, QStringLiteral("Spiel\n"));
    EXPECT_EQ(kv::test::readFile(path), QByteArray("Spiel\r\n"));
    ListFile::writeText(path, QString());
    EXPECT_EQ(kv::test::readFile(path), QByteArray());
    EXPECT_EQ(ListFile::readEntries(path), QStringList());
}

// For a missing file and for a folder alike, writeText throws the create message and leaves no
// file behind.
TEST_F(ListFileRead, WritingNeverCreatesAListFile)
{
    for (const QString &path : {env.workDir() + QStringLiteral("KATLIST.TXT"), env.workDir()}) {
        try {
            ListFile::writeText(path, QStringLiteral("Spiel"));
            ADD_FAILURE() << "no error for " << path.toStdString();
        } catch (const kv::Error &error) {
            EXPECT_EQ(error.message(), QStringLiteral("Kann Datei %1 nicht erstellen").arg(path));
        }
    }
    EXPECT_FALSE(QFile::exists(env.workDir() + QStringLiteral("KATLIST.TXT")));
}

// ProgramDir is a process-wide global, so it is saved and put back; EXPECT_EQ does not return
// early, so the restore always runs.
TEST(ListFileNames, BothFilesLieInTheProgramFolder)
{
    const QString saved = ProgramDir;
    ProgramDir = QStringLiteral("/opt/kv32/");
    EXPECT_EQ(ListFile::fileName(ListFile::Categories), QStringLiteral("/opt/kv32/KATLIST.TXT"));
    EXPECT_EQ(ListFile::fileName(ListFile::States), QStringLiteral("/opt/kv32/STATLIST.TXT"));
    ProgramDir = saved;
}

// KV32_SOURCE_DIR comes from the build and points into the source tree. The shipped files must
// give the built-in lists in the same order.
TEST(BuiltInLists, ShippedFilesHoldTheBuiltInItems)
{
    // The installation set ships the built-in lists, so a fresh install offers the same items with or
    // without the files.
    const QString resources = QStringLiteral(KV32_SOURCE_DIR "/resources/");
    EXPECT_EQ(ListFile::readEntries(resources + QStringLiteral("KATLIST.TXT")),
              kv::BuiltInLists::categories());
    EXPECT_EQ(ListFile::readEntries(resources + QStringLiteral("STATLIST.TXT")), kv::BuiltInLists::states());
}

// 209 minus 199 gives the ten categories missing from the search list; four of them are checked by
// name, together with the sizes of the medium and status lists.
TEST(BuiltInLists, SearchCategoriesLeaveOutTheTenNewerKinds)
{
    const QStringList &all = kv::BuiltInLists::categories();
    const QStringList &search = kv::BuiltInLists::searchCategories();
    EXPECT_EQ(all.size(), 209);
    EXPECT_EQ(search.size(), 199);
    for (const char *left : {"CD-R Brenner Software", "MP3 Player", "Wave Grabber", "PDF-Reader"}) {
        EXPECT_TRUE(all.contains(QLatin1String(left)));
        EXPECT_FALSE(search.contains(QLatin1String(left)));
    }
    EXPECT_EQ(kv::BuiltInLists::mediumKinds().size(), 26);
    EXPECT_EQ(kv::BuiltInLists::states().size(), 13);
}

} // namespace
