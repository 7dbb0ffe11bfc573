#include "cataloguer/scan/MediumWalk.h"
#include "cataloguer/core/ProgramDir.h"
#include "cataloguer/scan/FileList.h"
#include "cataloguer/settings/Settings.h"
#include "engine/Table.h"
#include "platform/DriveWalk.h"
#include "platform/StoredFileName.h"
#include "tests/cataloguer/scan/RecordingScanView.h"
#include "tests/support/WithoutRootRights.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>
#include <iostream>
#include <sys/stat.h>

using namespace kv;

namespace {

const ScanMedium Medium{QStringLiteral("TESTCD"), QStringLiteral("1A2B3C4D")};

// A medium with what real media hold: hidden files and dot folders, links (inside, off the medium, in a
// circle), odd names, empty folders, files above 2 GB and 4 GB (sparse).
void makeMedium(const QString &root, const QString &outside)
{
    test::makeFile(root + "README.TXT", "Hallo");
    test::makeFile(root + ".versteckt", "abc");
    test::makeFile(root + ".config/einstellung", "1");
    test::makeFile(root + "SPIELE/doom.exe", "MZ1234");
    test::makeFile(root + "SPIELE/.spielstand", "x");
    test::makeFile(root + "Mein Ordner/datei mit blank.txt", "b");
    test::makeFile(root + "zeile\numbruch.txt", "n");
    test::makeNativeFile(QFile::encodeName(root) + "caf\xe9.txt", "latin1");
    test::makeFile(root + QString(251, u'L') + ".txt", "255");
    QDir().mkpath(root + "leer");
    test::makeSparseFile(root + "gross.iso", 3000000000LL);
    test::makeSparseFile(root + "riesig.img", 5000000000LL);
    test::makeFile(outside + "draussen.txt", "weit weg");
    QFile::link("README.TXT", root + "link-readme");
    QFile::link(outside + "draussen.txt", root + "link-raus");
    QFile::link(outside, root + "ordner-raus");
    QFile::link("..", root + "SPIELE/schleife");
    QFile::link("nirgends", root + "kaputt");
}

QString row(const QString &folder, const QString &name, const QString &extension, qint64 size)
{
    return QStringList{folder, name, extension, QString::number(size), Medium.label, Medium.serialText}.join(
        u'|');
}

} // namespace

class MediumWalkTest : public test::ScanTest {
protected:
    void SetUp() override
    {
        root = env.workDir() + "medium/";
        outside = env.workDir() + "anderswo/";
        makeMedium(root, outside);
    }

    // Walks the medium as E: into a new file list, with the adder the scans use, and returns its records.
    QStringList walk(const MediumWalk::Options &options)
    {
        Table table;
        [&] {
            ASSERT_TRUE(filelist::OpenFileList(table, {}));
            filelist::PrepareFileListIndexes(table);
        }();
        filelist::FileRecordAdder adder(table, Medium.label, Medium.serialText);
        const DriveWalk drive(root);
        MediumWalk(drive, adder, view, scanState, Medium, options).walk("E:\\", QFile::encodeName(root));
        adder.finalWrite();
        table.close();
        return test::fileListRows(DatenbankPfad);
    }

    QString root;
    QString outside;
    test::RecordingScanView view;
    test::ScriptedDialogs dialogs;
};

