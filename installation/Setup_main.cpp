/*
 * Runs the setup window. It checks the installation set beside the program and the chosen target
 * folder, then copies the files, writes the registry defaults, builds the menu group and installs
 * the desktop integration, in that order. start_btnClick drives each run, and every step records
 * what it created in one InstallManifest that lives only for that run. Each step catches its own
 * errors and shows a warning, so one failing step does not stop the next. RunSetup creates the
 * application, the global helper objects and the window, and tears them down after the event loop.
 */
#include "installation/Setup_main.h"

#include "components/RUrllabel.h"
#include "controls/ScreenCentre.h"
#include "controls/TDirectoryEdit.h"
#include "controls/TFont.h"
#include "controls/TPanel.h"
#include "installation/DesktopIntegration.h"
#include "installation/FileCopy.h"
#include "installation/InstallManifest.h"
#include "installation/InstallationSet.h"
#include "installation/MadeFolders.h"
#include "installation/MenuGroup.h"
#include "installation/RegistrySeeds.h"
#include "installation/SetupAbout.h"
#include "installation/ShortcutFile.h"
#include "installation/TargetFolder.h"
#include "installation/TextFit.h"
#include "installation/WindowsInfo.h"
#include "platform/Application.h"
#include "platform/DialogService.h"
#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/GuardedApplication.h"
#include "platform/Paths.h"
#include "platform/Product.h"
#include "platform/Registry.h"

#include "ui_Setup_main.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>

// Set by FormCreate and start_btnClick respectively. Both end in "/", which the steps rely on when
// they append names.
QString SourceDir;
QString TargetDir;
Tsetupm *setupm = nullptr;

namespace {

void warn(const QString &text)
{
    kv::dialogs().showBox(kv::MessageBoxKind::WarningOk, text);
}

} // namespace

Tsetupm::Tsetupm(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_ui(std::make_unique<Ui::Tsetupm>())
{
    m_ui->setupUi(this);
    // These are plain copies of pointers to widgets that the generated form created as children of
    // this window.
    Panel1 = m_ui->Panel1;
    start_btn = m_ui->start_btn;
    close_btn = m_ui->close_btn;
    info_btn = m_ui->info_btn;
    Panel2 = m_ui->Panel2;
    DirectoryEdit1 = m_ui->DirectoryEdit1;
    Label1 = m_ui->Label1;
    ProgressBar1 = m_ui->ProgressBar1;
    Label2 = m_ui->Label2;
    Label3 = m_ui->Label3;
    RUrllabel1 = m_ui->RUrllabel1;
    Label4 = m_ui->Label4;
    BDECheck = m_ui->BDECheck;

    for (kv::TPanel *panel : {Panel1, Panel2}) {
        panel->setBevelInner(kv::ctl::bvRaised);
        panel->setBevelOuter(kv::ctl::bvLowered);
    }
    DirectoryEdit1->setText(kv::targetFolder::defaultFolder());
    DirectoryEdit1->setDialogTitle(QStringLiteral("Zielverzeichnis"));
    RUrllabel1->setUrlType(kv::TRUrllabel::Mail);
    RUrllabel1->setCaption(kv::product::makerEmail());
    RUrllabel1->fontObject()->setSize(8);
    // The address may run on past its place, up to the window's bevel.
    RUrllabel1->fontObject()->setStretch(kv::stretchToFit(
        RUrllabel1->fontObject()->font(), RUrllabel1->caption(), width() - RUrllabel1->x() - 4));
    RUrllabel1->setTransparent(true);
    RUrllabel1->setCursorKind(kv::ctl::crArrow);

    // A window is no dialog to Qt: the cancel button answers Esc through a shortcut, the default button
    // Enter through keyPressEvent, and a focused button takes Enter itself, as in a dialog.
    for (QPushButton *button : {start_btn, close_btn, info_btn})
        button->setAutoDefault(true);
    // The shortcut is parented to the window, so it fires only while that window is active and is
    // deleted with it.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, close_btn, &QPushButton::click);

    kv::centreOnScreen(this);
    connect(start_btn, &QPushButton::clicked, this, &Tsetupm::start_btnClick);
    connect(close_btn, &QPushButton::clicked, this, &Tsetupm::close_btnClick);
    connect(info_btn, &QPushButton::clicked, this, &Tsetupm::info_btnClick);
    // FormCreate runs last, after the buttons are connected, so SourceDir is set before any click
    // can start a run.
    FormCreate();
}

Tsetupm::~Tsetupm() = default;

void Tsetupm::FormCreate()
{
    // The set lies beside setup itself, whatever folder KV32_PROGRAM_DIR gives kv32.
    SourceDir = kv::paths::includeTrailingSeparator(QCoreApplication::applicationDirPath());
}

void Tsetupm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        start_btn->click(); // nothing while a run has it disabled
    else
        QWidget::keyPressEvent(event);
}

