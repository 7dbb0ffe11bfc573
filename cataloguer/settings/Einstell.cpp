/*
 * Edits the program's settings in a fixed-size dialog and runs maintenance commands on the
 * catalogue table and the file list. fill() copies the global settings into the controls, and
 * values() reads them back into a SettingsValues. GOClick passes that to Einstell with the
 * context's view and state, and accepts only when this succeeds. Several check boxes keep each
 * other consistent through their toggled handlers. The table commands run behind a busy picture,
 * and the file-list ones also under a FileListGuard lease.
 */
#include "cataloguer/settings/Einstell.h"

#include "cataloguer/core/CatalogueState.h"
#include "cataloguer/core/HelpKey.h"
#include "cataloguer/core/HelpPage.h"
#include "cataloguer/core/ProgramDir.h"
#include "cataloguer/scan/FileListGuard.h"
#include "cataloguer/settings/Settings.h"
#include "cataloguer/settings/TableCommands.h"
#include "controls/TDirectoryEdit.h"
#include "controls/TPanel.h"
#include "engine/Table.h"
#include "platform/DialogService.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/UserAction.h"

#include "ui_Einstell.h"

#include <QFontDatabase>

TEinstellungen *Einstellungen = nullptr;

namespace {

// The user's own statement holds at most this many characters.
constexpr int SqlMemoLength = 255;

// Shows the busy picture for a command's run and hides it however the command ends.
class Busy {
public:
    // Holds a reference to the function, so the function object, here the context's showBusy, must
    // outlive the Busy; an empty function shows nothing.
    explicit Busy(const std::function<void(bool)> &show) : m_show(show)
    {
        if (m_show)
            m_show(true);
    }
    ~Busy()
    {
        if (m_show)
            m_show(false);
    }
    // Copying is ruled out so that show(false) runs once for each show(true).
    Busy(const Busy &) = delete;
    Busy &operator=(const Busy &) = delete;

private:
    const std::function<void(bool)> &m_show;
};

} // namespace

TEinstellungen::TEinstellungen(QWidget *owner, const EinstellungenContext &context)
    : QDialog(owner), m_context(context), m_ui(std::make_unique<Ui::TEinstellungen>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("Einstellungen"));
    // CustomizeWindowHint with only the title hint gives a title bar without the close, minimize
    // and maximize buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(545, 329);
    kv::helpKey::setHelpContext(this, 53);
    m_ui->PageControl1->setCurrentIndex(0);
    m_ui->Panel1->setBevelOuter(kv::ctl::bvRaised);
    m_ui->SQLMemo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Tab inserts a tab character into the statement instead of moving the focus.
    m_ui->SQLMemo->setTabChangesFocus(false);
    m_ui->DatenbankPfadEdit->setDialogTitle(QStringLiteral("Datenbankpfad"));

    using T = TEinstellungen;
    connect(m_ui->GO, &QPushButton::clicked, this, &T::GOClick);
    connect(m_ui->Abbr, &QPushButton::clicked, this, &T::AbbrClick);
    connect(m_ui->Button1, &QPushButton::clicked, this, &T::Button1Click);
    connect(m_ui->RxSpeedButton2, &QToolButton::clicked, this, &T::RxSpeedButton2Click);
    connect(m_ui->RxSpeedButton3, &QPushButton::clicked, this, &T::RxSpeedButton3Click);
    connect(m_ui->AutoSaveMainCB, &QCheckBox::toggled, this, &T::AutoSaveMainCBClick);
    connect(m_ui->ASAender, &QCheckBox::toggled, this, &T::ASAenderClick);
    connect(m_ui->ASZeit, &QCheckBox::toggled, this, &T::ASZeitClick);
    connect(m_ui->BackgroundScan, &QCheckBox::toggled, this, &T::BackgroundScanClick);
    connect(m_ui->FileID, &QCheckBox::toggled, this, &T::FileIDClick);
    connect(m_ui->bbs, &QCheckBox::toggled, this, &T::bbsClick);
    connect(m_ui->SekInd, &QCheckBox::toggled, this, &T::SekIndClick);
    connect(m_ui->RxSpeedButton4, &QToolButton::clicked, this, &T::RxSpeedButton4Click);
    connect(m_ui->RxSpeedButton5, &QToolButton::clicked, this, &T::RxSpeedButton5Click);
    connect(m_ui->RxSpeedButton6, &QToolButton::clicked, this, &T::RxSpeedButton6Click);
    connect(m_ui->RxSpeedButton11, &QToolButton::clicked, this, &T::RxSpeedButton11Click);
    connect(m_ui->RxSpeedButton71, &QToolButton::clicked, this, &T::RxSpeedButton71Click);
    connect(m_ui->RxSpeedButton81, &QToolButton::clicked, this, &T::RxSpeedButton81Click);
    connect(m_ui->SQLMemo, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = m_ui->SQLMemo->toPlainText();
        // Cuts the statement to 255 characters after any typing or pasting. setPlainText emits
        // textChanged again, but the text is then short enough and nothing more happens.
        if (text.size() > SqlMemoLength) {
            QTextCursor cursor = m_ui->SQLMemo->textCursor();
            // setPlainText moves the cursor, so its place is saved first and capped at the new
            // end. Pasting up to 300 characters with the cursor at 300 leaves it at 255.
            const int position = std::min(cursor.position(), SqlMemoLength);
            m_ui->SQLMemo->setPlainText(text.left(SqlMemoLength));
            cursor = m_ui->SQLMemo->textCursor();
            cursor.setPosition(position);
            m_ui->SQLMemo->setTextCursor(cursor);
        }
    });
    FormCreate();
}

