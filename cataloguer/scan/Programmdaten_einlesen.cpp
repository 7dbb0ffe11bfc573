/*
 * The scan window: a Qt dialog where the user picks a drive, starts a foreground or background
 * scan through its own ScanRunner, cancels it, and watches the counts and status. The constructor
 * wires the buttons. The runner and its view then drive the window back through showScanState,
 * showCounts and showStatus. Closing only hides and minimises the window. Destroying it ends the
 * runner first, so the worker no longer touches it, then clears the global pointer. Each show the
 * program makes reopens the file list table to display its record count, unless a scan holds the
 * file.
 */
#include "cataloguer/scan/Programmdaten_einlesen.h"

#include "cataloguer/core/Artwork.h"
#include "cataloguer/core/CatalogueState.h"
#include "cataloguer/core/HelpKey.h"
#include "cataloguer/core/HelpPage.h"
#include "cataloguer/core/MediumPresent.h"
#include "cataloguer/scan/FileList.h"
#include "cataloguer/scan/FileListGuard.h"
#include "cataloguer/scan/ScanRunner.h"
#include "cataloguer/scan/ScanView.h"
#include "cataloguer/settings/Settings.h"
#include "controls/ScreenCentre.h"
#include "controls/TDriveComboBox.h"
#include "controls/TPanel.h"
#include "engine/Table.h"
#include "platform/DialogService.h"
#include "platform/Error.h"

#include "ui_Programmdaten_einlesen.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QStyle>

// Cleared by the destructor only when it still points at the window being destroyed.
TProgrammdateneinlesen *Programmdateneinlesen = nullptr;

TProgrammdateneinlesen::TProgrammdateneinlesen(QWidget *owner, const kv::ScanLinks &links)
    : QWidget(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_links(links), m_fileList(links.fileList), m_ui(std::make_unique<Ui::TProgrammdateneinlesen>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("Programmdateneinlesen"));
    setFixedSize(332, 200);
    kv::helpKey::setHelpContext(this, 22);
    // The window is laid out for a small font, as the design was.
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));

    m_ui->Panel2->setColor(Qt::white);
    m_ui->Panel2->setBevelOuter(kv::ctl::bvLowered);
    m_ui->Panel2->setBevelInner(kv::ctl::bvNone);
    m_ui->Panel1->setBevelInner(kv::ctl::bvRaised);
    m_ui->Panel1->setBevelOuter(kv::ctl::bvLowered);
    m_ui->scanbtn->setIcon(kv::artwork::toolGlyph(QStringLiteral("ScanBtn")));
    m_ui->closebtn->setIcon(kv::artwork::closeGlyph());
    m_ui->RxSpeedButton1->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    m_ui->Abbr->setIcon(kv::artwork::cancelGlyph());
    // Abbr stays hidden except while a foreground scan runs; Button1Click uses its visibility to
    // tell whether such a scan is running.
    m_ui->Abbr->hide();

    connect(m_ui->DriveComboBox1, &kv::TDriveComboBox::changed, this,
            &TProgrammdateneinlesen::DriveComboBox1Change);
    connect(m_ui->scanbtn, &QToolButton::clicked, this, &TProgrammdateneinlesen::scanbtnClick);
    connect(m_ui->closebtn, &QToolButton::clicked, this, &TProgrammdateneinlesen::closebtnClick);
    connect(m_ui->RxSpeedButton1, &QToolButton::clicked, this, &TProgrammdateneinlesen::RxSpeedButton1Click);
    connect(m_ui->Abbr, &QPushButton::clicked, this, &TProgrammdateneinlesen::AbbrClick);
    connect(m_ui->Button1, &QPushButton::clicked, this, &TProgrammdateneinlesen::Button1Click);

    // Made after the signals are connected; the runner keeps a reference to this window for its
    // view.
    m_scans = std::make_unique<kv::ScanRunner>(links, *this);

    kv::centreOnScreen(this);
    FormCreate();
}

TProgrammdateneinlesen::~TProgrammdateneinlesen()
{
    // The worker reaches this window: it ends first.
    m_scans.reset();
    // The reset in the body runs before the QWidget base destructor deletes the child widgets the
    // worker could reach.
    if (Programmdateneinlesen == this)
        Programmdateneinlesen = nullptr;
}

void TProgrammdateneinlesen::FormCreate()
{
    // The title bar is the window manager's; it gets no gradient of ours.
}

void TProgrammdateneinlesen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system (such as restoring a minimised window), so the
    // count is refreshed only on shows the program makes.
    if (!event->spontaneous())
        FormShow();
}

