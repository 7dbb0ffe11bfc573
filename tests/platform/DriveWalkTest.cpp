/*
 * Builds a small sample drive in a temporary work folder and checks how `DriveWalk` lists it.
 * `SetUp` creates hidden entries, a read-only file, a nested folder and four links: to a file, to
 * a folder, to "/", and to nothing. Each test constructs a `DriveWalk` on a root and calls
 * `list()` on folders below it, then checks the returned `FolderEntry` values. Two helpers reshape
 * the results: `byName` keys entries for lookup, and `walkAll` recurses so that whole-tree
 * reachability can be checked.
 */
#include "platform/DriveWalk.h"
#include "platform/Error.h"
#include "tests/support/TempEnvironment.h"

#include <QDir>
#include <QFile>
#include <QMap>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kv;

namespace {

// `QMap` keeps its keys sorted, so comparing `keys()` does not depend on the order `list()`
// returns; a duplicate name would keep only the last entry.
QMap<QString, FolderEntry> byName(const QList<FolderEntry> &entries)
{
    QMap<QString, FolderEntry> map;
    for (const FolderEntry &entry : entries)
        map.insert(entry.name(), entry);
    return map;
}

// Every path below the root that a walk reaches by descending into each folder entry.
QStringList walkAll(const DriveWalk &walk, const QString &folder, const QString &prefix = {})
{
    QStringList paths;
    // Recursion follows only entries that `list()` reports as folders, so the walk cannot loop
    // through `link-to-root` as long as linked folders stay unlisted.
    for (const FolderEntry &entry : walk.list(folder)) {
        // The trailing slash marks folders, so the expected list tells "SPIELE/" apart from a file
        // of the same name.
        paths.append(prefix + entry.name() + (entry.isFolder() ? "/" : ""));
        if (entry.isFolder())
            paths += walkAll(walk, folder + "/" + entry.name(), prefix + entry.name() + "/");
    }
    return paths;
}

} // namespace

class DriveWalkTest : public test::IsolatedTest {
protected:
    void SetUp() override
    {
        // `workDir()` is joined without a separator here, so this relies on it ending in a slash.
        medium = env.workDir() + "medium";
        env.writeFile("medium/README.TXT", "Hallo");
        env.writeFile("medium/.versteckt", "abc");
        env.writeFile("medium/.config/einstellung", "1");
        env.writeFile("medium/SPIELE/spiel.exe", "MZ1234");
        env.writeFile("medium/nurlesen.txt", "r");
        // Mode 0444 has no write bit for anyone, which is what the listing must report as
        // `fileattr::ReadOnly`.
        ASSERT_EQ(::chmod(QFile::encodeName(medium + "/nurlesen.txt").constData(), 0444), 0);
        // All four link targets are relative to the link's own folder, except "/"; following
        // `link-to-root` would leave the drive, and "missing" never exists.
        ASSERT_TRUE(QFile::link("README.TXT", medium + "/link-to-file"));
        ASSERT_TRUE(QFile::link("SPIELE", medium + "/link-to-folder"));
        ASSERT_TRUE(QFile::link("/", medium + "/link-to-root"));
        ASSERT_TRUE(QFile::link("missing", medium + "/dangling"));
    }
    QString medium;
};

TEST_F(DriveWalkTest, ListsEveryEntryWithItsAttributes)
{
    const DriveWalk walk(medium);
    const auto entries = byName(walk.list(medium));
    // The folder link and the root link are absent, while the dangling link and the file link are
    // still listed.
    EXPECT_EQ(entries.keys(), QStringList({".config", ".versteckt", "README.TXT", "SPIELE", "dangling",
                                           "link-to-file", "nurlesen.txt"}));
    struct Expected {
        const char *name;
        quint32 attributes;
        qint64 size;
        bool symLink;
    };
    // Folders report size 0; the dangling link also reports 0, and `link-to-file` reports the 5
    // bytes of "Hallo" from its target.
    const Expected expected[] = {
        {".config", fileattr::Directory | fileattr::Hidden, 0, false},
        {".versteckt", fileattr::Hidden, 3, false},
        {"README.TXT", 0, 5, false},
        {"SPIELE", fileattr::Directory, 0, false},
        {"dangling", 0, 0, true},
        {"link-to-file", 0, 5, true}, // the file's size
        {"nurlesen.txt", fileattr::ReadOnly, 1, false},
    };
    for (const Expected &e : expected) {
        const FolderEntry entry = entries.value(QString::fromUtf8(e.name));
        EXPECT_EQ(entry.attributes, e.attributes) << e.name;
        EXPECT_EQ(entry.size, e.size) << e.name;
        EXPECT_EQ(entry.symLink, e.symLink) << e.name;
        // For these ASCII names the raw bytes equal the UTF-8 spelling of the name.
        EXPECT_EQ(entry.nativeName, QByteArray(e.name));
    }
    EXPECT_EQ(entries.value("README.TXT").modified(), QFileInfo(medium + "/README.TXT").lastModified());
}

