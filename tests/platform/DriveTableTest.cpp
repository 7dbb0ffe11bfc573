/*
 * Tests DriveTable, which maps drive letters to host folders from a parsed mount table and a
 * pinned drive table text, taking labels and serials from a udev-style link folder. SetUp makes
 * the folders, the udev links, the mount table and the pinned text, and table() builds a
 * DriveTable from them; a test may change pinned before calling table(). The checks cover letter
 * order, medium presence, volume information and disk space, and path conversion in both
 * directions. They also cover line-numbered problem reports and the drives:: functions that read
 * drives.conf from the configuration folder.
 */
#include "platform/DriveTable.h"
#include "platform/Drives.h"
#include "platform/Error.h"
#include "tests/support/TempEnvironment.h"

#include <QDir>
#include <QFile>
#include <QStorageInfo>

#include <gtest/gtest.h>

using namespace kv;

// A host with "/" and a USB stick in its mount table, udev links for the stick, and a drive table file
// that pins two folders, a mount point with nothing on it and the stick's mount point.
class DriveTableTest : public test::IsolatedTest {
protected:
    void SetUp() override
    {
        work = env.workDir();
        for (const char *folder : {"cd1/SPIELE", "cd2", "stick", "usb"})
            QDir().mkpath(work + folder);
        QDir().mkpath(work + "udev/by-label");
        QDir().mkpath(work + "udev/by-uuid");
        ASSERT_TRUE(QFile::link("/dev/null", work + "udev/by-label/SPIELE\\x20CD"));
        ASSERT_TRUE(QFile::link("/dev/null", work + "udev/by-uuid/1A2B-3C4D"));
        // The lines follow the mountinfo layout: id, parent, major:minor, root, mount point,
        // options, "-", type, source. The usb line uses 1:3, the numbers of /dev/null, so the udev
        // links above describe it.
        mounts = MountTable::parse("27 1 254:0 / / rw - ext4 /dev/vda rw\n"
                                   "21 27 0:20 / /proc rw - proc proc rw\n"
                                   "50 27 1:3 / " +
                                   QFile::encodeName(work + "usb") +
                                   " rw - vfat /dev/sdz1 rw\n"
                                   "51 27 8:1 / /media/nowhere rw - ext4 /dev/sdy1 rw\n");
        // E pins a folder with its own label and serial. F, written without a colon, pins a folder
        // given with spaces around "=" and a trailing slash. G pins a mount point where nothing is
        // mounted, and H pins the usb mount point.
        pinned = "# Testlaufwerke\n"
                 "[E:]\n"
                 "folder=" +
                 work +
                 "cd1\n"
                 "label=MEINE GROSSE CD\n"
                 "serial=1234-abcd\n"
                 "\n"
                 "[f]\n"
                 "folder = " +
                 work +
                 "cd2/\n"
                 "[G:]\n"
                 "mount=" +
                 work +
                 "stick\n"
                 "[H:]\n"
                 "mount=" +
                 work + "usb\n";
    }

    // Built anew on each call, so changes to pinned or to the folders show in the next table().
    DriveTable table() const { return DriveTable::build(mounts, pinned, work + "udev"); }

    QString work;
    MountTable mounts;
    QString pinned;
};