void Tsetupm::advance()
{
    // Each finished item moves the bar by one. processEvents lets the window repaint while the run
    // holds the GUI thread.
    ProgressBar1->setValue(ProgressBar1->value() + 1);
    QApplication::processEvents();
}

void Tsetupm::setRunning(bool running)
{
    // Locks the start, close and info buttons and the folder field during a run, so no second run,
    // close or folder change can begin while processEvents lets input through.
    for (QWidget *control : {static_cast<QWidget *>(start_btn), static_cast<QWidget *>(close_btn),
                             static_cast<QWidget *>(info_btn), static_cast<QWidget *>(DirectoryEdit1)})
        control->setEnabled(!running);
}

void Tsetupm::start_btnClick()
{
    // The set is checked before the target folder, so nothing is created when files are missing
    // beside setup.
    const kv::InstallationSet set(SourceDir);
    const QStringList missing = set.missingFiles();
    if (!missing.isEmpty()) {
        warn(QStringLiteral("Die Installationsdateien sind unvollständig!!\r\n"
                            "In „%1“ fehlt: %2\r\n"
                            "setup muss im Ordner der Installationsdateien liegen. Es wurde nichts "
                            "installiert.")
                 .arg(SourceDir, missing.join(QStringLiteral(", "))));
        return;
    }
    // std::max keeps the maximum at 1 or more, because a progress bar whose minimum and maximum
    // are both 0 shows a busy indicator instead of progress.
    ProgressBar1->setMaximum(std::max(1, set.fileCount(BDECheck->isChecked())));

    QString text = DirectoryEdit1->text().trimmed();
    if (text.isEmpty()) {
        warn(QStringLiteral("Bitte geben Sie ein Zielverzeichnis an!"));
        return;
    }
    // The slash is added and shown in the field before expanding, so "~/prog" becomes "~/prog/"
    // both in the field and for targetFolder::expand.
    if (!text.endsWith(QLatin1Char('/'))) {
        text += QLatin1Char('/');
        DirectoryEdit1->setText(text);
    }
    const QString folder = kv::targetFolder::expand(text);
    if (!QDir::isAbsolutePath(folder)) {
        warn(QStringLiteral(
            "Bitte geben Sie das Zielverzeichnis vollständig an, beginnend mit „/“ oder „~/“."));
        return;
    }
    // cleanPath drops the trailing slash and any "." or ".." names, so the slash is added back:
    // "/a/b/../c/" becomes "/a/c/".
    TargetDir = QDir::cleanPath(folder) + QLatin1Char('/');
    QString blocking;
    // Any outcome other than Ready shows a warning and ends the click before anything is copied or
    // written.
    switch (kv::targetFolder::prepare(TargetDir, &blocking)) {
    case kv::targetFolder::Check::Ready:
        break;
    case kv::targetFolder::Check::NotCreated:
        warn(QStringLiteral("Fehler bei der Erstellung des Zielverzeichnisses!!"));
        return;
    case kv::targetFolder::Check::NoRightsToCreate:
        warn(QStringLiteral(
                 "Fehler bei der Erstellung des Zielverzeichnisses!!\r\n"
                 "In „%1“ dürfen Sie keine Ordner anlegen. Bitte wählen Sie ein eigenes Verzeichnis, "
                 "zum Beispiel in Ihrem persönlichen Ordner.")
                 .arg(blocking));
        return;
    case kv::targetFolder::Check::NotOwn:
        warn(QStringLiteral(
                 "Das Zielverzeichnis „%1“ gehört nicht Ihnen oder ist für Sie schreibgeschützt.\r\n"
                 "Bitte wählen Sie ein eigenes Verzeichnis, zum Beispiel in Ihrem persönlichen "
                 "Ordner.")
                 .arg(TargetDir));
        return;
    }

    setRunning(true);
    // The manifest is opened on the target only after every check passes, and it is released once
    // the final message is closed. Every step below records into this same manifest.
    m_manifest = std::make_unique<kv::InstallManifest>(TargetDir);
    // The order is fixed: files first, then the registry, then the menu group whose entries point
    // at the copied files, then the desktop integration.
    dateicopy();
    write_registry();
    createStartMenuGroup();
    installDesktopIntegration();
    kv::dialogs().showBox(
        kv::MessageBoxKind::Information,
        QStringLiteral("Vorgang abgeschlossen!\r\nDer Rechner muß vor dem ersten Benutzen\r\n"
                       "der Software neu gestartet werden."));
    m_manifest.reset();
    setRunning(false);
    ProgressBar1->setValue(0);
}

