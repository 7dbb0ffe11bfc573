/*
 * Tests the command-line helpers: which words make a run close itself or count as an explorer
 * scan, how DIR and DRIVE arguments become drive paths through a drive table, and which catalogue
 * arguments are accepted. Two scope guards swap the program arguments and the current folder for
 * one test and restore them in their destructors, so each looped case sees only its own arguments.
 * The path fixture builds a folder-backed drive E with subfolders, a name that is not UTF-8, and
 * two links from outside the medium, then loads the drive table once all of it exists.
 */
#include "cataloguer/scan/CommandLine.h"
#include "platform/DriveTable.h"
#include "platform/StoredFileName.h"
#include "tests/cataloguer/support/Media.h"
#include "tests/support/TempEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// The program's arguments replaced for one test.
class ArgumentsGuard {
public:
    explicit ArgumentsGuard(const QStringList &arguments) { commandLine::setArguments(arguments); }
    // Restores the process's own arguments rather than whatever was set before, so an inner guard
    // would not give back an outer guard's arguments.
    ~ArgumentsGuard() { commandLine::setArguments(QCoreApplication::arguments()); }
};

// The current folder changed for one test.
class CurrentFolder {
public:
    // The old folder is taken in the initializer, before setCurrent runs, so the destructor can
    // return to it.
    explicit CurrentFolder(const QString &folder) : m_before(QDir::currentPath())
    {
        QDir::setCurrent(folder);
    }
    ~CurrentFolder() { QDir::setCurrent(m_before); }

private:
    QString m_before;
};

} // namespace

TEST(CommandLineWords, ClosingAndExplorerRunsAreToldByTheirWordsInAnyCase)
{
    struct Case {
        QStringList arguments;
        bool closesItself;
        bool explorerScan;
    };
    // The close flag comes from SCANALL as the first word, or CLOSE in any case as the fourth word
    // ("ScanAll x" closes, "drive E:\\" does not); an explorer scan is any DIR or DRIVE first
    // word, even without a path ("DIR" alone).
    const Case cases[] = {
        {{"kv32"}, false, false},
        {{"kv32", "scanall"}, true, false},
        {{"kv32", "ScanAll", "x"}, true, false},
        {{"kv32", "dir", "/tmp", "close"}, true, true},
        {{"kv32", "DRIVE", "E:\\", "Close"}, true, true},
        {{"kv32", "drive", "E:\\"}, false, true},
        {{"kv32", "DIR"}, false, true},
        {{"kv32", "Alt.kv", "x", "CLOSE"}, true, false},
        {{"kv32", "Alt.kv"}, false, false},
    };
    for (const Case &c : cases) {
        const ArgumentsGuard guard(c.arguments);
        EXPECT_EQ(commandLine::closesItself(), c.closesItself) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(commandLine::startedForExplorerScan(), c.explorerScan)
            << c.arguments.join(' ').toStdString();
    }
    // word() upper-cases its word, and "Ä" is already upper case; index 4 lies past the four
    // arguments (0 to 3), so it gives an empty string.
    const ArgumentsGuard guard({"kv32", "dir", "/tmp/Ä", "close"});
    EXPECT_EQ(commandLine::word(1), "DIR");
    EXPECT_EQ(commandLine::word(2), "/TMP/Ä");
    EXPECT_EQ(commandLine::word(4), "");
}

class CommandLinePaths : public test::IsolatedTest {
protected:
    void SetUp() override
    {
        // Drive E is backed by the folder returned here, with its label and serial.
        medium = drives.add('E', "SPIELE", "1A2B3C4D");
        QDir().mkpath(medium + "Spiele/Doom");
        test::makeNativeFile(QFile::encodeName(medium) + "Spiele\xe4/datei.txt");
        QDir().mkpath(env.workDir() + "anderswo");
        // Two links from outside the medium, one to its Spiele folder and one to its root, so a
        // linked path can still be resolved onto drive E.
        QFile::link(medium + "Spiele", env.workDir() + "anderswo/verweis");
        QFile::link(medium, env.workDir() + "anderswo/laufwerk");
        // Loaded after the drive and folders are added.
        table = DriveTable::load();
    }

    test::FolderDrives drives{env};
    QString medium;
    DriveTable table;
};

