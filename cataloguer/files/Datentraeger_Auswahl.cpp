/*
 * Shows the media registered in the check file and removes one, either the entry chosen in the
 * list or the medium in the chosen drive. Each list item shows a formatted line but keeps the raw
 * check-file line under checkLineRole, and both the removal and the list cleanup go by that raw
 * line. Removal runs through MediumRemoval, which first makes an open file search let go of the
 * file list and keeps the buttons and status bar busy meanwhile. The dialog is made once, kept in
 * Auswahl and hidden rather than closed.
 */
#include "cataloguer/files/Datentraeger_Auswahl.h"

#include "cataloguer/core/HelpKey.h"
#include "cataloguer/core/HelpPage.h"
#include "cataloguer/core/MediumPresent.h"
#include "cataloguer/core/StatusBarSigns.h"
#include "cataloguer/files/DateiSuchen.h"
#include "cataloguer/files/MediumRemoval.h"
#include "cataloguer/files/RegisteredMedia.h"
#include "cataloguer/scan/CheckFile.h"
#include "controls/ScreenCentre.h"
#include "controls/TDriveComboBox.h"
#include "platform/DialogService.h"
#include "platform/DriveTable.h"
#include "platform/UserAction.h"

#include "ui_Datentraeger_Auswahl.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QPushButton>

// Made on the first removal command and cleared only by its own destructor.
TAuswahl *Auswahl = nullptr;

namespace {

// The check-file line a list item stands for.
constexpr int checkLineRole = Qt::UserRole;

} // namespace

TAuswahl::TAuswahl(QWidget &owner, const kv::MediumRemovalLinks &links)
    : QDialog(&owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_links(links), m_ui(std::make_unique<Ui::TAuswahl>())
{
    setObjectName(QStringLiteral("Auswahl"));
    m_ui->setupUi(this);
    kv::helpKey::setHelpContext(this, 24);
    // The size is fixed to the laid-out size, not below the minimum hint.
    setFixedSize(size().expandedTo(minimumSizeHint()));

    Button1 = new QPushButton(this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // A button of no size at the dialog's edge, without focus; its click and reject both hide the
    // dialog.
    Button1->setGeometry(-1, -1, 0, 0);
    Button1->setFocusPolicy(Qt::NoFocus);
    Button1->setAutoDefault(false);

    connect(m_ui->deletebtn, &QPushButton::clicked, this, &TAuswahl::deletebtnClick);
    connect(m_ui->delete2btn, &QPushButton::clicked, this, &TAuswahl::delete2btnClick);
    connect(m_ui->abbruchbtn, &QPushButton::clicked, this, &TAuswahl::abbruchbtnClick);
    connect(m_ui->RxSpeedButton3, &QPushButton::clicked, this, &TAuswahl::RxSpeedButton3Click);
    connect(Button1, &QPushButton::clicked, this, &TAuswahl::Button1Click);
}

TAuswahl::~TAuswahl()
{
    if (Auswahl == this)
        Auswahl = nullptr;
}

QString TAuswahl::noMediaText()
{
    return QStringLiteral("Keine Datenträger registriert!");
}

void TAuswahl::Entfernen1Click(QWidget &owner, const kv::MediumRemovalLinks &links)
{
    // Made once but refilled on every command, so the list follows the check file.
    if (Auswahl == nullptr)
        Auswahl = new TAuswahl(owner, links);
    kv::centreOnScreen(Auswahl);
    // With no registered media only the notice shows and the dialog stays hidden.
    if (!Auswahl->fillList()) {
        kv::dialogs().showBox(kv::MessageBoxKind::Notice, noMediaText());
        return;
    }
    Auswahl->show();
    Auswahl->raise();
    Auswahl->activateWindow();
}

bool TAuswahl::fillList()
{
    m_ui->AuswahlBox->clear();
    for (const QString &line : kv::CheckFile::readLines()) {
        auto *item = new QListWidgetItem(kv::registeredmedia::listLine(line), m_ui->AuswahlBox);
        // The raw line is kept for removal; the text shown may differ from it.
        item->setData(checkLineRole, line);
    }
    return m_ui->AuswahlBox->count() > 0;
}

void TAuswahl::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    repaint();
}

void TAuswahl::showBusy(bool busy)
{
    m_ui->deletebtn->setEnabled(!busy);
    m_ui->delete2btn->setEnabled(!busy);
    m_ui->abbruchbtn->setEnabled(!busy);
    // Busy also shows in the status bar.
    m_links.signs.showBusy(busy);
}

bool TAuswahl::removeMedium(const QString &label, const QString &serial)
{
    kv::MediumRemoval::Steps steps;
    // The file search must give up the file list before the removal works on it.
    steps.fileSearchLetsGo = [] {
        if (DateiSuchenForm != nullptr)
            DateiSuchenForm->letGoOfFileList();
    };
    steps.showBusy = [this](bool busy) { showBusy(busy); };
    // Lets the windows repaint while the removal runs.
    steps.letMessagesRun = [] { QCoreApplication::processEvents(); };
    return kv::MediumRemoval(m_links.fileList, m_links.state, steps).remove(label, serial);
}

void TAuswahl::removeListLines(const QString &checkLine)
{
    // Walks backwards so taking an item does not shift rows still to visit; every item with the
    // same line goes, duplicates too.
    for (int row = m_ui->AuswahlBox->count() - 1; row >= 0; --row) {
        if (m_ui->AuswahlBox->item(row)->data(checkLineRole).toString() == checkLine)
            delete m_ui->AuswahlBox->takeItem(row);
    }
    // No other medium is chosen for the next "Löschen" behind the user's back.
    m_ui->AuswahlBox->setCurrentItem(nullptr);
    m_ui->AuswahlBox->clearSelection();
}

void TAuswahl::deletebtnClick()
{
    const QListWidgetItem *item = m_ui->AuswahlBox->currentItem();
    // A current item that is not selected counts as no choice.
    if (item == nullptr || !item->isSelected())
        return;
    const QString line = item->data(checkLineRole).toString();
    kv::runUserAction([&] {
        // The list changes only if the removal reports success.
        if (removeMedium(kv::CheckFile::labelOf(line), kv::CheckFile::serialOf(line)))
            removeListLines(line);
    });
}

void TAuswahl::delete2btnClick()
{
    kv::runUserAction([this] {
        const QChar letter = m_ui->DriveComboBox1->drive();
        // Without a chosen drive, or with no medium in it, nothing happens.
        if (letter.isNull() || !MediumPresent(letter))
            return;
        QString label;
        // Without volume information an empty label and this fixed serial text are used.
        QString serial = QStringLiteral("00000000");
        if (const std::optional<kv::VolumeInformation> volume =
                kv::DriveTable::load().volumeInformation(letter)) {
            label = volume->label;
            serial = volume->serialText();
        }
        if (removeMedium(label, serial))
            removeListLines(kv::CheckFile::line(label, serial));
    });
}

void TAuswahl::abbruchbtnClick()
{
    hide();
}

void TAuswahl::Button1Click()
{
    hide();
}

void TAuswahl::reject()
{
    // Esc hides the dialog just as Abbruch does.
    Button1Click();
}

void TAuswahl::RxSpeedButton3Click()
{
    OpenHelpPage(QStringLiteral("hilfe/daten_entfernen.html"));
}