TEST_F(DriveTableTest, PinnedLettersAndMountTableLetters)
{
    const DriveTable drives = table();
    EXPECT_TRUE(drives.problems().isEmpty()) << drives.problems().join('\n').toStdString();
    struct Expected {
        char letter;
        QString root;
        DriveTable::Origin origin;
    };
    // Pinned letters keep their places. Mount table entries that are not pinned take free letters
    // from C in mount table order; /proc gets none, and the usb mount point appears only once, as
    // pinned H.
    const QList<Expected> expected = {
        {'C', "/", DriveTable::Origin::MountTable},
        {'D', "/media/nowhere/", DriveTable::Origin::MountTable},
        {'E', work + "cd1/", DriveTable::Origin::PinnedFolder},
        {'F', work + "cd2/", DriveTable::Origin::PinnedFolder},
        {'G', work + "stick/", DriveTable::Origin::PinnedMountPoint},
        {'H', work + "usb/", DriveTable::Origin::PinnedMountPoint}, // the stick's mount point is pinned
    };
    ASSERT_EQ(drives.drives().size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(drives.drives()[i].letter, QLatin1Char(expected[i].letter));
        EXPECT_EQ(drives.drives()[i].root, expected[i].root);
        EXPECT_EQ(drives.drives()[i].origin, expected[i].origin);
    }
    // Each root is followed by a NUL: six roots of three characters plus a NUL each make the 24
    // units compared.
    EXPECT_EQ(drives.logicalDriveStrings(), QString::fromUtf16(u"C:\\\0D:\\\0E:\\\0F:\\\0G:\\\0H:\\\0", 24));
    EXPECT_EQ(drives.logicalDriveList(), "C:\\ D:\\ E:\\ F:\\ G:\\ H:\\ ");
}

TEST_F(DriveTableTest, PinnedLetterWinsOverTheMountTable)
{
    // Pinning C and D pushes the mount table's drives on to the next free letters.
    pinned = "[C:]\nfolder=" + work + "cd1\n[D]\nfolder=" + work + "cd2\n";
    const DriveTable drives = table();
    ASSERT_EQ(drives.drives().size(), 5);
    EXPECT_EQ(drives.drive('C')->root, work + "cd1/");
    EXPECT_EQ(drives.drive('D')->root, work + "cd2/");
    EXPECT_EQ(drives.drive('E')->root, "/"); // "/" takes the first free letter
    EXPECT_EQ(drives.drive('F')->root, "/media/nowhere/");
    EXPECT_EQ(drives.drive('G')->root, work + "usb/");
}

TEST_F(DriveTableTest, MediumVolumeAndSize)
{
    const DriveTable drives = table();
    struct Expected {
        char letter;
        bool present;
        const char *label;
        const char *serial;
    };
    const Expected cases[] = {
        {'E', true, "MEINE GROSS", "1234ABCD"}, // pinned label cut to 11 characters
        {'e', true, "MEINE GROSS", "1234ABCD"}, // lower case
        {'F', true, "", "00000000"},            // the folder's file system ("/") has no udev links here
        {'G', false, "", ""},                   // a pinned mount point with nothing mounted
        {'H', true, "SPIELE CD", "1A2B3C4D"},   // what udev says of the mounted stick
        {'D', false, "", ""},                   // a mount point that cannot be read
        {'Z', false, "", ""},                   // no such drive
    };
    // Every present drive lies on the file system holding work, so each total must equal its size.
    const QStorageInfo storage(work);
    for (const Expected &c : cases) {
        const QChar letter = QLatin1Char(c.letter);
        EXPECT_EQ(drives.mediumPresent(letter), c.present) << c.letter;
        const auto volume = drives.volumeInformation(letter);
        const auto space = drives.diskSpace(letter);
        ASSERT_EQ(volume.has_value(), c.present) << c.letter;
        ASSERT_EQ(space.has_value(), c.present) << c.letter;
        if (!c.present)
            continue;
        EXPECT_EQ(volume->label, QString::fromUtf8(c.label)) << c.letter;
        EXPECT_EQ(volume->serialText(), QString::fromUtf8(c.serial)) << c.letter;
        EXPECT_EQ(space->totalBytes, storage.bytesTotal()) << c.letter;
        EXPECT_GT(space->freeBytes, 0) << c.letter;
        EXPECT_LE(space->freeBytes, space->totalBytes) << c.letter;
    }
}

