#include "cataloguer/catalogue/DBUebersicht.h"

#include "cataloguer/catalogue/Programmdaten_eingeben.h"
#include "cataloguer/core/CatalogueData.h"
#include "cataloguer/core/CatalogueState.h"
#include "cataloguer/core/HelpKey.h"
#include "cataloguer/core/HelpPage.h"
#include "cataloguer/core/RecordEditorCommand.h"
#include "cataloguer/search/ResultDeletionCommand.h"
#include "components/MyDbNav97.h"
#include "controls/LoadingScope.h"
#include "controls/ScreenCentre.h"
#include "controls/TDBGrid.h"
#include "controls/TFont.h"
#include "engine/DataSource.h"
#include "engine/Query.h"
#include "engine/Table.h"
#include "platform/Error.h"
#include "platform/UserAction.h"

#include "ui_DBUebersicht.h"

#include <QCloseEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolTip>
#include <QWindow>

TDBUeber *DBUeber = nullptr;

namespace {

// Navigator buttons First, Prior, Next, Last (SQL result) and those with Delete and Refresh (catalogue).
constexpr int sqlButtons = 15;
constexpr int tableButtons = 559;

QList<kv::GridColumn> overviewColumns()
{
    auto column = [](const char *field, int width = -1) {
        kv::GridColumn result;
        result.fieldName = QLatin1String(field);
        result.width = width;
        return result;
    };
    kv::GridColumn mediumNumber = column("DatentraegerNr");
    mediumNumber.alignment = kv::ctl::taLeftJustify;
    return {column("Name", 300),
            mediumNumber,
            column("Datentraeger", 200),
            column("Kategorie", 300),
            column("Gesamte_Groesse", 200),
            column("Freier_Speicher", 200),
            column("Laufwerk"),
            column("Label"),
            column("Serien_Nr"),
            column("Memo"),
            column("Grafik")};
}

} // namespace

TDBUeber::TDBUeber(QWidget &owner, const kv::OverviewLinks &links)
    : QDialog(&owner, Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint), m_owner(owner),
      m_links(links), m_ui(std::make_unique<Ui::TDBUeber>())
{
    setObjectName(QStringLiteral("DBUeber"));
    {
        // The navigator takes its hints in its Loaded step, after the values set here.
        kv::LoadingScope loading;
        m_ui->setupUi(this);
        kv::TMyDBNavigator97 *navigator = m_ui->DBN;
        navigator->setConfirmDelete(true);
        navigator->setHints({QStringLiteral("Erster"), QStringLiteral("Voriger"), QStringLiteral("Nächster"),
                             QStringLiteral("Letzter"), QString(), QString(), QString(), QString(), QString(),
                             QStringLiteral("Refresh")});
        navigator->setShowHint(true);
        navigator->setVisibleButtons(tableButtons);
        loading.finish();
    }

    kv::TDBGrid *grid = m_ui->Uebersicht;
    grid->setOptions(kv::TDBGrid::dgTitles | kv::TDBGrid::dgIndicator | kv::TDBGrid::dgColumnResize |
                     kv::TDBGrid::dgRowSelect | kv::TDBGrid::dgAlwaysShowSelection |
                     kv::TDBGrid::dgConfirmDelete);
    grid->setColumns(overviewColumns());
    grid->titleFont()->setColor(Qt::blue);
    grid->titleFont()->setStyle(kv::ctl::TFontStyles(kv::ctl::fsBold));
    grid->setFixedColor(QToolTip::palette().color(QPalette::ToolTipBase));
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu *menu = m_links.state.OverviewSQLMode() ? m_links.resultMenu : m_links.tableMenu;
        if (menu != nullptr)
            menu->popup(m_ui->Uebersicht->viewport()->mapToGlobal(at));
    });
    grid->viewport()->installEventFilter(this);

    Button1 = new QPushButton(this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(0, 0, 0, 0);
    Button1->setFocusPolicy(Qt::NoFocus);
    Button1->setAutoDefault(false);

    connect(grid, &kv::TDBGrid::entered, this, &TDBUeber::UebersichtEnter);
    connect(grid, &kv::TDBGrid::colEnter, this, &TDBUeber::UebersichtColEnter);
    connect(grid, &kv::TDBGrid::keyUp, this, &TDBUeber::UebersichtKeyUp);
    connect(grid, &kv::TDBGrid::dblClick, this, &TDBUeber::UebersichtDblClick);
    connect(m_ui->Springen, &QLineEdit::textChanged, this, &TDBUeber::SpringenChange);
    connect(m_ui->KriterienLoeschen, &QPushButton::clicked, this, &TDBUeber::KriterienLoeschenClick);
    connect(m_ui->RxSpeedButton1, &QPushButton::clicked, this, &TDBUeber::RxSpeedButton1Click);
    connect(m_ui->RxSpeedButton2, &QPushButton::clicked, this, &TDBUeber::RxSpeedButton2Click);
    connect(Button1, &QPushButton::clicked, this, &TDBUeber::Button1Click);
    kv::helpKey::setHelpContext(this, 23);
}

