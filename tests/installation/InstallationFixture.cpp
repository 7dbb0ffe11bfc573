/*
 * Support code for the installation tests. TempHome points HOME and the XDG data and config
 * variables into a temporary tree and restores the old values when destroyed. InstallationTest
 * swaps in a scripted dialog service, creates the global ShortcutFile and WindowsInfo objects, can
 * lay out a small fake installation set, and drives the setup and uninstall forms while expecting
 * exact message boxes. useSourceFolder or makeSet must run before createSetup, because only
 * createSetup copies the folder into SourceDir.
 */
#include "tests/installation/InstallationFixture.h"

#include "components/InfoBox.h"
#include "installation/Deinstall.h"
#include "installation/SetupAbout.h"
#include "installation/Setup_main.h"
#include "installation/ShortcutFile.h"
#include "installation/WindowsInfo.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPushButton>

#include "controls/TDirectoryEdit.h"

namespace kv::test {
namespace {

// The two arrays pair up by index: each variable is set to the folder at the same position below
// the temporary root.
const char *const homeVariables[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"};
const char *const homeFolders[] = {"home", "home/.local/share", "home/.config"};

void writeExecutable(const QString &path, const QByteArray &contents)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
    file.close();
    // Read and execute for everyone, write for the owner only, so the shell scripts can run.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                        QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
}

} // namespace

TempHome::TempHome()
{
    // Creating the temporary directory failed, and a test must not go on to write into the real
    // home.
    if (!m_root.isValid())
        throw std::runtime_error("cannot create a temporary home");
    for (size_t i = 0; i < std::size(homeVariables); ++i) {
        // qgetenv gives a null array for an unset variable, which the destructor uses to unset it
        // again instead of setting it empty.
        m_saved.append({homeVariables[i], qgetenv(homeVariables[i])});
        const QString folder = m_root.path() + QLatin1Char('/') + QLatin1String(homeFolders[i]);
        QDir().mkpath(folder);
        qputenv(homeVariables[i], QFile::encodeName(folder));
    }
}

TempHome::~TempHome()
{
    for (const auto &[name, value] : m_saved) {
        if (value.isNull())
            qunsetenv(name.constData());
        else
            qputenv(name.constData(), value);
    }
}

QString TempHome::home() const
{
    // home, dataHome and configHome end in a slash so callers can append names; applications has
    // none, and callers add it themselves.
    return m_root.path() + QStringLiteral("/home/");
}

QString TempHome::dataHome() const
{
    return home() + QStringLiteral(".local/share/");
}

QString TempHome::configHome() const
{
    return home() + QStringLiteral(".config/");
}

QString TempHome::applications() const
{
    return dataHome() + QStringLiteral("applications");
}

// The dialog service in place before is kept from setDialogService's return value and handed back
// in the destructor.
InstallationTest::InstallationTest() : m_previousDialogs(setDialogService(&dialogs))
{
    ShortcutFile = new TShortcutFile;
    WindowsInfo = new TWindowsInfo;
}

InstallationTest::~InstallationTest()
{
    // The globals are deleted in reverse order and set to null, so later code cannot reach a freed
    // object.
    delete WindowsInfo;
    WindowsInfo = nullptr;
    delete ShortcutFile;
    ShortcutFile = nullptr;
    setDialogService(m_previousDialogs);
}

// Builds a set in the work folder. withEngine adds the BDE files; withDesktop adds templates that
// still hold @KV32_EXEC@ and @PROGRAMDIR@ for setup to replace. The lists use CRLF line ends, and
// an extra subfolder sits next to the system files.
QString InstallationTest::makeSet(bool withEngine, bool withDesktop)
{
    const QString set = env.workDir() + QStringLiteral("set/");
    writeExecutable(set + QStringLiteral("setup"), "#!/bin/sh\n");
    writeExecutable(set + QStringLiteral("SYSTEM/kv32"), "#!/bin/sh\necho kv32\n");
    writeExecutable(set + QStringLiteral("SYSTEM/uninstall"), "#!/bin/sh\necho uninstall\n");
    env.writeFile(QStringLiteral("set/SYSTEM/readme.txt"), "Lies mich\n");
    env.writeFile(QStringLiteral("set/SYSTEM/feedback.txt"), "Rückmeldung\n");
    env.writeFile(QStringLiteral("set/SYSTEM/KATLIST.TXT"), "Spiele\r\n");
    env.writeFile(QStringLiteral("set/SYSTEM/STATLIST.TXT"), "Neu\r\n");
    env.writeFile(QStringLiteral("set/SYSTEM/EXTRA/nicht_kopieren.txt"), "x");
    env.writeFile(QStringLiteral("set/SYSTEM/HILFE/index.html"), "<!DOCTYPE html>\n");
    env.writeFile(QStringLiteral("set/SYSTEM/HILFE/hilfe.css"), "body {}\n");
    if (withEngine) {
        env.writeFile(QStringLiteral("set/BDE/IDAPI32.DLL"), "engine");
        env.writeFile(QStringLiteral("set/BDE/USA.BLL"), "locale");
    }
    if (withDesktop) {
        env.writeFile(
            QStringLiteral("set/DESKTOP/kio/servicemenus/kv32-scan.desktop"),
            "[Desktop Entry]\nType=Service\nExec=@KV32_EXEC@ DIR %f CLOSE\nX-Folder=@PROGRAMDIR@\n");
        writeExecutable(set + QStringLiteral("DESKTOP/nautilus/scripts/Add to KV32"),
                        "#!/bin/sh\nexec \"@PROGRAMDIR@kv32\" DIR \"$1\" CLOSE\n");
    }
    // The new set also becomes the source for the next createSetup.
    useSourceFolder(set);
    return set;
}

void InstallationTest::useSourceFolder(const QString &folder)
{
    m_sourceFolder = folder;
}

std::unique_ptr<Tsetupm> InstallationTest::createSetup()
{
    auto setup = std::make_unique<Tsetupm>();
    // With no folder chosen, SourceDir keeps whatever value it already had.
    if (!m_sourceFolder.isEmpty())
        SourceDir = m_sourceFolder;
    InfoBox = createSetupInfoBox(setup.get());
    // InfoBox is a global, so it is cleared when the form is destroyed and nothing points at a
    // freed box.
    QObject::connect(setup.get(), &QObject::destroyed, [] { InfoBox = nullptr; });
    return setup;
}

void InstallationTest::install(Tsetupm &setup, const QString &target, bool withEngine,
                               const QStringList &warnings)
{
    setup.DirectoryEdit1->setText(target);
    setup.BDECheck->setChecked(withEngine);
    for (const QString &warning : warnings)
        dialogs.expectExactBox(MessageBoxKind::WarningOk, warning, MessageBoxButton::Ok);
    dialogs.expectExactBox(MessageBoxKind::Information, closingMessage(), MessageBoxButton::Ok);
    setup.start_btn->click();
    dialogs.verifyAllUsed();
}

void InstallationTest::uninstall(const QString &folder, const QStringList &warnings)
{
    TUninstallMain form;
    // UninstallDir must be set before the button is clicked, because the form reads it during that
    // click.
    UninstallDir = folder;
    for (const QString &warning : warnings)
        dialogs.expectExactBox(MessageBoxKind::WarningOk, warning, MessageBoxButton::Ok);
    dialogs.expectExactBox(MessageBoxKind::Information, QStringLiteral("Die Software wurde deinstalliert."),
                           MessageBoxButton::Ok);
    form.BitBtn1->click();
    dialogs.verifyAllUsed();
}

QStringList InstallationTest::filesBelow(const QString &folder)
{
    QStringList files;
    const QDir root(folder);
    // Hidden and System are included so dot files and special files also show; paths come back
    // relative to the folder and sorted.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(root.relativeFilePath(it.next()));
    files.sort();
    return files;
}

QString closingMessage()
{
    // The CRLF breaks are part of the exact text the dialog must show.
    return QStringLiteral("Vorgang abgeschlossen!\r\nDer Rechner muß vor dem ersten Benutzen\r\n"
                          "der Software neu gestartet werden.");
}

} // namespace kv::test