TEST_F(MediumWalkTest, ListsEveryFileOfTheMediumOnceAndNeverLeavesIt)
{
    const QStringList rows = walk(MediumWalk::baum(true, nullptr));
    QStringList expected{
        row("E:\\", "README.TXT", "TXT", 5),
        row("E:\\", ".versteckt", "verst", 3),
        row("E:\\SPIELE\\", "doom.exe", "exe", 6),
        row("E:\\SPIELE\\", ".spielstand", "spiel", 1),
        row("E:\\Mein Ordner\\", "datei mit blank.txt", "txt", 1),
        row("E:\\", "zeile\numbruch.txt", "txt", 1),
        row("E:\\", storedFileName::fromNative("caf\xe9.txt"), "txt", 6),
        row("E:\\", QString(251, u'L') + ".txt", "txt", 3),
        row("E:\\", "gross.iso", "iso", 3000000000LL),
        row("E:\\", "riesig.img", "img", 5000000000LL),
        row("E:\\", "link-readme", "", 5),
        row("E:\\", "kaputt", "", 0),
    };
    QStringList sortedRows = rows;
    sortedRows.sort();
    expected.sort();
    EXPECT_EQ(sortedRows, expected);
    // The name that is not UTF-8 turns back into its bytes.
    EXPECT_EQ(storedFileName::toNative(storedFileName::fromNative("caf\xe9.txt")), QByteArray("caf\xe9.txt"));
    EXPECT_EQ(scanState.NewFileCount(), expected.size());
    EXPECT_EQ(view.lastCounts, qMakePair(int(expected.size()), int(expected.size())));
    EXPECT_TRUE(view.statuses.contains("E:\\SPIELE\\doom.exe"));
    EXPECT_TRUE(dialogs.boxes().isEmpty());
}