TDBUeber::~TDBUeber()
{
    if (DBUeber == this)
        DBUeber = nullptr;
}

TDBUeber &TDBUeber::createOnFirstUse(QWidget &owner, const kv::OverviewLinks &links)
{
    if (DBUeber == nullptr)
        DBUeber = new TDBUeber(owner, links);
    return *DBUeber;
}

kv::DataSource *TDBUeber::DataSourceInUse() const
{
    return m_links.state.OverviewSQLMode() ? &m_links.data.KV32SQLDataSource : &m_links.data.KV32DS;
}

kv::DataSet *TDBUeber::DataSetInUse() const
{
    return DataSourceInUse()->dataSet();
}

void TDBUeber::RestoreNormalCentred()
{
    // A hidden overview gets its normal state as it is shown: made normal while hidden, a minimised
    // window is put on the screen by the window system at once, unpainted, also when the opener then
    // does not show it (a refused statement).
    if (isVisible())
        setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    kv::centreOnScreen(this);
}

void TDBUeber::setVisible(bool visible)
{
    if (visible && !isVisible())
        setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    QDialog::setVisible(visible);
}

void TDBUeber::BindGrid(kv::DataSource *source)
{
    m_ui->Uebersicht->setDataSource(source);
}

void TDBUeber::ShowKriterienLoeschen()
{
    m_ui->KriterienLoeschen->show();
}

// --- mode-dependent set-up -----------------------------------------------------------------------

bool TDBUeber::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(event);
}

// Also on showing, so a window manager that never activates the window still gets the right set-up.
void TDBUeber::showEvent(QShowEvent *event)
{
    FormActivate();
    QDialog::showEvent(event);
}

void TDBUeber::FormActivate()
{
    const bool sqlMode = m_links.state.OverviewSQLMode();
    m_ui->Label1->setEnabled(!sqlMode);
    m_ui->Springen->setEnabled(!sqlMode);
    m_ui->DBN->setDataSource(DataSourceInUse());
    m_ui->DBN->setVisibleButtons(sqlMode ? sqlButtons : tableButtons);
    // The labels speak of the data set of the mode now, not of what the window showed before; a closed
    // one is left to the grid's own reports.
    if (DataSetInUse()->active())
        showRecordPosition();
}

// --- record position -----------------------------------------------------------------------------

void TDBUeber::showRecordPosition()
{
    // A closed data set is reported once, not again at every entry, click and key after the box.
    const bool closed = !DataSetInUse()->active();
    if (closed && m_closedReported)
        return;
    m_closedReported = closed;
    kv::runUserAction([this] {
        kv::DataSet *dataSet = DataSetInUse();
        const int recNo = dataSet->recNo();
        // A result that is long, or never ends, is counted in the background: until then the count says
        // how many rows are fetched, and the labels are set again once it is known.
        const int count = dataSet->recordCountWithoutWaiting([this] {
            if (isVisible() && DataSetInUse()->active())
                showRecordPosition();
        });
        m_ui->Label5->setText(QString::number(recNo));
        m_ui->Label7->setText(QString::number(count));
    });
}

void TDBUeber::UebersichtEnter()
{
    showRecordPosition();
}

void TDBUeber::UebersichtColEnter()
{
    showRecordPosition();
}

void TDBUeber::UebersichtKeyUp()
{
    showRecordPosition();
}

void TDBUeber::UebersichtMouseDown()
{
    showRecordPosition();
}

bool TDBUeber::eventFilter(QObject *watched, QEvent *event)
{
    // Runs once the grid has moved to the clicked row, so the labels show the record clicked.
    if (watched == m_ui->Uebersicht->viewport() && event->type() == QEvent::MouseButtonPress)
        QMetaObject::invokeMethod(this, &TDBUeber::UebersichtMouseDown, Qt::QueuedConnection);
    return QDialog::eventFilter(watched, event);
}

