/*
 * Tests the removal rules the uninstaller relies on and the manifest of installed items.
 * safeRemoval::removeFile and removeFolder take a base folder and a path below it and report an
 * Outcome: Removed, Missing, NotOurs or Failed. splitBelow finds which of several base folders an
 * absolute path lies below. InstallManifest keeps, in a file in a given folder, each installed
 * item with its kind, path and SHA-256 hash, and read returns them in the order they were first
 * added.
 */
#include "tests/support/TempEnvironment.h"

#include "installation/InstallManifest.h"
#include "installation/SafeRemoval.h"
#include "platform/Error.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace kv::test {
namespace {

using safeRemoval::Outcome;

// Each test gets its own work folder from IsolatedTest; prog/ plays the installed folder and
// draussen/ a folder removal must never reach.
class SafeRemoval : public IsolatedTest {
protected:
    QString base() const { return env.workDir() + "prog/"; }
    QString outside() const { return env.workDir() + "draussen/"; }
};

TEST_F(SafeRemoval, RemovesOnlyRegularFilesReachedThroughRealFolders)
{
    env.writeFile("prog/hilfe/index.html", "a");
    env.writeFile("prog/kv32", "b");
    env.writeFile("draussen/index.html", "fremd");
    env.writeFile("draussen/wichtig.txt", "fremd");
    // One link to a folder and one to a file both lead out of the base, and removal must refuse to
    // go through either.
    ASSERT_TRUE(QFile::link(outside(), base() + "verweis"));
    ASSERT_TRUE(QFile::link(outside() + "wichtig.txt", base() + "readme.txt"));
    struct Case {
        const char *relative;
        Outcome outcome;
    };
    // Traced in order: the first kv32 call deletes the file, so the second reports Missing. Paths
    // through a link, with "..", absolute, or naming a folder are NotOurs. "hilfe/./x" is refused
    // although x does not exist, so the form of the path is judged before the file is looked for.
    const Case cases[] = {
        {"hilfe/index.html", Outcome::Removed},
        {"kv32", Outcome::Removed},
        {"kv32", Outcome::Missing},
        {"verweis/index.html", Outcome::NotOurs},
        {"readme.txt", Outcome::NotOurs},
        {"../draussen/wichtig.txt", Outcome::NotOurs},
        {"hilfe/./x", Outcome::NotOurs},
        {"/etc/passwd", Outcome::NotOurs},
        {"fehlt/datei", Outcome::Missing},
        {"hilfe", Outcome::NotOurs},
    };
    for (const Case &c : cases)
        EXPECT_EQ(safeRemoval::removeFile(base(), QString::fromUtf8(c.relative)), c.outcome) << c.relative;
    // The outside files keep their contents and readme.txt is still a link, so a refused link is
    // neither followed nor deleted.
    EXPECT_EQ(readFile(outside() + "index.html"), "fremd");
    EXPECT_EQ(readFile(outside() + "wichtig.txt"), "fremd");
    EXPECT_TRUE(QFileInfo(base() + "readme.txt").isSymLink());
}

TEST_F(SafeRemoval, AFileWhoseContentsChangedIsNoLongerOurs)
{
    const QString file = env.writeFile("prog/eintrag.desktop", "geschrieben");
    // The hash is taken of the first contents. With a hash given, removal only deletes a file that
    // still hashes to it, so writing the old bytes back makes it removable again.
    const QByteArray hash = InstallManifest::sha256Of(file);
    env.writeFile("prog/eintrag.desktop", "geändert");
    EXPECT_EQ(safeRemoval::removeFile(base(), "eintrag.desktop", hash), Outcome::NotOurs);
    env.writeFile("prog/eintrag.desktop", "geschrieben");
    EXPECT_EQ(safeRemoval::removeFile(base(), "eintrag.desktop", hash), Outcome::Removed);
}

TEST_F(SafeRemoval, FoldersGoOnlyWhenEmptyAndLinksToFoldersStay)
{
    env.writeFile("prog/voll/datei", "x");
    QDir().mkpath(base() + "leer");
    QDir().mkpath(outside());
    ASSERT_TRUE(QFile::link(outside(), base() + "verweis"));
    // A folder with a file in it is not emptied; removeFolder fails instead. A link to a folder is
    // NotOurs, and the folder it points to stays.
    EXPECT_EQ(safeRemoval::removeFolder(base(), "voll"), Outcome::Failed);
    EXPECT_EQ(safeRemoval::removeFolder(base(), "leer"), Outcome::Removed);
    EXPECT_EQ(safeRemoval::removeFolder(base(), "leer"), Outcome::Missing);
    EXPECT_EQ(safeRemoval::removeFolder(base(), "verweis"), Outcome::NotOurs);
    EXPECT_TRUE(QFileInfo(outside()).isDir());
}

TEST_F(SafeRemoval, AnAbsolutePathCountsOnlyBelowOneOfTheGivenFolders)
{
    // Bases end in "/". The matching base comes back as given and relative is the rest; a path
    // that climbs out with ".." or names a base itself is refused.
    const QStringList bases{"/home/ich/.local/share/", "/home/ich/.config/"};
    QString base;
    QString relative;
    EXPECT_TRUE(safeRemoval::splitBelow(bases, "/home/ich/.config/menus/a.menu", &base, &relative));
    EXPECT_EQ(base, bases[1]);
    EXPECT_EQ(relative, "menus/a.menu");
    EXPECT_FALSE(safeRemoval::splitBelow(bases, "/home/ich/Dokumente/a.txt", &base, &relative));
    EXPECT_FALSE(safeRemoval::splitBelow(bases, "/home/ich/.config/../Dokumente/a", &base, &relative));
    EXPECT_FALSE(safeRemoval::splitBelow(bases, "/home/ich/.config/", &base, &relative));
}

class Manifest : public IsolatedTest {};

// Hash of bytes in memory, to compare with what the manifest stored for a file holding those
// bytes.
QByteArray sha256Of(const QByteArray &contents)
{
    return QCryptographicHash::hash(contents, QCryptographicHash::Sha256);
}

TEST_F(Manifest, KeepsEveryNameAndTheLatestHashOncePerItem)
{
    InstallManifest manifest(env.workDir());
    const QString odd = QStringLiteral("hilfe/Leer zeichen\nund%Zeilen\tende.html");
    env.writeFile("kv32", "programm");
    env.writeFile(odd, "seite");
    const QString entry = env.writeFile("eintrag.desktop", "eins");
    // kv32 is added twice, and the entry twice with its contents changed in between. Read yields
    // three items in first-add order, and the entry carries the hash of its later contents. The
    // name with a blank, newline, percent and tab must come back unchanged through the manifest
    // file.
    manifest.add(InstalledKind::ProgramFile, "kv32");
    manifest.add(InstalledKind::ProgramFile, odd);
    manifest.add(InstalledKind::MenuEntry, entry);
    env.writeFile("eintrag.desktop", "zwei");
    manifest.add(InstalledKind::MenuEntry, entry);
    manifest.add(InstalledKind::ProgramFile, "kv32");
    const QList<InstalledItem> items = manifest.read();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0], (InstalledItem{InstalledKind::ProgramFile, "kv32", sha256Of("programm")}));
    EXPECT_EQ(items[1].path, odd);
    EXPECT_EQ(items[2].sha256, InstallManifest::sha256Of(entry));
    // rewrite replaces the whole list with the items given, here just the odd-named page.
    manifest.rewrite({items[1]});
    EXPECT_EQ(manifest.read(), QList<InstalledItem>({items[1]}));
}

TEST_F(Manifest, ALineCutShortOrUnknownIsIgnored)
{
    const QByteArray hash = sha256Of("programm");
    // Only the line after the header comment is whole: kind, path and hex hash. The file line
    // without a hash, the unknown kind, the menu line with a hash that is not hex, and the last
    // line cut off are all skipped.
    env.writeFile(InstallManifest::fileName(),
                  "# Kopf\nfile kv32 " + hash.toHex() +
                      "\nfile readme.txt\nvirus /etc\nmenu /a/b kaputt\nfile hilfe/ind");
    EXPECT_EQ(InstallManifest(env.workDir()).read(),
              QList<InstalledItem>({{InstalledKind::ProgramFile, "kv32", hash}}));
}

TEST_F(Manifest, AFileThatCannotBeReadCannotBeListed)
{
    InstallManifest manifest(env.workDir());
    // add reads the file to hash it, so a missing file throws Error and no manifest file is
    // created.
    EXPECT_THROW(manifest.add(InstalledKind::DesktopFile, env.workDir() + "fehlt"), Error);
    EXPECT_FALSE(manifest.exists());
}

} // namespace
} // namespace kv::test