// A drive pinned with only a label or only a serial number takes the other from the file system it
// lies on (here the stick, known to udev as "SPIELE CD" with the serial 1A2B3C4D).
TEST_F(DriveTableTest, PinnedLabelOrSerialAloneTakesTheOtherFromTheSystem)
{
    // K pins an empty label, which the test expects to count as a label of its own rather than
    // none.
    pinned = "[I:]\nfolder=" + work +
             "usb\nlabel=EIGEN\n"
             "[J:]\nfolder=" +
             work +
             "usb\nserial=0000-BEEF\n"
             "[K:]\nmount=" +
             work + "usb\nlabel=\n";
    const DriveTable drives = table();
    ASSERT_TRUE(drives.problems().isEmpty()) << drives.problems().join('\n').toStdString();
    const struct {
        char letter;
        const char *label;
        const char *serial;
    } cases[] = {
        {'I', "EIGEN", "1A2B3C4D"},
        {'J', "SPIELE CD", "0000BEEF"},
        {'K', "", "1A2B3C4D"}, // an empty label pinned is a label
    };
    for (const auto &c : cases) {
        const auto volume = drives.volumeInformation(QLatin1Char(c.letter));
        ASSERT_TRUE(volume.has_value()) << c.letter;
        EXPECT_EQ(volume->label, QString::fromUtf8(c.label)) << c.letter;
        EXPECT_EQ(volume->serialText(), QString::fromUtf8(c.serial)) << c.letter;
    }
}

TEST_F(DriveTableTest, PinnedFolderThatIsGoneHoldsNoMedium)
{
    // Removing the folder after SetUp leaves the pinned entry but no medium.
    QDir(work + "cd2").removeRecursively();
    EXPECT_FALSE(table().mediumPresent('F'));
    EXPECT_FALSE(table().volumeInformation('F').has_value());
}

TEST_F(DriveTableTest, BadLettersAreNoDrives)
{
    const DriveTable drives = table();
    // The characters sit just outside the letter ranges: "@" before A, "[" after Z, "`" and "{"
    // around a to z. There are also a non-ASCII letter, a dotless ı whose upper case is I, and the
    // null character.
    for (const QChar letter : {QChar(u'1'), QChar(u'@'), QChar(u'['), QChar(u'`'), QChar(u'{'), QChar(u' '),
                               QChar(u'Ä'), QChar(u'ı'), QChar()}) {
        EXPECT_EQ(drives.drive(letter), nullptr) << int(letter.unicode());
        EXPECT_FALSE(drives.mediumPresent(letter)) << int(letter.unicode());
    }
}