// A backslash is a separator of the file list's folder text, and on Linux a character of a name: a folder
// named with one ("a\b") is kept apart from the folders it would read like ("a", "b"), and a file named
// with one stays a name beside a file in a sub-folder. Every file is a record of its own.
TEST_F(MediumWalkTest, NamesWithBackslashesAreKeptApartFromSubFolders)
{
    const QString escaped(QChar(0xEF5C)); // a backslash inside a name, as the file list keeps it
    const struct {
        const char *name;
        QStringList files;
        QStringList rows;
    } cases[] = {
        {"folder",
         {"a/b/x", "a\\b/x"},
         {row("E:\\a\\b\\", "x", "", 0), row("E:\\a" + escaped + "b\\", "x", "", 0)}},
        {"file", {"c\\d", "c/d"}, {row("E:\\", "c\\d", "", 0), row("E:\\c\\", "d", "", 0)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        root = env.workDir() + "medium-" + c.name + "/";
        QFile::remove(DatenbankPfad + "KV32LIST.DB");
        for (const QString &file : c.files)
            test::makeFile(root + file, "");
        scanState.setNewFileCount(0);
        QStringList rows = walk(MediumWalk::baum3());
        rows.sort();
        QStringList expected = c.rows;
        expected.sort();
        EXPECT_EQ(rows, expected);
        EXPECT_EQ(scanState.NewFileCount(), c.rows.size());
    }
}

TEST_F(MediumWalkTest, HiddenSettingSkipsHiddenFilesButWalksHiddenFolders)
{
    Hidden = true;
    test::makeFile(root + "SPIELE/.versteckt2", "z");
    const QStringList rows = walk(MediumWalk::baum3());
    EXPECT_EQ(rows.filter(QStringLiteral("|.")).size(), 0) << rows.join('\n').toStdString();
    EXPECT_TRUE(rows.contains(row("E:\\SPIELE\\", "doom.exe", "exe", 6)));
    EXPECT_EQ(rows.size(), 10);
    // baum3 shows nothing.
    EXPECT_TRUE(view.statuses.isEmpty());
    EXPECT_EQ(view.lastCounts, qMakePair(-1, -1));
}

TEST_F(MediumWalkTest, AbortStopsBeforeTheNextEntryButTheCommandLineWalkGoesOn)
{
    for (int i = 0; i < 50; ++i)
        test::makeFile(root + QStringLiteral("viele/datei%1.txt").arg(i), "x");
    int seen = 0;
    view.onMessages = [&] {
        if (++seen == 5)
            scanState.setScanAbort(true);
    };
    const int stopped = int(walk(MediumWalk::baum(false, nullptr)).size());
    EXPECT_LT(stopped, 8);
    EXPECT_TRUE(view.statuses.isEmpty());

    QFile::remove(DatenbankPfad + "KV32LIST.DB");
    seen = 0;
    scanState.setScanAbort(true);
    EXPECT_EQ(walk(MediumWalk::baum2()).size(), 62);
}

// The child side of the unreadable-folder test: runs without root rights (the parent starts it so), walks
// the medium named in KV32_WALK_MEDIUM and prints the records and the boxes.
TEST(WalkChild, DISABLED_Run)
{
    const QString root = qEnvironmentVariable("KV32_WALK_MEDIUM");
    ASSERT_FALSE(root.isEmpty()) << "started by the walk tests only";
    test::TempEnvironment env;
    ProgramDir = qEnvironmentVariable("KV32_WALK_OUT");
    DatenbankPfad = ProgramDir;
    CreateLogFile = true;
    test::RecordingScanView view;
    CatalogueState scanState;
    test::ScriptedDialogs dialogs;
    for (int folder = 0; folder < 2; ++folder)
        dialogs.expectExactBox(MessageBoxKind::Notice,
                               "SCHWERER FEHLER!! Dateisystem kann nicht gelesen werden.",
                               MessageBoxButton::Ok);
    Table table;
    ASSERT_TRUE(filelist::OpenFileList(table, {}));
    filelist::PrepareFileListIndexes(table);
    filelist::FileRecordAdder adder(table);
    MediumWalk(DriveWalk(root), adder, view, scanState, Medium, MediumWalk::baum(true, nullptr))
        .walk("E:\\", QFile::encodeName(root));
    adder.finalWrite();
    table.close();
    for (const QString &r : test::fileListRows(DatenbankPfad))
        std::cout << "row " << r.toStdString() << std::endl;
}

// An unreadable folder, and one that may be listed but not entered, shows the box and the log line, and
// the walk goes on with its parent; run as an unprivileged user, since root reads every folder.
TEST_F(MediumWalkTest, AnUnreadableFolderIsReportedAndTheWalkGoesOn)
{
    test::TempDir shared(test::folderOthersCanReach());
    ASSERT_TRUE(shared.isValid());
    const QString medium = shared.path() + "/medium/";
    const QString out = shared.path() + "/out/";
    test::makeFile(medium + "A.TXT", "a");
    test::makeFile(medium + "GESPERRT/geheim.txt", "g");
    test::makeFile(medium + "NURLESEN/gelistet.txt", "l");
    test::makeFile(medium + "Z/z.txt", "z");
    QDir().mkpath(out);
    ::chmod(QFile::encodeName(shared.path()).constData(), 0755);
    ::chmod(QFile::encodeName(out).constData(), 0777);
    ::chmod(QFile::encodeName(medium + "GESPERRT").constData(), 0000);
    ::chmod(QFile::encodeName(medium + "NURLESEN").constData(), 0644);

    QProcessEnvironment childVariables;
    childVariables.insert("KV32_WALK_MEDIUM", medium);
    childVariables.insert("KV32_WALK_OUT", out);
    QByteArray written;
    ASSERT_NO_FATAL_FAILURE(test::runWithoutRootRights("WalkChild.DISABLED_Run", childVariables, &written));
    QStringList rows = QString::fromUtf8(written)
                           .split('\n')
                           .filter(QRegularExpression("^row "))
                           .replaceInStrings(QRegularExpression("^row "), "");
    rows.sort();
    QStringList expected{row("E:\\", "A.TXT", "TXT", 1), row("E:\\Z\\", "z.txt", "txt", 1)};
    expected.sort();
    EXPECT_EQ(rows, expected);
    ProgramDir = out;
    for (const char *folder : {"GESPERRT", "NURLESEN"}) {
        EXPECT_TRUE(logLines().contains(QStringLiteral("Eine Datei konnte nicht gescannt werden (E:\\%1\\). "
                                                       "Dateisystem möglicherweise inkonsistent.")
                                            .arg(QLatin1String(folder))))
            << logLines().join('\n').toStdString();
        ::chmod(QFile::encodeName(medium + folder).constData(), 0755);
    }
}