TEST_F(DriveWalkTest, WalkReachesEveryFolderOnceAndNoLinkedFolder)
{
    const DriveWalk walk(medium);
    // `walkAll` keeps the listing order, so sorting makes the comparison order-free;
    // "SPIELE/spiel.exe" appears once, never again through `link-to-folder`.
    QStringList paths = walkAll(walk, medium);
    paths.sort();
    EXPECT_EQ(paths, QStringList({".config/", ".config/einstellung", ".versteckt", "README.TXT", "SPIELE/",
                                  "SPIELE/spiel.exe", "dangling", "link-to-file", "nurlesen.txt"}));
}

TEST_F(DriveWalkTest, NameThatIsNotUtf8KeepsItsBytes)
{
    // The name is assembled as raw bytes ending in a lone high byte that is not valid UTF-8, and
    // created with `::open` so no `QString` conversion touches it.
    const QByteArray raw = QFile::encodeName(medium) + "/caf\xe9.txt";
    const int fd = ::open(raw.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    const DriveWalk walk(medium);
    bool found = false;
    for (const FolderEntry &entry : walk.list(medium)) {
        // Matching on `nativeName` compares bytes, since the display name of such a file cannot
        // equal the raw bytes.
        if (entry.nativeName != "caf\xe9.txt")
            continue;
        found = true;
        EXPECT_FALSE(entry.name().isEmpty());
        // Rebuilding the path from `nativeName` and finding the file with `access` proves the
        // bytes survive the listing unchanged.
        const QByteArray reopened = QFile::encodeName(medium) + "/" + entry.nativeName;
        EXPECT_EQ(::access(reopened.constData(), F_OK), 0);
    }
    EXPECT_TRUE(found);
}

// "/" always has other file systems mounted on folders right below it (/proc at least): a listing of
// the root drive leaves them out, so a walk never enters them.
TEST(DriveWalk, NeverCrossesIntoAnotherFileSystem)
{
    const DriveWalk walk("/");
    struct stat root = {};
    // The device of "/" is the reference every listed folder must share.
    ASSERT_EQ(::stat("/", &root), 0);
    const auto entries = byName(walk.list("/"));
    EXPECT_FALSE(entries.contains("proc"));
    EXPECT_TRUE(entries.contains("etc"));
    for (const FolderEntry &entry : entries) {
        if (!entry.isFolder())
            continue;
        struct stat info = {};
        // `lstat` inspects the entry itself; an equal `st_dev` means the folder lies on the same
        // file system as "/".
        ASSERT_EQ(::lstat(("/" + entry.nativeName).constData(), &info), 0) << entry.name().toStdString();
        EXPECT_EQ(info.st_dev, root.st_dev) << entry.name().toStdString();
    }
    // Starting on /proc itself, the walk stays there: its own folders are listed.
    EXPECT_TRUE(byName(DriveWalk("/proc").list("/proc")).contains("self") ||
                byName(DriveWalk("/proc").list("/proc")).contains("sys"));
}

TEST_F(DriveWalkTest, FailuresRaiseWithTheFolderInTheMessage)
{
    try {
        // The constructor itself must throw for a missing root; `ADD_FAILURE` runs only if it
        // returns normally.
        DriveWalk walk(medium + "/gibt-es-nicht");
        ADD_FAILURE() << "no error for a missing root";
    } catch (const Error &error) {
        // A failing root is reported as a drive ("Laufwerk"), while a failing `list()` call below
        // is reported as a folder ("Verzeichnis"); both messages include the full path.
        EXPECT_TRUE(error.message().startsWith("Das Laufwerk " + medium +
                                               "/gibt-es-nicht kann nicht gelesen werden: "))
            << error.message().toStdString();
    }
    const DriveWalk walk(medium);
    // Both a missing path and a regular file must make `list()` throw.
    for (const QString &folder : {medium + "/gibt-es-nicht", medium + "/README.TXT"}) {
        try {
            walk.list(folder);
            ADD_FAILURE() << "no error for " << folder.toStdString();
        } catch (const Error &error) {
            EXPECT_TRUE(
                error.message().startsWith("Das Verzeichnis " + folder + " kann nicht gelesen werden: "))
                << error.message().toStdString();
        }
    }
}

// A link to a file is listed only while its file lies on the drive; one that leads off it is left out.
TEST_F(DriveWalkTest, LinksToFilesOffTheDriveAreLeftOut)
{
    // The target lies in a sibling of medium, outside the drive.
    env.writeFile("anderswo/draussen.txt", "weit weg");
    ASSERT_TRUE(QFile::link(env.workDir() + "anderswo/draussen.txt", medium + "/link-raus"));
    ASSERT_TRUE(QFile::link("../anderswo/draussen.txt", medium + "/link-raus-relativ"));
    // From SPIELE, "../README.TXT" resolves back inside medium, so this link stays on the drive.
    ASSERT_TRUE(QFile::link("../README.TXT", medium + "/SPIELE/link-hoch"));
    const DriveWalk walk(medium);
    const auto top = byName(walk.list(medium));
    EXPECT_FALSE(top.contains("link-raus"));
    EXPECT_FALSE(top.contains("link-raus-relativ"));
    const auto games = byName(walk.list(medium + "/SPIELE"));
    ASSERT_TRUE(games.contains("link-hoch"));
    // 5 is the size of README.TXT, showing the link is measured by its target.
    EXPECT_EQ(games["link-hoch"].size, 5);
}
