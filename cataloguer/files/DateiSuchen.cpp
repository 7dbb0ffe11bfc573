/*
 * Runs the file search window, which shows either the file list ParadoxFiles through DataSource1
 * (table mode) or the substring query Query1 through DataSource2 (query mode). The shared state's
 * FileSearchSQLMode flag tells rowSource and the edit handler which of the two is current. The
 * window holds a FileListGuard lease while its file list is open. It takes the lease on opening or
 * activation and gives it back on close, on letGoOfFileList and when opening fails. Every
 * requested showing resets to table mode, and most handlers end in showPosition so the number and
 * count labels follow the grid.
 */
#include "cataloguer/files/DateiSuchen.h"

#include "cataloguer/catalogue/CatalogueRecord.h"
#include "cataloguer/core/CatalogueData.h"
#include "cataloguer/core/CatalogueState.h"
#include "cataloguer/core/HelpKey.h"
#include "cataloguer/core/HelpPage.h"
#include "cataloguer/core/RecordEditorCommand.h"
#include "cataloguer/core/StatusBarSigns.h"
#include "cataloguer/core/Warten.h"
#include "cataloguer/files/FoundFile.h"
#include "cataloguer/files/FoundFileLaunch.h"
#include "cataloguer/files/FoundFileTaking.h"
#include "cataloguer/files/Laufw.h"
#include "cataloguer/scan/FileList.h"
#include "cataloguer/settings/Settings.h"
#include "components/MyDbNav97.h"
#include "controls/LoadingScope.h"
#include "controls/ScreenCentre.h"
#include "controls/TDBGrid.h"
#include "controls/TFont.h"
#include "engine/DataSource.h"
#include "engine/Query.h"
#include "engine/Table.h"
#include "platform/DialogService.h"
#include "platform/Error.h"
#include "platform/UserAction.h"

#include "ui_DateiSuchen.h"

#include <QCloseEvent>
#include <QMenu>
#include <QPushButton>
#include <QToolTip>

// Set when the first opening makes the window and cleared only by that window's destructor; every
// later opening reuses it.
TDateiSuchenForm *DateiSuchenForm = nullptr;

namespace {

// Navigator buttons First, Prior, Next, Last, and Delete on the file list.
constexpr int queryButtons = 15;
// The navigator's button set in table mode; BeginSuchenBtnClick switches to queryButtons and
// tableMode switches back.
constexpr int fileListButtons = 47;

// The order by file name; its presence also stands for the secondary indexes in
// secondaryIndexesPresent and on first opening.
const QString nameIndex = QStringLiteral("DateinameIndex");

// Grid columns in field order; every title is centred, and a column given no alignment leaves it
// unset.
QList<kv::GridColumn> fileColumns()
{
    auto column = [](const char *field, int width, std::optional<kv::ctl::TAlignment> alignment = {}) {
        kv::GridColumn result;
        result.fieldName = QLatin1String(field);
        result.width = width;
        result.alignment = alignment;
        result.titleAlignment = kv::ctl::taCenter;
        return result;
    };
    return {column("Dateiname", 156),
            column("Verzeichnis", 256),
            column("Erweiterung", -1, kv::ctl::taRightJustify),
            column("Groesse", 102),
            column("Label", 100, kv::ctl::taRightJustify),
            column("VolID", 70, kv::ctl::taCenter)};
}

} // namespace