TEST_F(CommandLinePaths, HostFoldersBecomeDrivePathsAndDirFoldersTheirRealNames)
{
    // Relative arguments resolve from here, so "Doom" gives E:\Spiele\Doom and "." gives
    // E:\Spiele.
    const CurrentFolder current(medium + "Spiele");
    struct Case {
        const char *word;
        QString argument;
        QString expected;
    };
    // A host folder on no drive is expected back in canonical form.
    const QString outside = QDir(env.workDir() + "anderswo").canonicalPath();
    // DIR drops a trailing slash and resolves "..", and gives "" for a missing folder, whereas
    // DRIVE keeps a missing subfolder ("E:\\fehlt"); an argument already in drive form keeps its
    // case except for the upper-cased drive letter ("e:\\spiele" gives "E:\\spiele").
    const Case cases[] = {
        {"DIR", medium + "Spiele/Doom", "E:\\Spiele\\Doom"},
        {"dir", medium + "Spiele/Doom/", "E:\\Spiele\\Doom"},
        {"DIR", medium, "E:\\"},
        {"DIR", medium + "Spiele/../Spiele/Doom", "E:\\Spiele\\Doom"},
        {"DIR", "Doom", "E:\\Spiele\\Doom"},
        {"DIR", ".", "E:\\Spiele"},
        // The long form of a link is the folder it leads to.
        {"DIR", env.workDir() + "anderswo/verweis/Doom", "E:\\Spiele\\Doom"},
        // A name that is not UTF-8, as it comes in the stored form of file names.
        {"DIR", medium + storedFileName::fromNative("Spiele\xe4"),
         "E:\\" + storedFileName::fromNative("Spiele\xe4")},
        {"DIR", medium + "Spiele/Quake", ""},
        {"DIR", "", ""},
        {"DIR", "E:\\SPIELE", "E:\\SPIELE"},
        // Off every drive the host path stays: its first character names no drive.
        {"DIR", env.workDir() + "anderswo", outside},
        {"DRIVE", medium, "E:\\"},
        {"DRIVE", env.workDir() + "anderswo/laufwerk", "E:\\"},
        // A drive that is not there keeps its path, which names the drive whose medium is missing.
        {"DRIVE", medium + "fehlt", "E:\\fehlt"},
        {"drive", "e:\\", "E:\\"},
        {"DIR", "e:\\spiele", "E:\\spiele"},
        {"DRIVE", "", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(commandLine::scanPath(QLatin1String(c.word), c.argument, table), c.expected)
            << c.word << " " << c.argument.toStdString();
}

TEST_F(CommandLinePaths, ACatalogueArgumentNamesAnExistingDbOrKvFileInItsOwnFolder)
{
    // Accepted arguments come back as canonical absolute paths, so the expected values are built
    // on the canonical folder.
    const QString folder = QDir(env.workDir()).canonicalPath() + "/";
    env.writeFile("Kataloge/Alt.KV", "");
    env.writeFile("Kataloge/spiele.db", "");
    env.writeFile("Kataloge/liste.txt", "");
    // A folder whose name ends in .db, to show that only a file is accepted.
    QDir().mkpath(env.workDir() + "Kataloge/ordner.db");
    test::makeNativeFile(QFile::encodeName(env.workDir()) + "Kataloge/kat\xff.db");
    const QString foreign = storedFileName::fromNative("Kataloge/kat\xff.db");
    // Relative arguments resolve from the work folder, so "Alt.KV" alone names nothing there and
    // gives "".
    const CurrentFolder current(env.workDir());
    struct Case {
        QString argument;
        QString expected;
    };
    // The suffix check ignores case (.KV passes), while .txt, a missing file and the folder all
    // give "".
    const Case cases[] = {
        {folder + "Kataloge/Alt.KV", folder + "Kataloge/Alt.KV"},
        {"Kataloge/Alt.KV", folder + "Kataloge/Alt.KV"},
        {"Kataloge/../Kataloge/spiele.db", folder + "Kataloge/spiele.db"},
        // A name that is not UTF-8, as it comes in the stored form of file names.
        {foreign, folder + foreign},
        {"Kataloge/fehlt.db", ""},
        {"Kataloge/liste.txt", ""},
        {"Kataloge/ordner.db", ""},
        {"Alt.KV", ""},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(commandLine::catalogueArgument(c.argument), c.expected) << c.argument.toStdString();
}
