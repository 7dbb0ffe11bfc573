/*
 * Drives setup's main form end to end through the fixture. A set made by makeSet is installed into
 * a folder of the temporary home. The tests check the copied files and their executable bits, the
 * manifest, the progress bar, the desktop-integration files, and the refusals when the target or
 * the set cannot be used. Dialogs are scripted, so every warning and the closing message must be
 * expected or the test fails. Other tests check the form itself: the about box, the Enter and Esc
 * keys, fonts, title and size.
 */
#include "tests/installation/InstallationFixture.h"

#include "components/InfoBox.h"
#include "components/RUrllabel.h"
#include "controls/TDirectoryEdit.h"
#include "controls/TFont.h"
#include "installation/Deinstall.h"
#include "installation/InstallManifest.h"
#include "installation/Setup_main.h"
#include "platform/Registry.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace kv::test {
namespace {

// The files makeSet puts in SYSTEM/; setup copies them flat into the target, next to each other.
const QStringList systemFiles{"KATLIST.TXT", "STATLIST.TXT", "feedback.txt",
                              "kv32",        "readme.txt",   "uninstall"};

class Setup : public InstallationTest {};

TEST_F(Setup, InstallsProgramsFlatAndHelpPagesWhereKv32ReadsThem)
{
    makeSet();
    auto setup = createSetup();
    const QString target = home.home() + QStringLiteral("Programme/KV32");
    install(*setup, target, false);

    // The text gets its "/", in the edit as in every path.
    EXPECT_EQ(setup->DirectoryEdit1->text(), target + "/");
    // setup's TargetDir also ends in "/", so every path built from it can simply append a file
    // name.
    EXPECT_EQ(TargetDir, target + "/");
    // The expected list is the six system files, the help pages in a lower-case hilfe/ and the
    // manifest. The extra sub-folder makeSet puts in SYSTEM/ must not appear.
    QStringList expected = systemFiles;
    expected << "hilfe/hilfe.css"
             << "hilfe/index.html" << InstallManifest::fileName();
    expected.sort();
    EXPECT_EQ(filesBelow(target), expected);
    EXPECT_EQ(readFile(target + "/readme.txt"), "Lies mich\n");
    // The executable bit follows the set: kv32 is executable there and readme.txt is not.
    EXPECT_TRUE(QFileInfo(target + "/kv32").isExecutable());
    EXPECT_FALSE(QFileInfo(target + "/readme.txt").isExecutable());
    // Controls back, progress back at 0.
    EXPECT_TRUE(setup->start_btn->isEnabled());
    EXPECT_TRUE(setup->DirectoryEdit1->isEnabled());
    EXPECT_EQ(setup->ProgressBar1->value(), 0);
    // Without the engine box nothing of the engine is there.
    EXPECT_FALSE(QFileInfo::exists(home.dataHome() + "Borland"));
    EXPECT_FALSE(QFileInfo::exists(env.configDir() + "HKEY_LOCAL_MACHINE.reg"));
}

TEST_F(Setup, TheDefaultTargetIsAFolderInTheHomeAndATildeMeansTheHome)
{
    makeSet();
    auto setup = createSetup();
    // The default target already ends in "/". A "~/" typed in the edit is read as the home for the
    // copy, while the edit keeps the "~" and only gains the "/".
    EXPECT_EQ(setup->DirectoryEdit1->text(), home.home() + "Kelvarimondex32/");
    install(*setup, QStringLiteral("~/KV"), false);
    EXPECT_EQ(setup->DirectoryEdit1->text(), QStringLiteral("~/KV/"));
    EXPECT_TRUE(QFileInfo(home.home() + "KV/kv32").isFile());
}

TEST_F(Setup, ProgressAdvancesOncePerCopiedFileWithAndWithoutTheEngine)
{
    makeSet(true);
    auto setup = createSetup();
    QList<int> seen;
    QList<bool> startEnabled;
    // Records each new value together with the start button's state at that moment, which shows
    // whether the button is disabled during the copy.
    QObject::connect(setup->ProgressBar1, &QProgressBar::valueChanged, [&](int value) {
        seen.append(value);
        startEnabled.append(setup->start_btn->isEnabled());
    });
    install(*setup, home.home() + "KV", true);
    // Worked: six system files plus two help pages plus the two engine files make 10. The bar then
    // shows 1 to 10 and is reset to 0, so there are 11 changes and the tenth value is 10.
    EXPECT_EQ(setup->ProgressBar1->maximum(), 6 + 2 + 2);
    EXPECT_EQ(seen.size(), 11) << "ten files, then back to 0";
    EXPECT_EQ(seen.value(9), 10);
    EXPECT_EQ(seen.last(), 0);
    EXPECT_FALSE(startEnabled.first()) << "no second run while copying";
    // A second run on the same form without the engine box sets the maximum again, now to 6 + 2 =
    // 8.
    install(*setup, home.home() + "KV", false);
    EXPECT_EQ(setup->ProgressBar1->maximum(), 6 + 2);
}

TEST_F(Setup, TheEngineFolderIsCreatedEvenWithoutEngineFilesAndItsFilesAreNotListedForRemoval)
{
    makeSet(true);
    auto setup = createSetup();
    install(*setup, home.home() + "KV", true);
    // The engine files go below the data home, not into the target. The manifest may list their
    // folder as a SharedFolder, but never a file whose path contains BDE.
    const QString engine = home.dataHome() + "Borland/Common Files/BDE/";
    EXPECT_EQ(filesBelow(engine), QStringList({"IDAPI32.DLL", "USA.BLL"}));
    for (const InstalledItem &item : InstallManifest(home.home() + "KV").read()) {
        if (item.kind != InstalledKind::SharedFolder) {
            EXPECT_FALSE(item.path.contains("BDE")) << item.path.toStdString();
        }
    }

    // With both the set's BDE folder and the installed engine folder gone, a run with the box on
    // must still create the engine folder.
    QDir(env.workDir() + "set/BDE").removeRecursively();
    QDir(engine).removeRecursively();
    install(*setup, home.home() + "KV", true);
    EXPECT_TRUE(QFileInfo(engine).isDir());
}

TEST_F(Setup, AFileThatCannotBeCopiedGivesOneWarningAndTheRunGoesOn)
{
    makeSet();
    const QString target = home.home() + "KV/";
    // A folder in place of readme.txt makes that one copy fail. The result is one warning for the
    // system group; the other files and the help pages still arrive, and readme.txt is left out of
    // the manifest.
    QDir().mkpath(target + "readme.txt/belegt"); // a folder in the way of one file
    auto setup = createSetup();
    install(*setup, target, false, {QStringLiteral("Fehler beim Kopieren von Dateien (System)!")});
    for (const QString &name : systemFiles) {
        if (name != "readme.txt") {
            EXPECT_TRUE(QFileInfo(target + name).isFile()) << name.toStdString();
        }
    }
    EXPECT_TRUE(QFileInfo(target + "hilfe/index.html").isFile());
    bool listed = false;
    for (const InstalledItem &item : InstallManifest(target).read())
        listed = listed || item.path == "readme.txt";
    EXPECT_FALSE(listed) << "what setup did not install is not listed";
}

// Builds setup's refusal text: the folder it looked in, then the missing set files joined by ", "
// in the order setup checks them.
QString incompleteSet(const QString &folder, const QStringList &missing)
{
    return QStringLiteral("Die Installationsdateien sind unvollständig!!\r\nIn „%1“ fehlt: %2\r\n"
                          "setup muss im Ordner der Installationsdateien liegen. Es wurde nichts "
                          "installiert.")
        .arg(folder, missing.join(", "));
}

// Clicks "&Start" for target expecting only the warning, and checks that nothing was installed.
void expectRefusal(ScriptedDialogService &dialogs, Tsetupm &setup, const QString &target,
                   const QString &warning)
{
    setup.DirectoryEdit1->setText(target);
    // The box is queued before the click because clicking runs setup's start slot straight away,
    // and the warning is shown inside that call.
    dialogs.expectExactBox(MessageBoxKind::WarningOk, warning, MessageBoxButton::Ok);
    setup.start_btn->click();
    dialogs.verifyAllUsed();
}

// setup reads the set beside itself; KV32_PROGRAM_DIR, which the user may have set for kv32, does not
// move it. Here setup is the test program, with no set beside it: it installs nothing and says why.
TEST_F(Setup, ReadsTheSetBesideItselfWhateverKv32sFolderVariableSays)
{
    const QString set = makeSet();
    qputenv("KV32_PROGRAM_DIR", QFile::encodeName(set));
    // Built directly rather than through createSetup, so useSourceFolder does not apply and
    // SourceDir is the test program's own folder. Setting KV32_PROGRAM_DIR just before must not
    // change that.
    Tsetupm setup;
    const QString own = QCoreApplication::applicationDirPath() + "/";
    EXPECT_EQ(SourceDir, own);
    // The test program's folder has no set, so all seven required files are reported, in setup's
    // check order.
    expectRefusal(
        dialogs, setup, home.home() + "KV",
        incompleteSet(own, {"SYSTEM/kv32", "SYSTEM/uninstall", "SYSTEM/readme.txt", "SYSTEM/feedback.txt",
                            "SYSTEM/KATLIST.TXT", "SYSTEM/STATLIST.TXT", "SYSTEM/HILFE/index.html"}));
    // The refusal comes before any write: there is no target folder, no user hive and no
    // applications folder.
    EXPECT_FALSE(QFileInfo::exists(home.home() + "KV"));
    EXPECT_FALSE(QFileInfo::exists(env.configDir() + "HKEY_CURRENT_USER.reg"));
    EXPECT_FALSE(QFileInfo::exists(home.applications()));
}

TEST_F(Setup, ASetWithoutItsProgramsOrHelpIndexIsRefused)
{
    // Each case removes files from a fresh set. The last case puts a folder named readme.txt in
    // the file's place, and that still counts as missing.
    const struct {
        QStringList removed;
        bool folderInstead = false; // a folder of the file's name in its place
    } cases[] = {{{"SYSTEM/kv32"}},
                 {{"SYSTEM/uninstall", "SYSTEM/readme.txt"}},
                 {{"SYSTEM/HILFE/index.html"}},
                 {{"SYSTEM/readme.txt"}, true}};
    // makeSet and createSetup run again for each case, so each case starts from a complete set and
    // a new form.
    for (const auto &c : cases) {
        const QString set = makeSet();
        for (const QString &file : c.removed) {
            ASSERT_TRUE(QFile::remove(set + file)) << file.toStdString();
            if (c.folderInstead) {
                ASSERT_TRUE(QDir().mkpath(set + file)) << file.toStdString();
            }
        }
        auto setup = createSetup();
        expectRefusal(dialogs, *setup, home.home() + "KV", incompleteSet(set, c.removed));
        EXPECT_FALSE(QFileInfo::exists(home.home() + "KV")) << c.removed.join(' ').toStdString();
        EXPECT_FALSE(QFileInfo::exists(home.applications())) << c.removed.join(' ').toStdString();
    }
}

// One refused target: a name for the test instance, the text for the edit, and setup's exact
// warning.
struct RefusedTarget {
    const char *name;
    const char *text; // "@" stands for the work folder
    const char *message;
};

class SetupRefuses : public InstallationTest, public ::testing::WithParamInterface<RefusedTarget> {};

TEST_P(SetupRefuses, InstallsNothingAndSaysWhy)
{
    makeSet();
    env.writeFile("ein_file", "x");
    auto setup = createSetup();
    QString text = QString::fromUtf8(GetParam().text);
    // "@" becomes the work folder, where ein_file is a plain file, so "@ein_file/KV32" would need
    // a folder below a file and cannot be created.
    text.replace('@', env.workDir());
    setup->DirectoryEdit1->setText(text);
    dialogs.expectExactBox(MessageBoxKind::WarningOk, QString::fromUtf8(GetParam().message),
                           MessageBoxButton::Ok);
    setup->start_btn->click();
    dialogs.verifyAllUsed();
    // No hive, no menu folder and an enabled start button: a refused target stops the run before
    // its first step and leaves the form ready for another try.
    EXPECT_FALSE(QFileInfo::exists(env.configDir() + "HKEY_CURRENT_USER.reg"));
    EXPECT_FALSE(QFileInfo::exists(home.applications()));
    EXPECT_TRUE(setup->start_btn->isEnabled());
}

// The last argument names each instance after its name field, such as Empty, so a failure shows
// which target was refused.
INSTANTIATE_TEST_SUITE_P(
    Targets, SetupRefuses,
    ::testing::Values(RefusedTarget{"Empty", "   ", "Bitte geben Sie ein Zielverzeichnis an!"},
                      RefusedTarget{"Relative", "Programme/KV32",
                                    "Bitte geben Sie das Zielverzeichnis vollständig an, beginnend mit „/“ "
                                    "oder „~/“."},
                      RefusedTarget{"FileInTheWay", "@ein_file/KV32",
                                    "Fehler bei der Erstellung des Zielverzeichnisses!!"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Setup, AStartMenuFailureWarnsOnceAndTheRunEndsWithItsMessage)
{
    makeSet();
    // A plain file where the applications folder belongs blocks the Start-menu step. setup warns
    // once and still ends with the closing message, and the program files and user hive are in
    // place.
    QDir().mkpath(home.dataHome());
    QFile blocker(home.applications()); // a file where the applications folder belongs
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto setup = createSetup();
    install(*setup, home.home() + "KV", false,
            {QStringLiteral("Fehler beim Erstellen der Startmenü-Einträge!!")});
    EXPECT_TRUE(QFileInfo(home.home() + "KV/kv32").isFile());
    EXPECT_TRUE(QFileInfo(env.configDir() + "HKEY_CURRENT_USER.reg").isFile());
}

TEST_F(Setup, DesktopIntegrationFilesLandBelowTheDataHomeWithThePlaceholdersFilledIn)
{
    makeSet(false, true);
    auto setup = createSetup();
    // The blank in the target shows the two forms: Exec quotes the path to kv32, while X-Folder
    // holds the target as it is.
    const QString target = home.home() + "Mein KV/";
    install(*setup, target, false);
    EXPECT_EQ(readFile(home.dataHome() + "kio/servicemenus/kv32-scan.desktop"),
              "[Desktop Entry]\nType=Service\nExec=\"" + QFile::encodeName(target) +
                  "kv32\" DIR %f CLOSE\n"
                  "X-Folder=" +
                  QFile::encodeName(target) + "\n");
    const QString script = home.dataHome() + "nautilus/scripts/Add to KV32";
    EXPECT_TRUE(QFileInfo(script).isExecutable());
    EXPECT_TRUE(readFile(script).contains("exec \"" + QFile::encodeName(target) + "kv32\""));
    QStringList listed;
    // Desktop files and the folders setup made for them are listed with absolute paths. Cutting
    // off the data home leaves relative ones, each parent folder before what it holds.
    for (const InstalledItem &item : InstallManifest(target).read())
        if (item.kind == InstalledKind::DesktopFile || item.kind == InstalledKind::DesktopFolder)
            listed << item.path.mid(home.dataHome().size());
    EXPECT_EQ(listed, QStringList({"kio", "kio/servicemenus", "kio/servicemenus/kv32-scan.desktop",
                                   "nautilus", "nautilus/scripts", "nautilus/scripts/Add to KV32"}));
}

// Only kv32's own entries go into the file managers' folders, where uninstall looks for them; a file
// of the set meant for any other place is not installed.
TEST_F(Setup, ADesktopFileForAnyOtherPlaceIsRefused)
{
    makeSet(false, true);
    // Two files outside kv32's own entries each draw one warning and are not installed, while the
    // known service menu still is.
    env.writeFile("set/DESKTOP/applications/fremd.desktop", "[Desktop Entry]\n");
    env.writeFile("set/DESKTOP/kio/servicemenus/andere.desktop", "[Desktop Entry]\n");
    auto setup = createSetup();
    install(*setup, home.home() + "KV", false,
            {QStringLiteral("Fehler beim Erstellen der Dateimanager-Einträge!!"),
             QStringLiteral("Fehler beim Erstellen der Dateimanager-Einträge!!")});
    EXPECT_FALSE(QFileInfo::exists(home.applications() + "/fremd.desktop"));
    EXPECT_FALSE(QFileInfo::exists(home.dataHome() + "kio/servicemenus/andere.desktop"));
    EXPECT_TRUE(QFileInfo::exists(home.dataHome() + "kio/servicemenus/kv32-scan.desktop"));
}

TEST_F(Setup, TheAboutBoxIsOneWindowShownWithoutBeingModalAndClosedByEsc)
{
    makeSet();
    auto setup = createSetup();
    setup->show();
    // createSetup has already made the about box; its pointer is kept to show that later clicks
    // reuse that window.
    ASSERT_NE(InfoBox, nullptr);
    TInfoBox *box = InfoBox;
    setup->info_btn->click();
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(box->isModal());
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Info"));
    EXPECT_EQ(box->size(), QSize(321, 354));
    setup->info_btn->click();
    EXPECT_EQ(InfoBox, box) << "shown again, not made anew";
    // Both Esc and the box's own speed button hide it again.
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_FALSE(box->isVisible());
    setup->info_btn->click();
    QTest::mouseClick(box->findChild<QAbstractButton *>("RxSpeedButton1"), Qt::LeftButton);
    EXPECT_FALSE(box->isVisible());
}

// "S&chließen" is the cancel button and "&Start" the default button.
TEST_F(Setup, EnterInTheFolderFieldStartsAndEscCloses)
{
    makeSet();
    auto setup = createSetup();
    setup->show();
    // Waiting until the window is exposed lets the key events below reach a shown window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(setup.get()));
    const QString target = home.home() + "KV/";
    setup->DirectoryEdit1->setText(target);
    setup->DirectoryEdit1->setFocus();
    // Return in the edit triggers the default button, so a full install runs and its closing
    // message must come.
    dialogs.expectExactBox(MessageBoxKind::Information, closingMessage(), MessageBoxButton::Ok);
    QTest::keyClick(setup->DirectoryEdit1, Qt::Key_Return);
    dialogs.verifyAllUsed();
    EXPECT_TRUE(QFileInfo(target + "kv32").isFile());
    // Enter on another button is that button's.
    setup->info_btn->setFocus();
    QTest::keyClick(setup->info_btn, Qt::Key_Enter);
    ASSERT_NE(InfoBox, nullptr);
    EXPECT_TRUE(InfoBox->isVisible());
    InfoBox->hide();
    setup->activateWindow();
    // Esc reaches the cancel button, which closes the form.
    QTest::keyClick(setup->DirectoryEdit1, Qt::Key_Escape);
    EXPECT_FALSE(setup->isVisible());
}

TEST_F(Setup, TheLinkLabelIsEightPointAndUninstallsLabelThirteenPixels)
{
    makeSet();
    auto setup = createSetup();
    // The link label's font object keeps its size in points, while the QFont the label uses holds
    // a pixel size.
    EXPECT_EQ(setup->RUrllabel1->fontObject()->size(), 8);
    EXPECT_EQ(setup->RUrllabel1->font().pixelSize(), 11);
    TUninstallMain uninstall;
    // Polishing applies the style first, so the font read after it is the one the label shows.
    uninstall.ensurePolished();
    uninstall.Label1->ensurePolished();
    EXPECT_EQ(uninstall.Label1->font().pixelSize(), 13);
}

TEST_F(Setup, CloseEndsTheForm)
{
    makeSet();
    auto setup = createSetup();
    setup->show();
    EXPECT_EQ(setup->windowTitle(), QStringLiteral("Brisqualon"));
    EXPECT_EQ(setup->size(), QSize(378, 229));
    setup->close_btn->click();
    EXPECT_FALSE(setup->isVisible());
}

} // namespace
} // namespace kv::test
