#include "tests/installation/InstallationFixture.h"

#include "installation/Deinstall.h"
#include "installation/InstallManifest.h"
#include "installation/Setup_main.h"
#include "platform/Product.h"
#include "platform/Registry.h"
#include "platform/RegistryHive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace kv::test {
namespace {

const QString productKey = QStringLiteral("\\Software\\Kelvarimondex/32 für Windows");

class Uninstall : public InstallationTest {
protected:
    // Installs from a test set into ~/KV/ with the engine box ticked; returns the folder.
    QString installed(bool withDesktop = false)
    {
        makeSet(false, withDesktop);
        auto setup = createSetup();
        install(*setup, home.home() + "KV", true);
        return home.home() + "KV/";
    }
    QString group() const { return home.applications() + "/Kelvarimondex32"; }
};

TEST_F(Uninstall, RemovesWhatSetupInstalledAndLeavesTheUsersFilesAndTheEngineConfiguration)
{
    const QString folder = installed();
    // What kv32 and the user add after the installation.
    env.writeFile("dummy", "");
    QDir().mkpath(folder + "Backup");
    for (const char *own : {"Spiele.db", "Backup/Spiele.db", "kv32.log", "kv32list.chk", "hilfe/eigene.html"})
        ASSERT_TRUE(QFile::copy(env.workDir() + "dummy", folder + QLatin1String(own))) << own;
    {
        Registry registry;
        ASSERT_TRUE(registry.openKey(productKey + "\\RecentFiles", true));
        registry.writeString("1", folder + "Spiele.db");
        ASSERT_TRUE(registry.openKey("\\Software\\Andere Firma", true));
        registry.writeString("Version", "2");
    }
    const QByteArray engineBefore = readFile(env.configDir() + "HKEY_LOCAL_MACHINE.reg");
    ASSERT_TRUE(QFile::copy(env.workDir() + "dummy", home.applications() + "/andere.desktop"));

    uninstall(folder, {QStringLiteral("WARNUNG: Verzeichnis konnte nicht gelöscht werden!")});

    EXPECT_EQ(filesBelow(folder),
              QStringList({"Backup/Spiele.db", "Spiele.db", "hilfe/eigene.html", InstallManifest::fileName(),
                           "kv32.log", "kv32list.chk", "uninstall"}));
    // The applications folder setup made holds another program's entry: it stays, listed.
    EXPECT_EQ(InstallManifest(folder).read(),
              QList<InstalledItem>(
                  {{InstalledKind::ProgramFile, "uninstall", InstallManifest::sha256Of(folder + "uninstall")},
                   {InstalledKind::ProgramFolder, "hilfe", {}},
                   {InstalledKind::SharedFolder, home.applications(), {}}}));
    Registry registry;
    EXPECT_FALSE(registry.keyExists(productKey));
    EXPECT_TRUE(registry.keyExists("\\Software")) << "only the product's key goes";
    ASSERT_TRUE(registry.openKey("\\Software\\Andere Firma", false));
    EXPECT_EQ(registry.readString("Version"), "2");
    EXPECT_EQ(readFile(env.configDir() + "HKEY_LOCAL_MACHINE.reg"), engineBefore);
    EXPECT_FALSE(QFileInfo::exists(home.dataHome() + "Borland")) << "setup made it, and it is empty";
    EXPECT_FALSE(QFileInfo::exists(group()));
    EXPECT_FALSE(QFileInfo::exists(home.configHome() + "menus/applications-merged/Kelvarimondex32.menu"));
    EXPECT_FALSE(QFileInfo::exists(home.dataHome() + "desktop-directories/Kelvarimondex32.directory"));
    EXPECT_EQ(filesBelow(home.applications()), QStringList({"andere.desktop"}));
}

TEST_F(Uninstall, ACleanRunHasNoWarningsAndASecondRunFindsNothingLeftToDo)
{
    const QString folder = installed(true);
    uninstall(folder);
    EXPECT_EQ(filesBelow(folder), QStringList({InstallManifest::fileName(), "uninstall"}));
    EXPECT_FALSE(QFileInfo::exists(folder + "hilfe"));
    EXPECT_FALSE(QFileInfo::exists(home.dataHome() + "kio"));
    EXPECT_FALSE(QFileInfo::exists(home.dataHome() + "nautilus"));
    uninstall(folder);
    EXPECT_EQ(filesBelow(folder), QStringList({InstallManifest::fileName(), "uninstall"}));
}

TEST_F(Uninstall, NeverFollowsALinkOutOfTheProgramFolder)
{
    const QString folder = installed();
    // The help folder replaced by a link to the user's own pages.
    env.writeFile("meine/index.html", "meins");
    env.writeFile("meine/hilfe.css", "meins");
    QDir(folder + "hilfe").removeRecursively();
    ASSERT_TRUE(QFile::link(env.workDir() + "meine", folder + "hilfe"));
    uninstall(folder, {QStringLiteral("WARNUNG: Verzeichnis konnte nicht gelöscht werden!")});
    EXPECT_EQ(readFile(env.workDir() + "meine/index.html"), "meins");
    EXPECT_EQ(readFile(env.workDir() + "meine/hilfe.css"), "meins");
    EXPECT_FALSE(QFileInfo::exists(folder + "kv32"));
}

// Whatever the list of installed files says, uninstall takes only what setup puts in place: never a
// catalogue, backup or log, nor a file of the user's elsewhere below the XDG folders, even when the list
// gives its very contents, and only files still as setup wrote them.
TEST_F(Uninstall, AnEditedListNeverReachesTheUsersFiles)
{
    const QString folder = installed(true);
    struct Own {
        QString path;
        QByteArray contents;
    };
    const QList<Own> own{
        {folder + "drivescan.db", "SQLite format 3"},
        {folder + "kv32.log", "Laufwerk erfolgreich gescannt."},
        {folder + "Spiele.db", "SQLite format 3"},
        {folder + "Backup/Spiele.db", "SQLite format 3"},
        {folder + "hilfe/Spiele.KV", "KV"},
        {folder + "Liste.TXT", "Export"},
        {home.dataHome() + "kelvarimondex32/Spiele.db", "SQLite format 3"},
        {home.configHome() + "Thunar/uca.xml", "<actions/>"},
        {home.applications() + "/andere.desktop", "[Desktop Entry]\n"},
        {home.applications() + "/Kelvarimondex32/Eigenes.txt", "meins"},
        {home.dataHome() + "kio/servicemenus/andere.desktop", "[Desktop Entry]\n"},
        {home.home() + "Dokumente/Brief.txt", "Lieber"},
    };
    for (const Own &file : own) {
        QDir().mkpath(QFileInfo(file.path).path());
        QFile out(file.path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(file.contents);
    }
    const QStringList emptyFolders{folder + "Leer", home.dataHome() + "Vorlagen", home.configHome() + "leer"};
    for (const QString &empty : emptyFolders)
        ASSERT_TRUE(QDir().mkpath(empty));
    // The user's own copy of an installed program keeps its name; its contents are no longer setup's.
    env.writeFile("eigenes-kv32", "#!/bin/sh\necho meins\n");
    ASSERT_TRUE(QFile::remove(folder + "kv32"));
    ASSERT_TRUE(QFile::copy(env.workDir() + "eigenes-kv32", folder + "kv32"));

    const auto hashOf = [](const QString &path) { return InstallManifest::sha256Of(path).toHex(); };
    const auto encoded = [](const QString &path) { return QFile::encodeName(path).toPercentEncoding("/"); };
    QByteArray lines;
    for (const Own &file : own) {
        const QByteArray hash = hashOf(file.path);
        if (file.path.startsWith(folder)) {
            const QByteArray relative = encoded(file.path.mid(folder.size()));
            lines += "file " + relative + "\nfile " + relative + ' ' + hash + '\n';
        }
        for (const char *kind : {"menu", "desktop"})
            lines += kind + (' ' + encoded(file.path)) + ' ' + hash + '\n';
    }
    lines += "folder Backup\nfolder Leer\nfolder hilfe/..\n";
    for (const QString &empty : emptyFolders)
        for (const char *kind : {"menufolder", "desktopfolder", "sharedfolder"})
            lines += kind + (' ' + encoded(empty)) + '\n';
    lines += "file ../eigenes-kv32 " + hashOf(env.workDir() + "eigenes-kv32") + '\n';
    QFile manifest(InstallManifest(folder).path());
    ASSERT_TRUE(manifest.open(QIODevice::Append));
    manifest.write(lines);
    manifest.close();

    uninstall(folder, {QStringLiteral("Die Liste der installierten Dateien „%1“ nennt Dateien oder Ordner, "
                                      "die setup nicht angelegt hat.\r\nSie werden nicht gelöscht.")
                           .arg(InstallManifest(folder).path()),
                       QStringLiteral("WARNUNG: Verzeichnis konnte nicht gelöscht werden!"),
                       QStringLiteral("Fehler beim Löschen der Startmenü-Einträge!!")});

    for (const Own &file : own)
        EXPECT_EQ(readFile(file.path), file.contents) << file.path.toStdString();
    for (const QString &empty : emptyFolders)
        EXPECT_TRUE(QFileInfo(empty).isDir()) << empty.toStdString();
    EXPECT_EQ(readFile(folder + "kv32"), "#!/bin/sh\necho meins\n");
    EXPECT_TRUE(QFileInfo::exists(env.workDir() + "eigenes-kv32"));
    // What setup installed and nobody changed is gone all the same.
    EXPECT_FALSE(QFileInfo::exists(folder + "readme.txt"));
    EXPECT_FALSE(QFileInfo::exists(folder + "hilfe/index.html"));
    EXPECT_FALSE(QFileInfo::exists(home.dataHome() + "nautilus"));
    EXPECT_FALSE(QFileInfo::exists(home.configHome() + "menus/applications-merged/Kelvarimondex32.menu"));
}

// The folders setup makes on the way to its places (the applications folder, the menus' folders, the
// engine's folder) go when uninstall leaves them empty; whatever was there before setup, or holds
// something of the user's or of another program, stays. Paths are below the home.
struct MadeFolderCase {
    const char *title;
    bool engineFiles;       // the set brings the engine's files, which stay for other programs
    QStringList before;     // folders there before setup
    QStringList filesAfter; // files the user puts there after setup
    QStringList listed;     // empty folders the user makes after setup and an edited list names as setup's
    QPair<QString, QString> linked; // after setup: folder moved to the second and a link in its place
    QStringList gone;
    QStringList kept;
    bool olderList = false; // the list as an older setup wrote it, without these folders
};

std::ostream &operator<<(std::ostream &out, const MadeFolderCase &c)
{
    return out << c.title;
}

class MadeFolders : public Uninstall, public ::testing::WithParamInterface<MadeFolderCase> {};

TEST_P(MadeFolders, GoWhenUninstallLeavesThemEmptyAndNoOtherFolderGoes)
{
    const MadeFolderCase &c = GetParam();
    const QString at = home.home();
    for (const QString &folder : c.before)
        ASSERT_TRUE(QDir().mkpath(at + folder));
    makeSet(c.engineFiles, true);
    auto setup = createSetup();
    install(*setup, at + "KV", true);
    const QString folder = at + "KV/";

    if (c.olderList) {
        QList<InstalledItem> items = InstallManifest(folder).read();
        items.removeIf([](const InstalledItem &item) { return item.kind == InstalledKind::SharedFolder; });
        InstallManifest(folder).rewrite(items);
    }
    for (const QString &file : c.filesAfter) {
        QFile out(at + file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << file.toStdString();
        out.write("meins");
    }
    QByteArray lines;
    for (const QString &listed : c.listed) {
        ASSERT_TRUE(QDir().mkpath(at + listed));
        lines += "sharedfolder " + QFile::encodeName(at + listed).toPercentEncoding("/") + '\n';
    }
    for (const QString &base : {home.dataHome(), home.configHome()})
        lines += "sharedfolder " + QFile::encodeName(QDir::cleanPath(base)).toPercentEncoding("/") + '\n';
    if (!c.linked.first.isEmpty()) {
        ASSERT_TRUE(QDir().rename(at + c.linked.first, at + c.linked.second));
        ASSERT_TRUE(QFile::link(at + c.linked.second, at + c.linked.first));
    }
    QStringList warnings;
    if (!c.listed.isEmpty()) {
        QFile manifest(InstallManifest(folder).path());
        ASSERT_TRUE(manifest.open(QIODevice::Append));
        manifest.write(lines);
        warnings << QStringLiteral("Die Liste der installierten Dateien „%1“ nennt Dateien oder Ordner, "
                                   "die setup nicht angelegt hat.\r\nSie werden nicht gelöscht.")
                        .arg(InstallManifest(folder).path());
    }

    uninstall(folder, warnings);

    for (const QString &gone : c.gone)
        EXPECT_FALSE(QFileInfo::exists(at + gone) || QFileInfo(at + gone).isSymLink()) << gone.toStdString();
    for (const QString &kept : c.kept)
        EXPECT_TRUE(QFileInfo::exists(at + kept)) << kept.toStdString();
    for (const QString &file : c.filesAfter)
        EXPECT_EQ(readFile(at + file), "meins") << file.toStdString();
    EXPECT_TRUE(QFileInfo(home.dataHome()).isDir());
    EXPECT_TRUE(QFileInfo(home.configHome()).isDir());
}

const QString applications = QStringLiteral(".local/share/applications");
const QString menus = QStringLiteral(".config/menus");
const QString merged = QStringLiteral(".config/menus/applications-merged");
const QString directories = QStringLiteral(".local/share/desktop-directories");
const QString borland = QStringLiteral(".local/share/Borland");
const QString common = QStringLiteral(".local/share/Borland/Common Files");
const QString engine = QStringLiteral(".local/share/Borland/Common Files/BDE");

const MadeFolderCase madeFolderCases[] = {
    {"AllMadeBySetup",
     false,
     {},
     {},
     {},
     {},
     {applications, menus, directories, borland, ".local/share/kio", ".local/share/nautilus"},
     {"KV/uninstall"}},
    {"ThereBeforeSetup",
     false,
     {applications, merged, directories, common, ".local/share/kio"},
     {},
     {},
     {},
     {applications + "/Kelvarimondex32", engine, ".local/share/kio/servicemenus", ".local/share/nautilus"},
     {applications, merged, directories, common, ".local/share/kio"}},
    {"HoldingAFileOfTheUsers",
     false,
     {},
     {applications + "/eigenes.desktop", engine + "/eigene.cfg", menus + "/eigenes.menu"},
     {},
     {},
     {applications + "/Kelvarimondex32", merged, directories},
     {applications, engine, menus}},
    {"HoldingTheEnginesFiles",
     true,
     {},
     {},
     {},
     {},
     {applications, menus, directories},
     {engine + "/IDAPI32.DLL"}},
    {"NamedByAnEditedList",
     false,
     {},
     {},
     {"Dokumente", ".local/share/Vorlagen", applications + "/andere", ".config/leer", engine + "/Unterordner",
      applications + "/../Vorlagen2"},
     {},
     {menus, directories, ".local/share/kio"},
     {"Dokumente", ".local/share/Vorlagen", applications + "/andere", ".config/leer", engine + "/Unterordner",
      ".local/share/Vorlagen2"}},
    // A link in place of a folder setup made is not followed: the folders it leads to stay.
    {"ReachedThroughALink",
     false,
     {},
     {},
     {},
     {common, "Ziel"},
     {applications, menus},
     {"Ziel/BDE", common, borland}},
    {"ListedByAnOlderSetup",
     false,
     {},
     {},
     {},
     {},
     {applications + "/Kelvarimondex32", ".local/share/kio"},
     {applications, merged, directories, engine},
     true},
};

INSTANTIATE_TEST_SUITE_P(Cases, MadeFolders, ::testing::ValuesIn(madeFolderCases),
                         [](const auto &info) { return std::string(info.param.title); });

// The registry's folder, made by setup for the settings, goes with the last hive uninstall empties; the
// engine's configuration keeps it.
class RegistryFolder : public Uninstall, public ::testing::WithParamInterface<bool> {};

TEST_P(RegistryFolder, GoesWhenUninstallEmptiesItAndStaysWithTheEngineConfiguration)
{
    const bool withEngine = GetParam();
    qunsetenv("KV32_CONFIG_DIR"); // in the home, as for any user; the environment puts it back
    const QString registry = home.configHome() + "kelvarimondex32";
    makeSet();
    auto setup = createSetup();
    install(*setup, home.home() + "KV", withEngine);
    ASSERT_TRUE(QFileInfo::exists(registry + "/HKEY_CURRENT_USER.reg"));
    uninstall(home.home() + "KV/");
    if (withEngine) {
        EXPECT_EQ(QDir(registry).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                  QStringList({"HKEY_LOCAL_MACHINE.reg", "HKEY_LOCAL_MACHINE.reg.lock"}));
    } else {
        EXPECT_FALSE(QFileInfo::exists(registry));
    }
}

INSTANTIATE_TEST_SUITE_P(Engine, RegistryFolder, ::testing::Bool(), [](const auto &info) {
    return std::string(info.param ? "WithTheEngine" : "WithoutTheEngine");
});

TEST_F(Uninstall, AMenuEntryChangedSinceSetupStaysAndTheGroupWithIt)
{
    const QString folder = installed();
    QFile entry(group() + "/Readme.desktop");
    ASSERT_TRUE(entry.open(QIODevice::Append));
    entry.write("Comment=Von Hand ergänzt\n");
    entry.close();
    uninstall(folder, {QStringLiteral("Fehler beim Löschen der Startmenü-Einträge!!")});
    EXPECT_EQ(filesBelow(group()), QStringList({"Readme.desktop"}));
}

TEST_F(Uninstall, WithoutTheListOfInstalledFilesNoFileIsDeleted)
{
    const QString folder = installed();
    QFile::remove(InstallManifest(folder).path());
    const QStringList before = filesBelow(folder);
    uninstall(folder, {QStringLiteral("Die Liste der installierten Dateien „%1“ fehlt.\r\n"
                                      "Es werden keine Dateien gelöscht.")
                           .arg(InstallManifest(folder).path())});
    EXPECT_EQ(filesBelow(folder), before);
    EXPECT_TRUE(QFileInfo(group()).isDir());
    EXPECT_FALSE(Registry().keyExists(productKey)) << "the settings still go";
}

// kv32 writes its Explorer entries at every start; they name the program that goes, so they go too.
// What is left of the settings and the entries is nothing: those hives go with their lock files, and
// the engine configuration stays with its own.
TEST_F(Uninstall, TakesKv32sExplorerEntriesAndTheHivesLeftEmptyWithTheirLockFiles)
{
    const QString folder = installed();
    Registry(RootKey::ClassesRoot).writeDefaultStrings(product::explorerEntries(folder));
    const auto hiveFiles = [&] {
        return QDir(env.configDir()).entryList({"HKEY_*"}, QDir::Files | QDir::Hidden, QDir::Name);
    };
    ASSERT_EQ(hiveFiles(), QStringList({"HKEY_CLASSES_ROOT.reg", "HKEY_CLASSES_ROOT.reg.lock",
                                        "HKEY_CURRENT_USER.reg", "HKEY_CURRENT_USER.reg.lock",
                                        "HKEY_LOCAL_MACHINE.reg", "HKEY_LOCAL_MACHINE.reg.lock"}));
    const QByteArray engine = readFile(env.configDir() + "HKEY_LOCAL_MACHINE.reg");

    uninstall(folder);
    EXPECT_EQ(hiveFiles(), QStringList({"HKEY_LOCAL_MACHINE.reg", "HKEY_LOCAL_MACHINE.reg.lock"}));
    EXPECT_EQ(readFile(env.configDir() + "HKEY_LOCAL_MACHINE.reg"), engine);
}

// Only what is this installation's goes: other programs' classes, values and commands stay, and so do
// kv32's entries when they name another installation's kv32, or an extension another program took.
TEST_F(Uninstall, LeavesOtherProgramsClassesAndAnotherInstallationsEntries)
{
    struct Entry {
        QString key;
        QString name; // empty: the key's default value
        QString value;
    };
    const auto entriesOf = [](const QString &programDir) {
        QList<Entry> entries;
        for (const auto &[key, value] : product::explorerEntries(programDir))
            entries.append({key, {}, value});
        return entries;
    };
    const struct {
        const char *what;
        QList<Entry> before; // written before this installation's kv32 registers itself
        QList<Entry> after;  // and after it
    } cases[] = {
        {"other programs' classes",
         {{".txt", {}, "txtfile"},
          {".db", "Content Type", "application/vnd.sqlite3"},
          {"Directory\\shell\\Andere\\command", {}, "/usr/bin/andere \"%1\""},
          {"Kelvarimondex/32\\shell\\drucken", "Von", "Andere"}},
         {}},
        {"another installation ran last", {}, entriesOf("/opt/Kelvarimondex32/")},
        {"another program took an extension", {}, {{".db", {}, "sqlitebrowser.db"}}},
    };
    const QString folder = installed();
    const QString hive = RegistryHive(RootKey::ClassesRoot).fileName();
    const auto write = [](const QList<Entry> &entries) {
        Registry registry(RootKey::ClassesRoot);
        for (const Entry &entry : entries) {
            ASSERT_TRUE(registry.openKey("\\" + entry.key, true));
            registry.writeString(entry.name, entry.value);
        }
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The hive as it would be had this installation never registered itself.
        write(c.before);
        write(c.after);
        const QByteArray expected = readFile(hive);
        ASSERT_TRUE(QFile::remove(hive));
        write(c.before);
        Registry(RootKey::ClassesRoot).writeDefaultStrings(product::explorerEntries(folder));
        write(c.after);

        uninstall(folder);
        EXPECT_EQ(readFile(hive).toStdString(), expected.toStdString());
        EXPECT_TRUE(QFileInfo::exists(hive + ".lock"));
        ASSERT_TRUE(QFile::remove(hive));
    }
}

// The installed folder is the uninstaller's own; kv32's KV32_PROGRAM_DIR does not move it.
TEST_F(Uninstall, WorksInItsOwnFolderWhateverKv32sFolderVariableSays)
{
    const QString folder = installed();
    qputenv("KV32_PROGRAM_DIR", QFile::encodeName(folder));
    TUninstallMain form;
    EXPECT_EQ(UninstallDir, QCoreApplication::applicationDirPath() + "/");
}

// The settings and the Explorer entries are each tried, whatever becomes of the other.
TEST_F(Uninstall, ARegistryThatCannotBeChangedIsReportedAndTheFilesStillGo)
{
    for (const RootKey damaged : {RootKey::CurrentUser, RootKey::ClassesRoot}) {
        const QString folder = installed();
        Registry(RootKey::ClassesRoot).writeDefaultStrings(product::explorerEntries(folder));
        QFile hive(RegistryHive(damaged).fileName());
        SCOPED_TRACE(hive.fileName().toStdString());
        ASSERT_TRUE(hive.open(QIODevice::Append));
        hive.write("kaputt\n");
        hive.close();
        uninstall(folder, {QStringLiteral("Fehler beim Entfernen der Registry-Einträge!")});
        EXPECT_FALSE(QFileInfo::exists(folder + "kv32"));
        const RootKey sound = damaged == RootKey::CurrentUser ? RootKey::ClassesRoot : RootKey::CurrentUser;
        EXPECT_FALSE(QFileInfo::exists(RegistryHive(sound).fileName())) << "the sound hive is emptied";
        ASSERT_TRUE(hive.remove());
    }
}

} // namespace
} // namespace kv::test