// --- jump box ------------------------------------------------------------------------------------

void TDBUeber::SpringenChange(const QString &text)
{
    if (m_links.state.OverviewSQLMode())
        return;
    try {
        m_links.data.KV32.findNearest({text});
    } catch (const kv::Error &) {
        // Letters typed while the catalogue is sorted by a number, or no catalogue: nothing to jump to.
    }
}

// --- double-click --------------------------------------------------------------------------------

void TDBUeber::UebersichtDblClick()
{
    kv::runUserAction([this] {
        kv::Query &result = m_links.data.KV32SQL;
        kv::Table &catalogue = m_links.data.KV32;
        if (result.active()) {
            // The result row's record in the catalogue, if it is still there.
            kv::Field *name = result.findField(QStringLiteral("Name"));
            if (name != nullptr && !result.isEmpty()) {
                const kv::Bookmark here = catalogue.bookmark();
                if (!catalogue.locate(QStringLiteral("Name"), {name->asString()}) && here.isValid())
                    catalogue.gotoBookmark(here);
            }
        }
        m_links.recordEditor.ShowRecordEditor();
        kv::centreOnScreen(Programmdateneingeben);
        keepEditorUsable();
    });
}

// While the media search shows the overview modally, every other window of the program is blocked: the
// record editor opened from it becomes a window of the overview, in front of it and taking input, until
// the overview closes.
void TDBUeber::keepEditorUsable()
{
    if (!isModal() || Programmdateneingeben == nullptr)
        return;
    QWindow *editor = Programmdateneingeben->windowHandle();
    if (editor != nullptr && windowHandle() != nullptr && editor->transientParent() != windowHandle()) {
        editor->setTransientParent(windowHandle());
        Programmdateneingeben->raise();
        Programmdateneingeben->activateWindow();
    }
}

void TDBUeber::releaseEditor()
{
    if (Programmdateneingeben == nullptr)
        return;
    QWindow *editor = Programmdateneingeben->windowHandle();
    if (editor != nullptr && windowHandle() != nullptr && editor->transientParent() == windowHandle())
        editor->setTransientParent(m_owner.windowHandle());
}

// --- bulk deletion ------------------------------------------------------------------------------

void TDBUeber::KriterienLoeschenClick()
{
    kv::runUserAction(
        [this] { kv::search::deleteResultRecords(m_links.data, m_links.state, m_links.signs, *this); });
}

// --- closing -------------------------------------------------------------------------------------

void TDBUeber::RxSpeedButton1Click()
{
    close();
}

void TDBUeber::Button1Click()
{
    close();
}

void TDBUeber::reject()
{
    Button1->click();
}

void TDBUeber::RxSpeedButton2Click()
{
    OpenHelpPage(QStringLiteral("hilfe/b_db_uebersicht.html"));
}

void TDBUeber::closeEvent(QCloseEvent *event)
{
    FormClose(event);
}

void TDBUeber::FormClose(QCloseEvent *event)
{
    // The result stays open for printing and export, but nobody looks at its count any more.
    m_links.data.KV32SQL.stopCounting();
    m_links.state.setOverviewSQLMode(false);
    event->accept();
    releaseEditor();
    hide();
    setWindowState(windowState() | Qt::WindowMinimized);
    m_ui->KriterienLoeschen->hide();
}

void ShowOverviewOnCatalogue(TDBUeber &overview, bool postPending)
{
    kv::Table &KV32 = overview.links().data.KV32;
    overview.links().state.setOverviewSQLMode(false);
    try {
        overview.links().data.KV32SQL.close();
    } catch (const kv::Error &) {
        // A result that will not close is left as it is; table mode does not read it.
    }
    overview.BindGrid(&overview.links().data.KV32DS);
    if (postPending) {
        // The grid shows what the engine holds now; a pending record is posted if changed, else dropped.
        KV32.checkBrowseMode();
        KV32.refresh();
    }
    overview.RestoreNormalCentred();
    overview.ui()->KriterienLoeschen->hide();
    overview.show();
    // An overview that is already the active window gets no activation, yet its mode may have changed.
    overview.FormActivate();
    overview.raise();
    overview.activateWindow();
}