TEinstellungen::~TEinstellungen()
{
    if (Einstellungen == this)
        Einstellungen = nullptr;
}

void TEinstellungen::FormCreate()
{
    // The title bar is the window manager's; it gets no gradient of ours.
}

void TEinstellungen::fill()
{
    Ui::TEinstellungen &ui = *m_ui;
    // setChecked emits toggled only on a change. The handlers connected in the constructor then
    // run here too, so the exclusions between boxes also apply while filling.
    ui.DatentraegerNrInd->setChecked(DatentraegerNrInd);
    ui.DatentraegerInd->setChecked(DatentraegerInd);
    ui.LabelInd->setChecked(LabelInd);
    ui.Gesamte_GroesseInd->setChecked(Gesamte_GroesseInd);
    ui.Freier_SpeicherInd->setChecked(Freier_SpeicherInd);
    ui.StatusInd->setChecked(StatusInd);
    ui.KategorieInd->setChecked(KategorieInd);
    ui.LaufwerkInd->setChecked(LaufwerkInd);
    ui.SekInd->setChecked(SekIndexActive);
    ui.Hidden->setChecked(Hidden);
    ui.BackupCheck->setChecked(Backup);
    ui.bbs->setChecked(ReadFilesBBS);
    ui.BackgroundScan->setChecked(ScanBackground);
    ui.FileID->setChecked(ReadFileIDDIZ);
    ui.LogFile->setChecked(CreateLogFile);
    ui.LastFile->setChecked(ReadLastfile);
    ui.nofun->setChecked(NoFun);
    // A value outside a spin edit's range shows as the nearest end of it.
    ui.AutoSaveValueAender->setValue(AutoSaveValue);
    ui.AutoSaveValueZeit->setValue(AutoSaveValueZeit);
    ui.SQLMemo->setPlainText(UserSQL);
    ui.AutoSaveMainCB->setChecked(AutoSave);
    ui.ASAender->setChecked(ASAender);
    ui.ASZeit->setChecked(ASZeit);
    ui.DatenbankPfadEdit->setText(DatenbankPfad);
    // The folder chooser starts in the stored folder.
    ui.DatenbankPfadEdit->setInitialDir(DatenbankPfad);
    ui.EMailEdit->setText(Email);
    ui.WebseiteEdit->setText(URL);
}