TEST_F(DriveTableTest, DrivePathToHostPath)
{
    const DriveTable drives = table();
    struct Case {
        const char *drivePath;
        QString hostPath;
    };
    const QString cd = work + "cd1/";
    // The letter's case is ignored but the path's case is kept. "." and ".." are resolved, and
    // ".." stops at the drive's root. U+EF5C becomes a literal backslash in a host name.
    const QList<Case> cases = {
        {"E:\\SPIELE\\", cd + "SPIELE/"},
        {"e:\\spiele\\x.exe", cd + "spiele/x.exe"},
        {"E:\\", cd},
        {"e:", cd},
        {"E:SPIELE", cd + "SPIELE"},
        {"E:/SPIELE/", cd + "SPIELE/"},
        {"E:\\A\\.\\B\\..\\C", cd + "A/C"},
        {"E:\\..\\..\\etc\\passwd", cd + "etc/passwd"}, // never above the drive's root
        {"E:\\..", cd},
        // A backslash inside a name, as a drive path keeps it (U+EF5C).
        {"E:\\a\uef5c"
         "b\\in\uef5cner\\",
         cd + "a\\b/in\\ner/"},
        {"C:\\TEMP\\", "/TEMP/"},
        {"H:\\Datei mit Blank.txt", work + "usb/Datei mit Blank.txt"},
        {"Q:\\x", ""}, // no such drive
        {"1:\\x", ""},
        {"\\x", ""},
        {"E", ""},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(drives.hostPath(QString::fromUtf8(c.drivePath)), c.hostPath) << c.drivePath;
}

TEST_F(DriveTableTest, HostPathToDrivePath)
{
    const DriveTable drives = table();
    struct Case {
        QString hostPath;
        const char *drivePath;
    };
    // cd10 begins with the text cd1 but is not below that folder, so its path must not get E:.
    const QList<Case> cases = {
        {work + "cd1/SPIELE/", "E:\\SPIELE\\"},
        {work + "cd1/SPIELE/a b.txt", "E:\\SPIELE\\a b.txt"},
        {work + "cd1", "E:\\"},
        {work + "cd1/", "E:\\"},
        {work + "cd1/./x/../y", "E:\\y"},
        {work + "cd1/a\\b/in\\ner/", "E:\\a\uef5c"
                                     "b\\in\uef5cner\\"},
        {work + "cd10/x", ""}, // not below cd1: falls to C:, checked below
        {work + "usb/x", "H:\\x"},
        {"/etc/passwd", "C:\\etc\\passwd"},
        {"/", "C:\\"},
        {"relative/path", ""},
        {"", ""},
    };
    for (const Case &c : cases) {
        if (c.hostPath == work + "cd10/x")
            EXPECT_TRUE(drives.drivePath(c.hostPath).startsWith("C:\\")) << c.hostPath.toStdString();
        else
            EXPECT_EQ(drives.drivePath(c.hostPath), QString::fromUtf8(c.drivePath))
                << c.hostPath.toStdString();
    }
    // Nothing is mounted on G:'s mount point, so a path there lies on the file system below it.
    EXPECT_TRUE(drives.drivePath(work + "stick/x").startsWith("C:\\"));
    // Both ways give the same path back.
    for (const QString &path : {work + "cd1/SPIELE/x.exe", work + "cd1/a\\b/x\\y.exe"})
        EXPECT_EQ(drives.hostPath(drives.drivePath(path)), path);
}

TEST_F(DriveTableTest, HostPathOutsideEveryDriveHasNoLetter)
{
    // mounttable=no drops every mount table drive, so only E to H remain and a path outside them
    // has no drive path.
    pinned.prepend("mounttable=no\n");
    const DriveTable drives = table();
    EXPECT_EQ(drives.logicalDriveList(), "E:\\ F:\\ G:\\ H:\\ ");
    EXPECT_EQ(drives.drivePath("/etc/passwd"), "");
    EXPECT_EQ(drives.drivePath(work + "stick/x"), "");
    EXPECT_EQ(drives.drivePath(work + "cd2/x"), "F:\\x");
}

TEST_F(DriveTableTest, FaultyLinesAreReportedAndSkipped)
{
    struct Case {
        const char *text;
        int line;
        const char *says;
    };
    const Case cases[] = {
        {"[1:]\nfolder=/tmp", 1, "1: ist kein Laufwerksbuchstabe"},
        {"[E:]\nfolder=/tmp\n[e]\nfolder=/var", 3, "Laufwerk E: ist schon eingetragen"},
        {"[E:]\nfolder=/tmp\ncolour=blue", 3, "unbekannter Schlüssel colour"},
        {"[E:]\nfolder=/tmp\nserial=123456789", 3, "Seriennummer 123456789"},
        {"[E:]\nfolder=/tmp\nserial=12G4", 3, "Seriennummer 12G4"},
        {"[E:]\nfolder=Medien/CD", 2, "der Pfad Medien/CD ist nicht absolut"},
        {"[E:]\nlabel=X", 1, "Laufwerk E: braucht folder= oder mount="},
        {"[E:]\nfolder=/tmp\nmount=/mnt", 3, "Laufwerk E: hat mehr als einen Ordner"},
        {"[E:]\nfolder=/tmp\nunsinn", 3, "unverständlicher Eintrag unsinn"},
        {"mounttable=maybe", 1, "mounttable= verlangt yes oder no"},
        {"label=X", 1, "unbekannter Schlüssel label"},
    };
    for (const Case &c : cases) {
        // Each faulty text is followed by a good entry for K, so a problem must not stop the rest
        // of the text from being read.
        const QString text = QString::fromUtf8(c.text) + "\n[K:]\nfolder=" + work + "cd1\n";
        const DriveTable drives = DriveTable::build(mounts, text, work + "udev");
        ASSERT_EQ(drives.problems().size(), 1) << c.text;
        // Problems are reported in German and start with the line number, counted from 1.
        EXPECT_TRUE(
            drives.problems()[0].startsWith(QStringLiteral("Laufwerkstabelle, Zeile %1: ").arg(c.line)))
            << drives.problems()[0].toStdString();
        EXPECT_TRUE(drives.problems()[0].contains(QString::fromUtf8(c.says)))
            << drives.problems()[0].toStdString();
        // The good entries still count.
        ASSERT_NE(drives.drive('K'), nullptr) << c.text;
        EXPECT_EQ(drives.drive('K')->root, work + "cd1/");
    }
    // A faulty drive gets no letter; the first of two entries for a letter stays.
    const DriveTable drives =
        DriveTable::build(mounts, "mounttable=no\n[E:]\nfolder=/tmp\n[e]\nfolder=/var\n[F:]\n"
                                  "folder=/tmp\nserial=xyz\n");
    EXPECT_EQ(drives.logicalDriveList(), "E:\\ ");
    EXPECT_EQ(drives.drive('E')->root, "/tmp/");
}

TEST_F(DriveTableTest, SerialForms)
{
    // Dashes are dropped and the digits are padded to eight with leading zeros.
    const char *forms[][2] = {
        {"1A2B-3C4D", "1A2B3C4D"}, {"abc", "00000ABC"}, {"12-34", "00001234"}, {"0", "00000000"}};
    for (const auto &form : forms) {
        const DriveTable drives = DriveTable::build(
            mounts, "[E:]\nfolder=" + work + "cd1\nserial=" + QString::fromUtf8(form[0]) + "\n",
            work + "udev");
        ASSERT_TRUE(drives.volumeInformation('E').has_value()) << form[0];
        EXPECT_EQ(drives.volumeInformation('E')->serialText(), QString::fromUtf8(form[1])) << form[0];
    }
}

// The drive test on the drive table of this moment: the real mount table and the file in the
// configuration folder.
TEST_F(DriveTableTest, MediumPresentReadsTheDriveTableFile)
{
    EXPECT_EQ(DriveTable::fileName(), env.configDir() + "drives.conf");
    // The written text pins E and G as before and P on /proc, with the mount table off.
    env.writeFile("../config/drives.conf", ("mounttable=no\n[E:]\nfolder=" + work +
                                            "cd1\n[G:]\nmount=" + work + "stick\n[P:]\nmount=/proc\n")
                                               .toUtf8());
    EXPECT_TRUE(drives::mediumPresent('E'));
    EXPECT_TRUE(drives::mediumPresent('e'));
    EXPECT_FALSE(drives::mediumPresent('G'));
    EXPECT_TRUE(drives::mediumPresent('P'));  // something is mounted on /proc
    EXPECT_FALSE(drives::mediumPresent('C')); // the mount table is off
    EXPECT_TRUE(DriveTable::load().problems().isEmpty());
}

TEST_F(DriveTableTest, MediumPresentRaisesForANonLetter)
{
    // The long s ſ has S as its upper case, and ":" comes right after the digits in ASCII; neither
    // may pass as a letter.
    for (const QChar letter : {QChar(u'1'), QChar(u':'), QChar(u'Ä'), QChar(u'ſ'), QChar()}) {
        try {
            drives::mediumPresent(letter);
            ADD_FAILURE() << "no error for " << int(letter.unicode());
        } catch (const ConversionError &error) {
            EXPECT_EQ(error.message(), "Not a valid drive ID");
        }
    }
    // A valid lower-case letter comes back in upper case.
    EXPECT_EQ(drives::checkedLetter('q'), QLatin1Char('Q'));
}

TEST_F(DriveTableTest, UnreadableDriveTableFileIsAProblem)
{
    // A folder stands where the file should be, so it cannot be read. load is expected to report
    // one problem and still give the mount table's drives, with "/" at C.
    QDir().mkpath(env.configDir() + "drives.conf"); // a folder where the file should be
    const DriveTable drives = DriveTable::load();
    ASSERT_EQ(drives.problems().size(), 1);
    EXPECT_TRUE(drives.problems()[0].startsWith("Die Laufwerkstabelle"))
        << drives.problems()[0].toStdString();
    ASSERT_NE(drives.drive('C'), nullptr);
    EXPECT_EQ(drives.drive('C')->root, "/");
}