QStringList Tsetupm::copyLoop(const QString &source, const QString &destination, const QString &warning)
{
    QStringList copied;
    // Returns only the names whose copy reported no failure, so callers list just those. A failing
    // file shows a warning and the loop goes on with the next one.
    for (const QString &name : kv::InstallationSet::filesIn(source)) {
        try {
            const QString failure = kv::fileCopy::replaceFile(source + name, destination + name);
            advance();
            if (!failure.isEmpty())
                warn(warning);
            else
                copied.append(name);
        } catch (const std::exception &) {
            warn(warning);
        }
        QApplication::processEvents();
    }
    return copied;
}

void Tsetupm::dateicopy()
{
    const kv::InstallationSet set(SourceDir);
    // Lists one item in the manifest. A manifest write error only shows a warning, so copying
    // carries on.
    const auto record = [&](const QString &relative, const QString &warning,
                            kv::InstalledKind kind = kv::InstalledKind::ProgramFile) {
        try {
            m_manifest->add(kind, relative);
        } catch (const kv::Error &) {
            warn(warning);
        }
    };

    const QString systemWarning = QStringLiteral("Fehler beim Kopieren von Dateien (System)!");
    // System files go straight into TargetDir and are listed by bare name, relative to it.
    for (const QString &name : copyLoop(set.systemFolder(), TargetDir, systemWarning))
        record(name, systemWarning);

    if (BDECheck->isChecked()) {
        // The engine's files are shared with other programs: uninstall leaves them, so they are not
        // listed; the folders made for them are, and go when nothing is left in them.
        const QString engine = kv::targetFolder::engineFolder();
        try {
            kv::madeFolders::make(engine, kv::InstalledKind::SharedFolder, *m_manifest);
        } catch (const kv::Error &) {
            // The copy warns for each file it cannot put there.
        }
        copyLoop(set.engineFolder(), engine, QStringLiteral("Fehler beim Kopieren von Dateien (BDE)!"));
    }

    const QString helpWarning = QStringLiteral("Fehler beim Kopieren von Dateien (Hilfe)!");
    const QString helpFolderName = kv::InstallationSet::helpFolderName();
    const QString help = TargetDir + helpFolderName + QLatin1Char('/');
    // The result of forceDirectories is not used; the isDir check below decides. The help folder
    // is listed as a ProgramFolder only when it exists and the set has help files, and it is
    // listed before the files inside it.
    kv::folders::forceDirectories(help);
    if (QFileInfo(help).isDir() && !kv::InstallationSet::filesIn(set.helpFolder()).isEmpty())
        record(helpFolderName, helpWarning, kv::InstalledKind::ProgramFolder);
    for (const QString &name : copyLoop(set.helpFolder(), help, helpWarning))
        record(helpFolderName + QLatin1Char('/') + name, helpWarning);
}

void Tsetupm::write_registry()
{
    try {
        // The config folder is made and listed first. The settings go under the current user, and
        // the engine's configuration goes under the local machine only when its files were chosen.
        kv::madeFolders::make(kv::folders::configDir(), kv::InstalledKind::SharedFolder, *m_manifest);
        kv::Registry registry(kv::RootKey::CurrentUser);
        kv::registrySeeds::write(registry, {kv::registrySeeds::settings()});
        if (BDECheck->isChecked()) {
            registry.setRootKey(kv::RootKey::LocalMachine);
            kv::registrySeeds::write(registry, kv::registrySeeds::engineConfiguration());
        }
    } catch (const std::exception &) {
        // One warning covers any failure in this block; whatever was written before the failure
        // stays.
        warn(QStringLiteral("Es trat ein Fehler beim Erstellen von Registry-Einträgen auf!\r\n"
                            "Möglicherweise wird die Software nicht ordnungsgemäß Funktionieren!"));
    }
}