TDateiSuchenForm::TDateiSuchenForm(QWidget &owner, const kv::FileSearchLinks &links)
    : QDialog(&owner, Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint), m_links(links),
      m_data(links.data), m_ui(std::make_unique<Ui::TDateiSuchenForm>())
{
    setObjectName(QStringLiteral("DateiSuchenForm"));
    kv::helpKey::setHelpContext(this, 31);
    {
        // The navigator takes its hints in its Loaded step, after the values set here.
        kv::LoadingScope loading;
        m_ui->setupUi(this);
        kv::TMyDBNavigator97 *navigator = m_ui->DBN;
        navigator->setConfirmDelete(true);
        navigator->setHints({QStringLiteral("Erste Datei"), QStringLiteral("Vorige Datei"),
                             QStringLiteral("Nächste Datei"), QStringLiteral("Letzte Datei"),
                             QStringLiteral("Löschen"), QStringLiteral("Löschen")});
        navigator->setShowHint(true);
        navigator->setDataSource(&m_data.DataSource1);
        navigator->setVisibleButtons(fileListButtons);
        loading.finish();
    }

    kv::TDBGrid *grid = m_ui->DBGrid1;
    grid->setOptions(kv::TDBGrid::dgTitles | kv::TDBGrid::dgIndicator | kv::TDBGrid::dgColumnResize |
                     kv::TDBGrid::dgTabs | kv::TDBGrid::dgRowSelect | kv::TDBGrid::dgAlwaysShowSelection |
                     kv::TDBGrid::dgMultiSelect);
    grid->setReadOnlyGrid(true);
    grid->setColumns(fileColumns());
    grid->titleFont()->setColor(Qt::blue);
    grid->titleFont()->setStyle(kv::ctl::TFontStyles(kv::ctl::fsBold));
    // Fixed cells take the tooltip background colour of the style in use.
    grid->setFixedColor(QToolTip::palette().color(QPalette::ToolTipBase));
    grid->setDataSource(&m_data.DataSource1);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu shown follows m_gridPopup, which table and query mode set; with none set a right
    // click shows nothing.
    connect(grid, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        if (m_gridPopup != nullptr)
            m_gridPopup->popup(m_ui->DBGrid1->viewport()->mapToGlobal(at));
    });
    createPopupMenus();

    // A close button of zero size without focus, and not auto-default so Enter does not press it;
    // reject clicks it, so Esc closes through closeEvent.
    BitBtn1 = new QPushButton(QStringLiteral("&Schließen"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(0, 0, 0, 0);
    BitBtn1->setFocusPolicy(Qt::NoFocus);
    BitBtn1->setAutoDefault(false);

    connect(m_ui->DateiSuchenEdit, &QLineEdit::textChanged, this, &TDateiSuchenForm::DateiSuchenEditChange);
    connect(m_ui->BeginSuchenBtn, &QPushButton::clicked, this, &TDateiSuchenForm::BeginSuchenBtnClick);
    connect(m_ui->BackBtn, &QPushButton::clicked, this, &TDateiSuchenForm::BackBtnClick);
    connect(grid, &kv::TDBGrid::colEnter, this, &TDateiSuchenForm::DBGrid1ColEnter);
    // Entering the grid counts as entering a column, so the buttons and labels follow on focus
    // too.
    connect(grid, &kv::TDBGrid::entered, this, &TDateiSuchenForm::DBGrid1ColEnter);
    connect(grid, &kv::TDBGrid::colExit, this, &TDateiSuchenForm::DBGrid1ColExit);
    connect(grid, &kv::TDBGrid::keyUp, this, &TDateiSuchenForm::DBGrid1KeyUp);
    // The viewport sees mouse presses before the grid moves its cursor; see eventFilter.
    grid->viewport()->installEventFilter(this);
    connect(grid, &kv::TDBGrid::dblClick, this, &TDateiSuchenForm::DBGrid1DblClick);
    connect(m_ui->ExecFile, &QPushButton::clicked, this, &TDateiSuchenForm::ExecFileClick);
    connect(m_ui->AllSelected, &QPushButton::clicked, this, &TDateiSuchenForm::AllSelectedClick);
    connect(m_ui->Hilfe1, &QPushButton::clicked, this, &TDateiSuchenForm::Hilfe1Click);
    // The visible close button and the zero-size one share one handler.
    connect(m_ui->BitBtn2, &QPushButton::clicked, this, &TDateiSuchenForm::BitBtn1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TDateiSuchenForm::BitBtn1Click);
}

TDateiSuchenForm::~TDateiSuchenForm()
{
    // Clears the global only if it names this window.
    if (DateiSuchenForm == this)
        DateiSuchenForm = nullptr;
}

void TDateiSuchenForm::createPopupMenus()
{
    // The two menus carry the same four orders; the names end in 1 (table mode) and 2 (query mode).
    using Slot = void (TDateiSuchenForm::*)();
    struct Order {
        const char *name;
        const char *caption;
        QAction *TDateiSuchenForm::*table;
        Slot tableSlot;
        QAction *TDateiSuchenForm::*query;
        Slot querySlot;
    };
    // Each row links a caption to the member that stores its action and to the slot, once for each
    // menu.
    static const Order orders[] = {
        {"sortierennachDateiname", "sortieren nach Dateiname", &TDateiSuchenForm::sortierennachDateiname1,
         &TDateiSuchenForm::sortierennachDateiname1Click, &TDateiSuchenForm::sortierennachDateiname2,
         &TDateiSuchenForm::sortierennachDateiname2Click},
        {"sortierennachVerzeichnis", "sortieren nach Verzeichnis",
         &TDateiSuchenForm::sortierennachVerzeichnis1, &TDateiSuchenForm::sortierennachVerzeichnis1Click,
         &TDateiSuchenForm::sortierennachVerzeichnis2, &TDateiSuchenForm::sortierennachVerzeichnis2Click},
        {"sortierennachErweiterung", "sortieren nach Erweiterung",
         &TDateiSuchenForm::sortierennachErweiterung1, &TDateiSuchenForm::sortierennachErweiterung1Click,
         &TDateiSuchenForm::sortierennachErweiterung2, &TDateiSuchenForm::sortierennachErweiterung2Click},
        {"sortierennachGre", "sortieren nach Größe", &TDateiSuchenForm::sortierennachGre1,
         &TDateiSuchenForm::sortierennachGre1Click, &TDateiSuchenForm::sortierennachGre2,
         &TDateiSuchenForm::sortierennachGre2Click},
    };
    auto item = [this](QMenu *menu, const Order &order, char number, Slot slot) {
        QAction *action = menu->addAction(QString::fromUtf8(order.caption));
        // Object names come out as the member names, e.g. "sortierennachGre" plus '1' gives
        // "sortierennachGre1".
        action->setObjectName(QLatin1String(order.name) + QLatin1Char(number));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    PopupFiles = new QMenu(this);
    PopupFiles->setObjectName(QStringLiteral("PopupFiles"));
    PopupFilesSQL = new QMenu(this);
    PopupFilesSQL->setObjectName(QStringLiteral("PopupFilesSQL"));
    for (const Order &order : orders) {
        // Stores each made action in the member the row names, through a pointer to member.
        this->*order.table = item(PopupFiles, order, '1', order.tableSlot);
        this->*order.query = item(PopupFilesSQL, order, '2', order.querySlot);
    }
}

// --- opening -------------------------------------------------------------------------------------

void TDateiSuchenForm::DateisuchenItemClick(QWidget &owner, const kv::FileSearchLinks &links)
{
    // During a foreground or background scan the command does nothing, not even showing an
    // existing window.
    if (links.state.ForegroundScanRunning() || links.state.BackgroundScanRunning())
        return;
    if (DateiSuchenForm != nullptr) {
        TDateiSuchenForm &form = *DateiSuchenForm;
        // An existing window that cannot get the file list back stays as it is, hidden or shown.
        if (!form.holdFileList())
            return;
        // Clears minimized and maximized so the window comes back in its normal state before
        // centring.
        form.setWindowState(form.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
        form.centre();
        form.show();
        form.raise();
        form.activateWindow();
        // A window that is active already gets no activation, yet it must show the file list.
        form.FormActivate();
        return;
    }
    // The lease is taken before the window is made, so no window is made while another user holds
    // the file list.
    std::optional<kv::FileListGuard::Lease> lease =
        kv::FileListGuard::takeOrTell(kv::FileListGuard::User::FileSearch);
    if (!lease)
        return;
    auto *form = new TDateiSuchenForm(owner, links);
    // Set before the file list opens, so a failed opening still leaves a window for the next
    // command to reuse.
    DateiSuchenForm = form;
    form->m_lease = std::move(lease);
    kv::Table &files = links.data.ParadoxFiles;
    // A failure inside runUserAction stops the remaining steps, so the window is shown only after
    // the file list opened; the result says whether all steps ran.
    const bool shown = kv::runUserAction([form, &files] {
        // Closed so its folder, fields and index can be set below before the exclusive open.
        files.close();
        // Clearing the edit fires DateiSuchenEditChange, which with empty text only disables the
        // search button.
        form->m_ui->DateiSuchenEdit->clear();
        form->pointAtDatabaseFolder();
        // By name only when secondary indexes are in use and their files exist; otherwise the
        // primary order.
        const bool byName = SekIndexActive && kv::filelist::secondaryIndexesExist(DatenbankPfad);
        files.setIndexName(byName ? nameIndex : QString());
        files.setExclusive(true);
        files.open();
        form->m_ui->BackBtn->setEnabled(false);
        form->centre();
        // show runs showEvent and so FormShow, which sets table mode with the list already open.
        form->show();
        form->raise();
        form->activateWindow();
    });
    // A window that could not open the file list is not shown and holds nothing; the next opening shows
    // it and tries again.
    if (!shown)
        form->m_lease.reset();
}

bool TDateiSuchenForm::holdFileList()
{
    // takeOrTell here, on the user's command; FormActivate uses take instead.
    if (!m_lease)
        m_lease = kv::FileListGuard::takeOrTell(kv::FileListGuard::User::FileSearch);
    return m_lease.has_value();
}

void TDateiSuchenForm::pointAtDatabaseFolder()
{
    kv::Table &files = m_data.ParadoxFiles;
    // Field definitions, table and database name all follow DatenbankPfad; Query1 gets the same
    // folder so its search runs in this file list's folder.
    files.setFieldDefs(kv::fileListFieldDefs());
    files.setTableName(kv::filelist::tablePath(DatenbankPfad));
    files.setDatabaseName(DatenbankPfad);
    m_data.Query1.setDatabaseName(DatenbankPfad);
}

void TDateiSuchenForm::openFileList()
{
    kv::Table &files = m_data.ParadoxFiles;
    // The settings may have moved the database folder since the window last held the file list.
    if (files.tableName() != kv::filelist::tablePath(DatenbankPfad))
        pointAtDatabaseFolder();
    try {
        files.open();
    } catch (const kv::Error &) {
        // Without an index there is nothing to fall back to, so the error goes on to the caller.
        if (files.indexName().isEmpty())
            throw;
        // The order's index went (the settings deleted the secondary indexes): the primary order.
        files.setIndexName(QString());
        // A second failure propagates to the caller.
        files.open();
    }
}

void TDateiSuchenForm::centre()
{
    kv::centreOnScreen(this);
}

bool TDateiSuchenForm::secondaryIndexesPresent() const
{
    kv::Table &files = m_data.ParadoxFiles;
    // While open, the table answers for itself and any error counts as absent; while closed, the
    // files in the folder are checked.
    if (files.active()) {
        try {
            return files.hasIndex(nameIndex);
        } catch (const kv::Error &) {
            return false;
        }
    }
    return kv::filelist::secondaryIndexesExist(DatenbankPfad);
}

// --- showing, activation, closing -------------------------------------------------------------------

bool TDateiSuchenForm::eventFilter(QObject *watched, QEvent *event)
{
    // Runs once the grid has moved to the clicked row, so the labels show the file clicked.
    if (watched == m_ui->DBGrid1->viewport() && event->type() == QEvent::MouseButtonPress)
        QMetaObject::invokeMethod(this, &TDateiSuchenForm::showPosition, Qt::QueuedConnection);
    // The press is passed on, not consumed.
    return QDialog::eventFilter(watched, event);
}

bool TDateiSuchenForm::event(QEvent *event)
{
    // Activation runs FormActivate before the base handling.
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(event);
}

void TDateiSuchenForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only shows the program asks for run FormShow; a spontaneous show from the window system
    // keeps the current mode.
    if (!event->spontaneous())
        FormShow();
}

void TDateiSuchenForm::FormShow()
{
    // Every showing starts in table mode, with the whole window as "&zurück" leaves it.
    tableMode(SekIndexActive && secondaryIndexesPresent() ? PopupFiles : nullptr);
}

void TDateiSuchenForm::FormActivate()
{
    // Activation of a hidden window opens nothing.
    if (!isVisible())
        return;
    kv::Table &files = m_data.ParadoxFiles;
    // A list open on a folder the settings left is let go first, then reopened below in the folder
    // of now.
    if (files.active() && files.tableName() != kv::filelist::tablePath(DatenbankPfad))
        letGoOfFileList();
    // Already open in the right folder: nothing to do.
    if (files.active())
        return;
    // While another user holds the file list the grid stays empty; a later activation tries again.
    if (!m_lease)
        m_lease = kv::FileListGuard::take(kv::FileListGuard::User::FileSearch);
    if (!m_lease)
        return;
    try {
        // A failed opening gives the lease back so another user can take it; the labels below then
        // read 0 and 0.
        openFileList();
    } catch (const kv::Error &) {
        m_lease.reset();
    }
    showPosition();
}

void TDateiSuchenForm::closeEvent(QCloseEvent *event)
{
    // FormClose hides the window; it stays made and DateiSuchenForm keeps pointing at it.
    FormClose();
    event->accept();
}

void TDateiSuchenForm::FormClose()
{
    // Each closing swallows its error, so the mode, the grid and the lease are reset whatever the
    // data sets do.
    try {
        m_data.Query1.close();
    } catch (const kv::Error &) {
    }
    m_links.state.setFileSearchSQLMode(false);
    // The grid goes back on the file list so a closed query is not left in it for the next
    // showing.
    m_ui->DBGrid1->setDataSource(&m_data.DataSource1);
    try {
        kv::filelist::closeFileList(m_data.ParadoxFiles);
    } catch (const kv::Error &) {
    }
    hide();
    // The lease goes last, after the file list is closed.
    m_lease.reset();
}

void TDateiSuchenForm::letGoOfFileList()
{
    // Table mode comes first, so the grid, navigator and FileSearchSQLMode leave the query before
    // the file list closes; unlike FormShow it does not check the index files.
    tableMode(SekIndexActive ? PopupFiles : nullptr);
    try {
        kv::filelist::closeFileList(m_data.ParadoxFiles);
    } catch (const kv::Error &) {
    }
    m_lease.reset();
    // With the list closed, rowSource is the inactive file list, so the labels read 0 and 0.
    showPosition();
}

void TDateiSuchenForm::BitBtn1Click()
{
    // close() runs closeEvent and so FormClose.
    close();
}

void TDateiSuchenForm::reject()
{
    // Esc goes through the close button instead of QDialog's own rejection, so it ends in
    // FormClose like any close.
    BitBtn1->click();
}

void TDateiSuchenForm::Hilfe1Click()
{
    OpenHelpPage(QStringLiteral("hilfe/s_datei_suchen.html"));
}

// --- table mode -----------------------------------------------------------------------------------

void TDateiSuchenForm::tableMode(QMenu *popup)
{
    // The flag is cleared first, so rowSource and the edit handler act on the file list from here
    // on.
    m_links.state.setFileSearchSQLMode(false);
    // A query that fails to close is ignored; the grid leaves it below anyway.
    try {
        m_data.Query1.close();
    } catch (const kv::Error &) {
    }
    // The popup given becomes the grid's context menu; null leaves the grid without one.
    m_gridPopup = popup;
    m_ui->DBGrid1->setDataSource(&m_data.DataSource1);
    m_ui->BackBtn->setEnabled(false);
    m_ui->DBN->setDataSource(&m_data.DataSource1);
    m_ui->DBN->setVisibleButtons(fileListButtons);
    // The edit and its label come back; query mode disabled them.
    m_ui->DateiSuchenEdit->setEnabled(true);
    m_ui->Label1->setEnabled(true);
    showPosition();
}

void TDateiSuchenForm::BackBtnClick()
{
    // Unlike showing, "&zurück" does not look for the index file.
    tableMode(SekIndexActive ? PopupFiles : nullptr);
}

void TDateiSuchenForm::DateiSuchenEditChange(const QString &text)
{
    // The search button follows the text in either mode.
    m_ui->BeginSuchenBtn->setEnabled(!text.isEmpty());
    kv::Table &files = m_data.ParadoxFiles;
    // Typing moves the cursor only in table mode on an open list; empty text moves nothing.
    if (text.isEmpty() || m_links.state.FileSearchSQLMode() || !files.active())
        return;
    try {
        // findNearest searches the current index order, so the text is taken as that index's key.
        files.findNearest({text});
    } catch (const kv::Error &error) {
        // A failed lookup shows the error's message with the added advice about the size order.
        kv::dialogs().showBox(kv::MessageBoxKind::ApplicationError,
                              error.message() +
                                  QStringLiteral(". Sie haben der Größe nach sortiert, geben Sie bitte nur "
                                                 "ZAHLEN ein!"));
    }
}

void TDateiSuchenForm::sortTable(const QString &indexName)
{
    // A failure to switch the order is left to runUserAction.
    kv::runUserAction([&] { m_data.ParadoxFiles.setIndexName(indexName); });
}

void TDateiSuchenForm::sortierennachDateiname1Click()
{
    sortTable(nameIndex);
}

void TDateiSuchenForm::sortierennachVerzeichnis1Click()
{
    // An empty index name selects the primary order, which this entry uses for sorting by
    // Verzeichnis.
    sortTable(QString());
}

void TDateiSuchenForm::sortierennachErweiterung1Click()
{
    sortTable(QStringLiteral("ErweiterungIndex"));
}

void TDateiSuchenForm::sortierennachGre1Click()
{
    sortTable(QStringLiteral("GroesseIndex"));
}

// --- query mode -----------------------------------------------------------------------------------

bool TDateiSuchenForm::openQuery(kv::filesearch::QueryOrder order)
{
    // The grid moves to DataSource2 before the query opens; the result says whether all steps ran.
    return kv::runUserAction([&] {
        kv::filesearch::prepareSubstringQuery(m_data.Query1, m_ui->DateiSuchenEdit->text(), order,
                                              m_data.ParadoxFiles);
        m_ui->DBGrid1->setDataSource(&m_data.DataSource2);
        m_data.Query1.open();
    });
}

void TDateiSuchenForm::runQuery(kv::filesearch::QueryOrder order)
{
    // Re-sorting needs the file list too, since prepareSubstringQuery is given it.
    if (!holdFileList())
        return;
    // The edit is disabled in query mode, so the text is still the one BeginSuchenBtnClick
    // searched for; a failed reopen still goes on to showPosition.
    openQuery(order);
    showPosition();
}

void TDateiSuchenForm::BeginSuchenBtnClick()
{
    if (!holdFileList())
        return;
    // The flag and popup are set before the query opens so rowSource already names Query1; if
    // opening fails the method returns with them set and the rest of the window unchanged.
    m_links.state.setFileSearchSQLMode(true);
    m_gridPopup = PopupFilesSQL;
    if (!openQuery(kv::filesearch::QueryOrder::None))
        return;
    // From here the window is in query mode: Back enabled, the navigator on the result with the
    // smaller button set, typing disabled.
    m_ui->BackBtn->setEnabled(true);
    m_ui->DBN->setDataSource(&m_data.DataSource2);
    m_ui->DBN->setVisibleButtons(queryButtons);
    m_ui->DateiSuchenEdit->setEnabled(false);
    m_ui->Label1->setEnabled(false);
    showPosition();
}

void TDateiSuchenForm::sortierennachDateiname2Click()
{
    runQuery(kv::filesearch::QueryOrder::Dateiname);
}

void TDateiSuchenForm::sortierennachVerzeichnis2Click()
{
    runQuery(kv::filesearch::QueryOrder::Verzeichnis);
}

void TDateiSuchenForm::sortierennachErweiterung2Click()
{
    runQuery(kv::filesearch::QueryOrder::Erweiterung);
}

void TDateiSuchenForm::sortierennachGre2Click()
{
    runQuery(kv::filesearch::QueryOrder::Groesse);
}

// --- the grid ---------------------------------------------------------------------------------------

kv::DataSet &TDateiSuchenForm::rowSource() const
{
    // Follows the shared flag, not the grid's data source.
    if (m_links.state.FileSearchSQLMode())
        return m_data.Query1;
    return m_data.ParadoxFiles;
}

void TDateiSuchenForm::showPosition()
{
    kv::DataSet &rows = rowSource();
    // Both labels read 0 while the data set is closed.
    int number = 0;
    int count = 0;
    try {
        if (rows.active()) {
            number = rows.recNo();
            // A long result is counted in the background; the labels follow once it is known.
            count = rows.recordCountWithoutWaiting([this] {
                // The callback reruns showPosition once the count is known, but only while the
                // window is visible.
                if (isVisible())
                    showPosition();
            });
        }
    } catch (const kv::Error &) {
        // The labels keep their place; a file list that went is shown as empty.
    }
    // Partial results still show: if recNo worked but the count failed, the number is shown with a
    // count of 0.
    m_ui->Label5->setText(QString::number(number));
    m_ui->Label7->setText(QString::number(count));
}

void TDateiSuchenForm::DBGrid1ColEnter()
{
    // Only the user enters a column: the grid placing its cursor on a fresh data set is no entry.
    if (!m_ui->DBGrid1->hasFocus())
        return;
    m_ui->ExecFile->setEnabled(true);
    m_ui->AllSelected->setEnabled(true);
    showPosition();
}

void TDateiSuchenForm::DBGrid1ColExit()
{
    // Leaving the grid disables both buttons; entering it enables them again.
    m_ui->ExecFile->setEnabled(false);
    m_ui->AllSelected->setEnabled(false);
}

void TDateiSuchenForm::DBGrid1KeyUp()
{
    // Keyboard moves in the grid update the labels.
    showPosition();
}

// --- found files --------------------------------------------------------------------------------------

namespace {

// Builds a FoundFileTaking over the catalogue KV32 with the window's hooks: the open-catalogue
// check, the record editor, the wait box and the status bar count. The hooks keep a reference to
// links, so the result is used at once, inside the action.
kv::FoundFileTaking taking(const kv::FileSearchLinks &links, QWidget *window)
{
    kv::FoundFileTaking::Steps steps;
    steps.catalogueOpen = [&links] { return links.state.CatalogueOpen(); };
    steps.showRecordEditor = [&links] { links.recordEditor.ShowRecordEditor(); };
    steps.showWaitBox = [window, &links] { ShowWaitBox(window, links.state); };
    steps.hideWaitBox = FreeWaitBox;
    steps.repaintRecordLabel = [&links] { links.signs.refreshRecordCount(); };
    return kv::FoundFileTaking(links.data.KV32, links.state, steps);
}

} // namespace

void TDateiSuchenForm::DBGrid1DblClick()
{
    // Takes the current row of whichever data set is shown.
    kv::runUserAction([this] { taking(m_links, this).takeCurrent(rowSource()); });
}

void TDateiSuchenForm::AllSelectedClick()
{
    // Takes every row selected in the grid, which allows multiple selection.
    kv::runUserAction(
        [this] { taking(m_links, this).takeSelected(rowSource(), m_ui->DBGrid1->selectedRows()); });
}

void TDateiSuchenForm::ExecFileClick()
{
    kv::runUserAction([this] {
        kv::DataSet &rows = rowSource();
        // A closed or empty data set starts nothing.
        if (!rows.active() || rows.isEmpty())
            return;
        // The launcher gets a way to ask the user for a drive through TLaufwerk.
        kv::FoundFileLaunch launch([this] { return TLaufwerk::choose(this); });
        launch.ExecFile(kv::FoundFile::current(rows));
    });
}
