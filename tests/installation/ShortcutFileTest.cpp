/*
 * Tests the pieces that write desktop entries. ShortcutFile->CreateShortcut writes a .desktop file
 * that runs a program or opens a document, and returns HRESULT-style codes. WindowsInfo's folders
 * are mapped onto the temporary data and config homes. menuGroup::write writes a directory file
 * and a merged menu file, and desktopEntry::withKeys adds keys to an entry's text. Where
 * desktop-file-validate is on the path, the written entries also go through it, and the content
 * checks hold either way.
 */
#include "tests/installation/InstallationFixture.h"

#include "installation/DesktopEntry.h"
#include "installation/MenuGroup.h"
#include "installation/ShortcutFile.h"
#include "installation/WindowsInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace kv::test {
namespace {

// Runs the desktop's own checker on an entry; empty when it is content, else what it says.
std::string validatorComplaints(const QString &file)
{
    // Waits at most 20 seconds. A non-zero exit or any output counts as a complaint, and the
    // output is returned so a failure shows it.
    QProcess validator;
    validator.start(QStringLiteral("desktop-file-validate"), {file});
    if (!validator.waitForFinished(20000))
        return "desktop-file-validate did not finish";
    const QString output = QString::fromUtf8(validator.readAll());
    return validator.exitCode() == 0 && output.trimmed().isEmpty() ? std::string() : output.toStdString();
}

bool haveValidator()
{
    // Checks that need the validator are skipped rather than failed when the tool is not on the
    // path.
    return !QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty();
}

class Shortcut : public InstallationTest {};

struct LinkName {
    const char *given;
    const char *written;
};

TEST_F(Shortcut, ALinkFileGetsTheEntryExtensionUnlessItHasItInAnyCase)
{
    // The .desktop ending is recognised whatever its case; any other ending, .lnk included, gets
    // .desktop appended.
    const LinkName cases[] = {{"Programm.DESKTOP", "Programm.DESKTOP"},
                              {"Programm", "Programm.desktop"},
                              {"Programm.txt", "Programm.txt.desktop"},
                              {"Programm.lnk", "Programm.lnk.desktop"}};
    const QString folder = env.workDir();
    const QString target = makeSet() + "SYSTEM/kv32";
    for (const LinkName &c : cases) {
        QString link = folder + QLatin1String(c.given);
        // link is passed by reference and is rewritten to the file name actually used.
        EXPECT_EQ(ShortcutFile->CreateShortcut(target, QString(), link), S_OK) << c.given;
        EXPECT_EQ(link, folder + QLatin1String(c.written)) << "the caller's name changes too";
        EXPECT_TRUE(QFileInfo(link).isFile()) << c.written;
    }
}

TEST_F(Shortcut, AProgramIsRunAndADocumentIsOpenedWithTheDesktopsProgram)
{
    const QString set = makeSet();
    QString program = env.workDir() + "Kelvarimondex32";
    QString document = env.workDir() + "Readme";
    ASSERT_EQ(ShortcutFile->CreateShortcut(set + "SYSTEM/kv32", QString(), program), S_OK);
    ASSERT_EQ(ShortcutFile->CreateShortcut(set + "SYSTEM/readme.txt", QString(), document), S_OK);
    // A program is run directly by its quoted path, and any other target is handed to xdg-open.
    // Name is the link's file name without the added extension.
    EXPECT_EQ(readFile(program), "[Desktop Entry]\nType=Application\nVersion=1.4\nName=Kelvarimondex32\n"
                                 "Exec=\"" +
                                     QFile::encodeName(set) + "SYSTEM/kv32\"\nTerminal=false\n");
    EXPECT_EQ(readFile(document), "[Desktop Entry]\nType=Application\nVersion=1.4\nName=Readme\n"
                                  "Exec=xdg-open \"" +
                                      QFile::encodeName(set) +
                                      "SYSTEM/readme.txt\"\n"
                                      "Terminal=false\n");
    if (haveValidator()) {
        EXPECT_EQ(validatorComplaints(program), std::string());
        EXPECT_EQ(validatorComplaints(document), std::string());
    }
}

TEST_F(Shortcut, ArgumentsFollowTheTargetAsWritten)
{
    const QString set = makeSet();
    QString link = env.workDir() + "Scan";
    // Arguments follow the quoted target unchanged, so a field code like %f is kept for the file
    // manager to fill in.
    ASSERT_EQ(ShortcutFile->CreateShortcut(set + "SYSTEM/kv32", QStringLiteral("DIR %f CLOSE"), link), S_OK);
    EXPECT_TRUE(
        readFile(link).contains("\nExec=\"" + QFile::encodeName(set) + "SYSTEM/kv32\" DIR %f CLOSE\n"));
}

TEST_F(Shortcut, ATargetWithBlanksQuotesAndFieldSignsStaysOneArgument)
{
    // A folder name a user may well choose, and one made to break a launch line.
    const QString folder = env.workDir() + QStringLiteral("Meine Programme/100% \"echt\" $HOME `x` a\\b/");
    QDir().mkpath(folder);
    QFile program(folder + "kv32");
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.write("#!/bin/sh\nprintf '%s\\n' \"$0\"\n");
    program.close();
    program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QString link = env.workDir() + "Seltsam";
    ASSERT_EQ(ShortcutFile->CreateShortcut(folder + "kv32", QString(), link), S_OK);
    // In the file, % becomes %%, while ", $ and ` each get two backslashes before them and a
    // backslash becomes four. Exec quoting adds one backslash, and the entry's string escaping
    // then doubles every backslash.
    EXPECT_TRUE(readFile(link).contains(
        "\nExec=\"" + QFile::encodeName(env.workDir()) +
        "Meine Programme/100%% \\\\\"echt\\\\\" \\\\$HOME \\\\`x\\\\` a\\\\\\\\b/kv32\"\n"));
    if (haveValidator()) {
        EXPECT_EQ(validatorComplaints(link), std::string());
    }
}

TEST_F(Shortcut, NothingIsWrittenIntoAFolderThatIsMissingOrForATargetThatIsNotAbsolute)
{
    const QString set = makeSet();
    QString link = env.workDir() + "fehlt/Kelvarimondex32";
    // A missing folder gives STG_E_PATHNOTFOUND and is not created, yet link is still renamed with
    // .desktop. A relative target gives E_INVALIDARG and nothing is written.
    EXPECT_EQ(ShortcutFile->CreateShortcut(set + "SYSTEM/kv32", QString(), link), STG_E_PATHNOTFOUND);
    EXPECT_EQ(link, env.workDir() + "fehlt/Kelvarimondex32.desktop");
    EXPECT_FALSE(QFileInfo::exists(env.workDir() + "fehlt"));
    QString relative = env.workDir() + "Relativ";
    EXPECT_EQ(ShortcutFile->CreateShortcut("SYSTEM/kv32", QString(), relative), E_INVALIDARG);
    EXPECT_FALSE(QFileInfo::exists(relative));
}

TEST_F(Shortcut, ReplacingAnEntryLeavesNoTemporaryFileBehind)
{
    const QString set = makeSet();
    QString link = env.workDir() + "Eintrag";
    // The second call replaces the first entry, and afterwards Eintrag.desktop must be the only
    // file in the folder.
    ASSERT_EQ(ShortcutFile->CreateShortcut(set + "SYSTEM/readme.txt", QString(), link), S_OK);
    ASSERT_EQ(ShortcutFile->CreateShortcut(set + "SYSTEM/kv32", QString(), link), S_OK);
    EXPECT_TRUE(readFile(link).contains("SYSTEM/kv32"));
    EXPECT_EQ(QDir(env.workDir()).entryList(QDir::Files), QStringList({"Eintrag.desktop"}));
}

TEST_F(Shortcut, TheProgramsFolderIsTheApplicationsFolderOfTheDataHome)
{
    // Programs and StartMenu both map to the applications folder, Startup to autostart in the
    // config home and Fonts to the data home's fonts. Favorites and SendTo have no such folder and
    // stay empty.
    EXPECT_EQ(WindowsInfo->Programs, home.applications());
    EXPECT_EQ(WindowsInfo->StartMenu, home.applications());
    EXPECT_EQ(WindowsInfo->Startup, home.configHome() + "autostart");
    EXPECT_EQ(WindowsInfo->Fonts, home.dataHome() + "fonts");
    EXPECT_TRUE(WindowsInfo->Favorites.isEmpty());
    EXPECT_TRUE(WindowsInfo->SendTo.isEmpty());
}

TEST_F(Shortcut, TheMenuGroupNamesItsEntriesByTheirDesktopIds)
{
    const QString group = home.applications() + "/Kelvarimondex32";
    // write returns the two files it made: the directory entry in the data home and the merged
    // menu in the config home.
    const QStringList files = menuGroup::write(
        home.applications(), group, {group + "/Kelvarimondex32.desktop", group + "/Hilfe.desktop"});
    ASSERT_EQ(files, QStringList({home.dataHome() + "desktop-directories/Kelvarimondex32.directory",
                                  home.configHome() + "menus/applications-merged/Kelvarimondex32.menu"}));
    EXPECT_EQ(readFile(files[0]), "[Desktop Entry]\nType=Directory\nVersion=1.4\nName=Kelvarimondex32\n"
                                  "Icon=drive-removable-media\n");
    // Collects every Name and Filename element. That gives the outer Applications menu and the
    // group menu inside it, then each entry's desktop id: its path below the applications folder
    // with "/" turned into "-".
    QXmlStreamReader xml(readFile(files[1]));
    QStringList names;
    QStringList included;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("Name"))
            names << xml.readElementText();
        else if (xml.name() == QLatin1String("Filename"))
            included << xml.readElementText();
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(names, QStringList({"Applications", "Kelvarimondex32"}));
    EXPECT_EQ(included,
              QStringList({"Kelvarimondex32-Kelvarimondex32.desktop", "Kelvarimondex32-Hilfe.desktop"}));
    if (haveValidator()) {
        EXPECT_EQ(validatorComplaints(files[0]), std::string());
    }
}

// Keys added to an entry go into its main group, never into an action's group after it.
TEST_F(Shortcut, KeysAddedToAnEntryGoIntoItsMainGroup)
{
    // An entry without a final newline gets one before the new keys. When an action group follows,
    // the keys go in before that group.
    const struct {
        QByteArray entry;
        QByteArray expected;
    } cases[] = {
        {"[Desktop Entry]\nName=A\n", "[Desktop Entry]\nName=A\nIcon=i\nCategories=Utility;\n"},
        {"[Desktop Entry]\nName=A", "[Desktop Entry]\nName=A\nIcon=i\nCategories=Utility;\n"},
        {"[Desktop Entry]\nName=A\n[Desktop Action x]\nName=X\n",
         "[Desktop Entry]\nName=A\nIcon=i\nCategories=Utility;\n[Desktop Action x]\nName=X\n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(desktopEntry::withKeys(c.entry, {{"Icon", "i"}, {"Categories", "Utility;"}}), c.expected)
            << c.entry.toStdString();
}

} // namespace
} // namespace kv::test
