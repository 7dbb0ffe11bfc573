/*
 * Runs the uninstaller as a single window. RunUninstall creates the helper objects, shows the
 * window and runs the event loop. The first button removes the registry and Explorer entries, then
 * the installed files with the menu and desktop entries, and shows a warning for each failure. The
 * second button closes the window. The shared UninstallDir is set once when the window is built,
 * and both removal steps read it.
 */
#include "installation/Deinstall.h"

#include "controls/ScreenCentre.h"
#include "controls/TPanel.h"
#include "installation/ExplorerEntries.h"
#include "installation/MenuGroup.h"
#include "installation/ShortcutFile.h"
#include "installation/TextFit.h"
#include "installation/Uninstallation.h"
#include "installation/WindowsInfo.h"
#include "platform/Application.h"
#include "platform/DialogService.h"
#include "platform/GuardedApplication.h"
#include "platform/Paths.h"

#include "ui_Deinstall.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

QString UninstallDir;
// Created by RunUninstall and deleted once its event loop ends; it is null outside that loop.
TUninstallMain *UninstallMain = nullptr;

namespace {

void warn(const QString &text)
{
    kv::dialogs().showBox(kv::MessageBoxKind::WarningOk, text);
}

} // namespace

TUninstallMain::TUninstallMain(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_ui(std::make_unique<Ui::TUninstallMain>())
{
    m_ui->setupUi(this);
    Panel1 = m_ui->Panel1;
    Label1 = m_ui->Label1;
    Label2 = m_ui->Label2;
    ProgressBar1 = m_ui->ProgressBar1;
    BitBtn1 = m_ui->BitBtn1;
    BitBtn2 = m_ui->BitBtn2;
    // The heading is stretched so that Label1's text fits the label's width at 13 pixels.
    QFont heading = Label1->font();
    heading.setPixelSize(13);
    heading.setStretch(kv::stretchToFit(heading, Label1->text(), Label1->width()));
    Label1->setFont(heading);
    Panel1->setBevelInner(kv::ctl::bvRaised);
    Panel1->setBevelOuter(kv::ctl::bvLowered);
    kv::centreOnScreen(this);
    connect(BitBtn1, &QPushButton::clicked, this, &TUninstallMain::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TUninstallMain::BitBtn2Click);
    // Called last, so UninstallDir is set before any button can be clicked.
    FormCreate();
}

TUninstallMain::~TUninstallMain() = default;

void TUninstallMain::FormCreate()
{
    // The installed folder is the uninstaller's own, whatever folder KV32_PROGRAM_DIR gives kv32.
    UninstallDir = kv::paths::includeTrailingSeparator(QCoreApplication::applicationDirPath());
}

void TUninstallMain::BitBtn1Click()
{
    // The progress callback processes events, so the buttons are disabled to keep a click from
    // starting the run again or closing the window partway through.
    BitBtn1->setEnabled(false);
    BitBtn2->setEnabled(false);
    ProgressBar1->setValue(0);
    delete_registry();
    dateidelete();
    // The bar goes back to zero after the run. The closing message follows even when warnings were
    // shown.
    ProgressBar1->setValue(0);
    BitBtn1->setEnabled(true);
    BitBtn2->setEnabled(true);
    kv::dialogs().showBox(kv::MessageBoxKind::Information,
                          QStringLiteral("Die Software wurde deinstalliert."));
}

void TUninstallMain::delete_registry()
{
    // kv32's Explorer entries name the program that goes now; they go too (each tried either way).
    const bool settingsGone = kv::deleteProductKey();
    const bool entriesGone = kv::removeExplorerEntries(UninstallDir);
    if (!settingsGone || !entriesGone)
        warn(QStringLiteral("Fehler beim Entfernen der Registry-Einträge!"));
}

void TUninstallMain::dateidelete()
{
    // This reads WindowsInfo, which RunUninstall creates before the window.
    kv::Uninstallation uninstallation(UninstallDir, kv::menuGroup::groupFolder(WindowsInfo->Programs));
    // A zero step count would give a 0..0 range, which a QProgressBar shows as a busy indicator,
    // so the maximum is kept at one or more.
    ProgressBar1->setMaximum(std::max(1, uninstallation.stepCount()));
    // Each finished step moves the bar one place and repaints it.
    const kv::UninstallProblems problems = uninstallation.removeAll([this] {
        ProgressBar1->setValue(ProgressBar1->value() + 1);
        QApplication::processEvents();
    });
    // Each problem gets a warning of its own, in this order.
    if (problems.manifestMissing)
        warn(QStringLiteral("Die Liste der installierten Dateien „%1“ fehlt.\r\n"
                            "Es werden keine Dateien gelöscht.")
                 .arg(kv::InstallManifest(UninstallDir).path()));
    if (problems.foreignListed)
        warn(QStringLiteral("Die Liste der installierten Dateien „%1“ nennt Dateien oder Ordner, "
                            "die setup nicht angelegt hat.\r\nSie werden nicht gelöscht.")
                 .arg(kv::InstallManifest(UninstallDir).path()));
    if (problems.folderKept)
        warn(QStringLiteral("WARNUNG: Verzeichnis konnte nicht gelöscht werden!"));
    if (problems.menuKept)
        warn(QStringLiteral("Fehler beim Löschen der Startmenü-Einträge!!"));
    if (problems.desktopKept)
        warn(QStringLiteral("Fehler beim Löschen der Dateimanager-Einträge!!"));
}

void TUninstallMain::BitBtn2Click()
{
    close();
}

int RunUninstall(int argc, char *argv[])
{
    kv::GuardedApplication app(argc, argv);
    kv::prepareApplication(app);
    // These helpers must exist before the window is built, because dateidelete reads WindowsInfo.
    ShortcutFile = new TShortcutFile;
    WindowsInfo = new TWindowsInfo;
    kv::setApplicationTitle(QStringLiteral("UnInstall für Kelvarimondex/32"));
    QApplication::setApplicationName(QStringLiteral("UnInstall für Kelvarimondex/32"));
    UninstallMain = new TUninstallMain;
    UninstallMain->show();
    const int result = QApplication::exec();
    delete UninstallMain;
    UninstallMain = nullptr;
    return result;
}