kv::SettingsValues TEinstellungen::values() const
{
    const Ui::TEinstellungen &ui = *m_ui;
    kv::SettingsValues v;
    v.DatenbankPfad = ui.DatenbankPfadEdit->text();
    v.AutoSaveValue = ui.AutoSaveValueAender->value();
    v.AutoSaveValueZeit = ui.AutoSaveValueZeit->value();
    // The statement is kept with its "%1" in place; userStatement replaces it only when it runs.
    v.UserSQL = ui.SQLMemo->toPlainText();
    v.AutoSave = ui.AutoSaveMainCB->isChecked();
    v.ASAender = ui.ASAender->isChecked();
    v.ASZeit = ui.ASZeit->isChecked();
    v.SekIndexActive = ui.SekInd->isChecked();
    v.Backup = ui.BackupCheck->isChecked();
    v.Hidden = ui.Hidden->isChecked();
    v.ReadFilesBBS = ui.bbs->isChecked();
    v.ReadFileIDDIZ = ui.FileID->isChecked();
    v.CreateLogFile = ui.LogFile->isChecked();
    v.ScanBackground = ui.BackgroundScan->isChecked();
    v.ReadLastfile = ui.LastFile->isChecked();
    v.NoFun = ui.nofun->isChecked();
    v.DatentraegerNrInd = ui.DatentraegerNrInd->isChecked();
    v.DatentraegerInd = ui.DatentraegerInd->isChecked();
    v.LabelInd = ui.LabelInd->isChecked();
    v.Gesamte_GroesseInd = ui.Gesamte_GroesseInd->isChecked();
    v.Freier_SpeicherInd = ui.Freier_SpeicherInd->isChecked();
    v.StatusInd = ui.StatusInd->isChecked();
    v.KategorieInd = ui.KategorieInd->isChecked();
    v.LaufwerkInd = ui.LaufwerkInd->isChecked();
    return v;
}

void TEinstellungen::GOClick()
{
    const QString folder = m_ui->DatenbankPfadEdit->text();
    // An empty folder falls back to the program's folder, and a closing separator is added. This
    // happens before values() reads the field, so the stored folder is the one the field now
    // shows.
    m_ui->DatenbankPfadEdit->setText(
        kv::paths::includeTrailingSeparator(folder.isEmpty() ? ProgramDir : folder));
    // A failure shows in the application's error box and the dialog stays open.
    if (kv::runUserAction([this] { Einstell(values(), *m_context.view, *m_context.state); }))
        accept();
}

void TEinstellungen::AbbrClick()
{
    reject();
}

void TEinstellungen::Button1Click()
{
    reject();
}

void TEinstellungen::RxSpeedButton3Click()
{
    OpenHelpPage(QStringLiteral("hilfe/e_einstellungen.html"));
}

void TEinstellungen::RxSpeedButton2Click()
{
    Ui::TEinstellungen &ui = *m_ui;
    // Puts back the default values; each setChecked that changes a box also runs that box's
    // toggled handler.
    ui.SekInd->setChecked(false);
    ui.AutoSaveMainCB->setChecked(true);
    ui.ASAender->setChecked(false);
    ui.ASZeit->setChecked(true);
    ui.AutoSaveValueAender->setValue(50);
    ui.AutoSaveValueZeit->setValue(10);
    ui.LogFile->setChecked(true);
    ui.LastFile->setChecked(true);
    ui.nofun->setChecked(false);
    ui.BackupCheck->setChecked(true);
    ui.BackgroundScan->setChecked(true);
    ui.FileID->setChecked(false);
    ui.bbs->setChecked(false);
    ui.Hidden->setChecked(true);
    // The default statement reads the whole catalogue table once "%1" is replaced by the quoted
    // table file.
    ui.SQLMemo->setPlainText(QStringLiteral("SELECT * FROM %1"));
    ui.DatentraegerNrInd->setChecked(true);
    ui.DatentraegerInd->setChecked(true);
    ui.LabelInd->setChecked(false);
    ui.Gesamte_GroesseInd->setChecked(false);
    ui.Freier_SpeicherInd->setChecked(true);
    ui.StatusInd->setChecked(false);
    ui.KategorieInd->setChecked(true);
    ui.LaufwerkInd->setChecked(false);
}

void TEinstellungen::AutoSaveMainCBClick()
{
    // The four auto-save controls can be used only while auto save is on; their values are kept
    // while they are disabled.
    const bool on = m_ui->AutoSaveMainCB->isChecked();
    for (QWidget *control :
         {static_cast<QWidget *>(m_ui->ASAender), static_cast<QWidget *>(m_ui->ASZeit),
          static_cast<QWidget *>(m_ui->AutoSaveValueAender), static_cast<QWidget *>(m_ui->AutoSaveValueZeit)})
        control->setEnabled(on);
}

void TEinstellungen::ASAenderClick()
{
    // ASAender and ASZeit exclude each other. Unchecking one does not check the other, so both can
    // be off.
    if (m_ui->ASAender->isChecked())
        m_ui->ASZeit->setChecked(false);
}

void TEinstellungen::ASZeitClick()
{
    if (m_ui->ASZeit->isChecked())
        m_ui->ASAender->setChecked(false);
}

void TEinstellungen::BackgroundScanClick()
{
    // Descriptions are read only by the foreground scan.
    if (m_ui->BackgroundScan->isChecked()) {
        m_ui->bbs->setChecked(false);
        m_ui->FileID->setChecked(false);
    }
}