void TProgrammdateneinlesen::FormShow()
{
    // While a scan holds the file list its own counters stand.
    if (!kv::FileListGuard::isFree())
        return;
    QString count = QStringLiteral("0");
    try {
        // Closed and pointed again each time, so the count follows the current DatenbankPfad. Any
        // kv::Error leaves the count at "0", and the new-files label is reset to "0" as well.
        m_fileList.close();
        const QString path = kv::filelist::tablePath(DatenbankPfad);
        // The window never creates the file list: without one there is nothing to count.
        if (!path.isEmpty() && kv::Table::tableFileExists(path)) {
            kv::filelist::pointAt(m_fileList, DatenbankPfad);
            m_fileList.open();
            count = QString::number(m_fileList.recordCountFast());
        }
    } catch (const kv::Error &) {
        count = QStringLiteral("0");
    }
    m_ui->Label4->setText(count);
    m_ui->Label6->setText(QStringLiteral("0"));
}

void TProgrammdateneinlesen::DriveComboBox1Change()
{
    const QChar letter = m_ui->DriveComboBox1->drive();
    try {
        // MediumPresent can raise kv::Error; its message follows the fixed text in the box.
        if (!MediumPresent(letter))
            kv::dialogs().showBox(kv::MessageBoxKind::Error,
                                  QStringLiteral("Es befindet sich kein Datenträger in diesem Laufwerk!"));
    } catch (const kv::Error &error) {
        kv::dialogs().showBox(kv::MessageBoxKind::Error,
                              QStringLiteral("Kann auf Datenträger nicht zugreifen! ") + error.message());
    }
}

void TProgrammdateneinlesen::scanbtnClick()
{
    const QChar letter = m_ui->DriveComboBox1->drive();
    // For a background scan the buttons stay as they are, whether it started or not; the
    // foreground swap below happens only when start returns true.
    if (ScanBackground) {
        m_scans->start(letter, true);
        return;
    }
    if (!m_scans->start(letter, false))
        return;
    m_ui->closebtn->hide();
    m_ui->Abbr->show();
}

void TProgrammdateneinlesen::AbbrClick()
{
    m_ui->closebtn->show();
    m_ui->Abbr->hide();
    // The buttons switch back at once, before the walk has stopped; Abbruch only asks it to stop
    // before its next entry.
    m_links.state.setScanInProgress(false);
    m_links.commands.Abbruch();
}

void TProgrammdateneinlesen::closebtnClick()
{
    // closeEvent ignores the close and hides the window, so ChangeDrive still runs afterwards on
    // the living window.
    close();
    m_links.commands.ChangeDrive();
}

void TProgrammdateneinlesen::Button1Click()
{
    // Esc closes nothing while a foreground scan shows Abbr.
    if (!m_ui->Abbr->isVisible())
        close();
}

void TProgrammdateneinlesen::RxSpeedButton1Click()
{
    OpenHelpPage(QStringLiteral("hilfe/b_eingabe.html"));
}

void TProgrammdateneinlesen::keyPressEvent(QKeyEvent *event)
{
    // Button1 is the window's cancel button: Esc presses it when no control took it, so an open drive
    // list closes first (a shortcut would close the window over the list).
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        m_ui->Button1->click();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TProgrammdateneinlesen::closeEvent(QCloseEvent *event)
{
    // Hidden and minimised, never destroyed: the next opening shows it as it was.
    event->ignore();
    hide();
    setWindowState(windowState() | Qt::WindowMinimized);
}

void TProgrammdateneinlesen::showScanState(int state)
{
    using State = kv::ScanView::WindowState;
    // The int comes from the view. For example, Scanning hides Close, shows and focuses Abbr, and
    // disables both start and drive choice; IndexFailed disables start but lets the drive be
    // changed again.
    const auto s = State(state);
    const bool startEnabled = s == State::Idle;
    const bool driveEnabled = s == State::Idle || s == State::IndexFailed;
    const bool cancelShown = s == State::Scanning;
    const bool closeShown = s == State::Idle || s == State::CancelAsked || s == State::IndexFailed;
    m_ui->scanbtn->setEnabled(startEnabled);
    m_ui->DriveComboBox1->setEnabled(driveEnabled);
    m_ui->closebtn->setVisible(closeShown);
    m_ui->Abbr->setVisible(cancelShown);
    if (cancelShown)
        m_ui->Abbr->setFocus();
}

void TProgrammdateneinlesen::showCounts(int newFiles, int total)
{
    m_ui->Label6->setText(QString::number(newFiles));
    // A negative total leaves the stored count as it was: showCounts(3, -1) updates only "Neue
    // Dateien:".
    if (total >= 0)
        m_ui->Label4->setText(QString::number(total));
}

void TProgrammdateneinlesen::showStatus(const QString &text)
{
    m_ui->Label2->setText(text);
}
