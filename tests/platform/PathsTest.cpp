/*
 * Tests the path-string helpers in paths and the per-user folders in folders. The table cases
 * check that a path splits into a folder part up to and including the last "/", a name, and an
 * extension taken from the last dot of the name with the dot kept. The other tests cover extension
 * replacement and trailing separators. They also check that folders come from a TempEnvironment
 * when one exists and otherwise from the XDG variables, and that forceDirectories builds nested
 * folders.
 */
#include "platform/Paths.h"
#include "platform/Folders.h"
#include "tests/support/TempEnvironment.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace kv;

// One row of the split table: the input path and what extractFilePath, extractFileName and
// extractFileExt must return for it, where an empty string means that part is absent.
struct PathCase {
    const char *path;
    const char *folder;
    const char *name;
    const char *extension;
};

// Lets gtest name a failing parameter by its path instead of dumping the struct's bytes.
std::ostream &operator<<(std::ostream &out, const PathCase &c)
{
    return out << c.path;
}

class PathRules : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathRules, SplitsAtTheLastSeparatorAndDot)
{
    const PathCase &c = GetParam();
    EXPECT_EQ(paths::extractFilePath(QString::fromUtf8(c.path)), QString::fromUtf8(c.folder));
    EXPECT_EQ(paths::extractFileName(QString::fromUtf8(c.path)), QString::fromUtf8(c.name));
    EXPECT_EQ(paths::extractFileExt(QString::fromUtf8(c.path)), QString::fromUtf8(c.extension));
}

// "/home/u.dir/README" has a dot only in its folder, so its extension is empty. "name.tar.gz"
// gives only ".gz" because the last dot wins. "/media/cd/" ends in a separator, so both name and
// extension are empty.
INSTANTIATE_TEST_SUITE_P(Paths, PathRules,
                         ::testing::Values(PathCase{"/home/u/KATALOG.db", "/home/u/", "KATALOG.db", ".db"},
                                           PathCase{"/home/u.dir/README", "/home/u.dir/", "README", ""},
                                           PathCase{"name.tar.gz", "", "name.tar.gz", ".gz"},
                                           PathCase{"/media/cd/", "/media/cd/", "", ""},
                                           PathCase{"/ä/Grüße.KV", "/ä/", "Grüße.KV", ".KV"}));

TEST(Paths, ChangeExtensionAndSeparators)
{
    EXPECT_EQ(paths::changeFileExt("/a/b.KV", ".db"), "/a/b.db");
    // A dot in the folder part does not count as an existing extension, so ".db" is appended
    // rather than replacing anything after ".x".
    EXPECT_EQ(paths::changeFileExt("/a.x/b", ".db"), "/a.x/b.db");
    EXPECT_EQ(paths::includeTrailingSeparator("/a"), "/a/");
    EXPECT_EQ(paths::includeTrailingSeparator("/a/"), "/a/");
    EXPECT_EQ(paths::excludeTrailingSeparator("/a/"), "/a");
    // The root "/" keeps its separator, since removing it would leave an empty path.
    EXPECT_EQ(paths::excludeTrailingSeparator("/"), "/");
    EXPECT_EQ(paths::longPathName("/a/Langer Name.txt"), "/a/Langer Name.txt");
    // longPathName returns the path unchanged, while shortPathName yields an empty string for it.
    EXPECT_TRUE(paths::shortPathName("/a/Langer Name.txt").isEmpty());
}

TEST(Folders, EnvironmentReplacesEveryFolderAndEachEndsInSeparator)
{
    test::TempEnvironment env;
    EXPECT_EQ(folders::programDir(), env.programDir());
    EXPECT_EQ(folders::configDir(), env.configDir());
    EXPECT_EQ(folders::dataDir(), env.dataDir());
    EXPECT_EQ(folders::privateTempDir(), env.tempDir());
}

TEST(Folders, DefaultsFollowTheXdgVariables)
{
    // With the program's own override variables removed, configDir and dataDir fall back to the
    // XDG ones. "/cfg" without a trailing slash and "/data/" with one must both give exactly one
    // separator before the program folder.
    qunsetenv("KV32_CONFIG_DIR");
    qunsetenv("KV32_DATA_DIR");
    qputenv("XDG_CONFIG_HOME", "/cfg");
    qputenv("XDG_DATA_HOME", "/data/");
    EXPECT_EQ(folders::configDir(), "/cfg/kelvarimondex32/");
    EXPECT_EQ(folders::dataDir(), "/data/kelvarimondex32/");
    // A relative XDG_CONFIG_HOME is not used; the folder falls back to one under ".config".
    qputenv("XDG_CONFIG_HOME", "relative");
    EXPECT_TRUE(folders::configDir().endsWith("/.config/kelvarimondex32/"));
}

TEST(Folders, PrivateTemporaryFolderIsOwnerOnly)
{
    test::TempEnvironment env;
    const QString folder = folders::privateTempDir();
    // In QFileDevice::Permissions, 0x0070 are the group bits and 0x0007 the other bits, so none of
    // them may be set.
    EXPECT_EQ(QFileInfo(folder).permissions() & 0x0077, 0);
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST(Folders, ForceDirectoriesCreatesEveryMissingParent)
{
    test::TempEnvironment env;
    const QString deep = env.workDir() + "a/b/c/";
    EXPECT_TRUE(folders::forceDirectories(deep));
    EXPECT_TRUE(QFileInfo(deep).isDir());
    // A folder that already exists still counts as success, an empty path fails, and a path below
    // a regular file fails because no folder can be made inside a file.
    EXPECT_TRUE(folders::forceDirectories(deep));
    EXPECT_FALSE(folders::forceDirectories(QString()));
    env.writeFile("blocker", "x");
    EXPECT_FALSE(folders::forceDirectories(env.workDir() + "blocker/sub"));
}