void Tsetupm::createStartMenuGroup()
{
    // Icons are names every icon theme has; the categories place the entries in menus that go by them.
    struct Shortcut {
        const char *link;
        const char *target;
        const char *icon;
        const char *categories;
    };
    // Each row gives the entry file made in the group, its target relative to TargetDir, its theme
    // icon name and its menu categories.
    static const Shortcut shortcuts[] = {
        {"Kelvarimondex32.desktop", "kv32", "drive-removable-media", "Utility;Archiving;"},
        {"UnInstall.desktop", "uninstall", "edit-delete", "Utility;"},
        {"Readme.desktop", "readme.txt", "text-x-generic", "Utility;Documentation;"},
        {"Feedback.desktop", "feedback.txt", "text-x-generic", "Utility;Documentation;"},
        {"Hilfe.desktop", "hilfe/index.html", "help-browser", "Utility;Documentation;"},
    };
    const QString group = kv::menuGroup::groupFolder(WindowsInfo->Programs);
    try {
        // Creates the programs folder and the folders of the menu and directory files, listing
        // those created below the XDG homes, before the group folder itself is made.
        for (const QString &folder : {WindowsInfo->Programs, QFileInfo(kv::menuGroup::menuFile(group)).path(),
                                      QFileInfo(kv::menuGroup::directoryFile(group)).path()})
            kv::madeFolders::make(folder, kv::InstalledKind::SharedFolder, *m_manifest);
        // Checked before forceDirectories, so a group folder that already existed is not listed
        // and uninstall leaves it alone.
        const bool existed = QFileInfo(group).isDir();
        if (!kv::folders::forceDirectories(group))
            throw kv::Error(group);
        if (!existed)
            m_manifest->add(kv::InstalledKind::MenuFolder, QDir::cleanPath(group));
        QStringList entries;
        // Each entry is created, given its icon and categories, and then listed. entries keeps the
        // same cleaned paths in menu order for menuGroup::write.
        for (const Shortcut &shortcut : shortcuts) {
            QString link = group + QLatin1Char('/') + QLatin1String(shortcut.link);
            if (ShortcutFile->CreateShortcut(TargetDir + QLatin1String(shortcut.target), QString(), link) !=
                kv::S_OK)
                throw kv::Error(link);
            kv::menuGroup::describeEntry(link, QLatin1String(shortcut.icon),
                                         QLatin1String(shortcut.categories));
            m_manifest->add(kv::InstalledKind::MenuEntry, QDir::cleanPath(link));
            entries.append(QDir::cleanPath(link));
        }
        // The directory and menu files are listed last, once every entry exists.
        for (const QString &file : kv::menuGroup::write(WindowsInfo->Programs, group, entries))
            m_manifest->add(kv::InstalledKind::MenuEntry, QDir::cleanPath(file));
    } catch (const std::exception &) {
        warn(QStringLiteral("Fehler beim Erstellen der Startmenü-Einträge!!"));
    }
}

void Tsetupm::installDesktopIntegration()
{
    const kv::InstallationSet set(SourceDir);
    for (const QString &relative : set.desktopFiles()) {
        // Each desktop file gives one step of progress and its own warning on failure, and the
        // loop goes on.
        const QString failure = kv::desktopIntegration::install(set, relative, TargetDir, *m_manifest);
        advance();
        if (!failure.isEmpty())
            warn(QStringLiteral("Fehler beim Erstellen der Dateimanager-Einträge!!"));
    }
}

void Tsetupm::close_btnClick()
{
    close();
}

void Tsetupm::info_btnClick()
{
    if (InfoBox == nullptr)
        return;
    // raise and activateWindow bring an already open, non-modal box to the front instead of
    // opening a second one.
    InfoBox->show();
    InfoBox->raise();
    InfoBox->activateWindow();
}

int RunSetup(int argc, char *argv[])
{
    // The application must exist before any widget is created.
    kv::GuardedApplication app(argc, argv);
    kv::prepareApplication(app);
    // ShortcutFile and WindowsInfo are the globals that createStartMenuGroup uses; both are
    // created before the window.
    ShortcutFile = new TShortcutFile;
    WindowsInfo = new TWindowsInfo;
    kv::setApplicationTitle(QStringLiteral("Brisqualon"));
    QApplication::setApplicationName(QStringLiteral("Brisqualon"));
    setupm = new Tsetupm;
    InfoBox = createSetupInfoBox(setupm);
    setupm->show();
    const int result = QApplication::exec();
    delete setupm; // the about box goes with it
    setupm = nullptr;
    // Both globals are cleared so that nothing points at the deleted widgets after the loop ends.
    InfoBox = nullptr;
    return result;
}