void TEinstellungen::FileIDClick()
{
    // Checking FileID or bbs turns the background scan off, the reverse of BackgroundScanClick.
    if (m_ui->FileID->isChecked())
        m_ui->BackgroundScan->setChecked(false);
}

void TEinstellungen::bbsClick()
{
    if (m_ui->bbs->isChecked())
        m_ui->BackgroundScan->setChecked(false);
}

void TEinstellungen::SekIndClick()
{
    // Only unchecking asks; checking just sets the value that values() reads.
    if (m_ui->SekInd->isChecked())
        return;
    if (kv::dialogs().showBox(kv::MessageBoxKind::ConfirmYesNo,
                              QStringLiteral("Sollen vorhandene Indizes gelöscht werden?")) !=
        kv::MessageBoxButton::Yes)
        return;
    // The lease is held until this method returns and so covers the deletion. Without a lease or a
    // file list nothing is deleted, and the box stays unchecked either way.
    const std::optional<kv::FileListGuard::Lease> lease =
        kv::FileListGuard::takeOrTell(kv::FileListGuard::User::Settings);
    if (lease && m_context.fileList)
        kv::tableCommands::deleteSecondaryIndexes(*m_context.fileList);
}

void TEinstellungen::catalogueCommand(const std::function<void(kv::Table &)> &command)
{
    // Without an open, active catalogue the command does nothing and shows no message.
    if (!m_context.state->CatalogueOpen() || m_context.catalogue == nullptr || !m_context.catalogue->active())
        return;
    // Made before the run, so the busy picture hides on return whether the command succeeds or
    // fails.
    const Busy busy(m_context.showBusy);
    // runUserAction reports a failure itself; its result is not needed here.
    kv::runUserAction([&] { command(*m_context.catalogue); });
}

void TEinstellungen::fileListCommand(const std::function<void(kv::Table &)> &command, const QString &failure)
{
    if (m_context.fileList == nullptr)
        return;
    const std::optional<kv::FileListGuard::Lease> lease =
        kv::FileListGuard::takeOrTell(kv::FileListGuard::User::Settings);
    // Without a lease the command does not run.
    if (!lease)
        return;
    // Made after the lease, so it is destroyed first: the busy picture goes away before the lease
    // is given back.
    const Busy busy(m_context.showBusy);
    try {
        command(*m_context.fileList);
    } catch (const kv::Error &) {
        kv::dialogs().showBox(kv::MessageBoxKind::Error, failure);
    }
}

void TEinstellungen::RxSpeedButton4Click()
{
    catalogueCommand(kv::tableCommands::packCatalogue);
}

void TEinstellungen::RxSpeedButton5Click()
{
    // Checked here as well, so the warning is not asked when catalogueCommand would do nothing.
    if (!m_context.state->CatalogueOpen() || m_context.catalogue == nullptr || !m_context.catalogue->active())
        return;
    if (kv::dialogs().showBox(
            kv::MessageBoxKind::WarningYesCancel,
            QStringLiteral("WARNUNG: Alle Daten der Hauptdatenbank werden gelöscht! Fortfahren?")) !=
        kv::MessageBoxButton::Yes)
        return;
    catalogueCommand(kv::tableCommands::emptyCatalogue);
}

void TEinstellungen::RxSpeedButton6Click()
{
    catalogueCommand(kv::tableCommands::reindexCatalogue);
}

void TEinstellungen::RxSpeedButton11Click()
{
    fileListCommand(kv::tableCommands::packFileList, QStringLiteral("Fehler beim Packen der Tabelle!"));
}

void TEinstellungen::RxSpeedButton71Click()
{
    // Any answer but Yes, including Cancel, leaves the file list as it is.
    if (kv::dialogs().showBox(
            kv::MessageBoxKind::WarningYesCancel,
            QStringLiteral("WARNUNG: Alle Daten der Dateidatenbank werden gelöscht! Fortfahren?")) !=
        kv::MessageBoxButton::Yes)
        return;
    fileListCommand(kv::tableCommands::emptyFileList, QStringLiteral("Fehler beim Leeren der Tabelle!"));
}

void TEinstellungen::RxSpeedButton81Click()
{
    fileListCommand(kv::tableCommands::reindexFileList,
                    QStringLiteral("Fehler beim Reindizieren der Tabelle!"));
}
