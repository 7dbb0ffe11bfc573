/*
 * Builds the undo window over the undo table and writes chosen deleted records back into the open
 * catalogue. It also provides two cached lists of field names taken from the catalogue's field
 * definitions. The constructor gives the navigator and the grid the same undo data source, then
 * sets up the buttons and an Esc shortcut. Writing back walks the bookmarks selected in the grid
 * and skips any name the catalogue already holds. The rest are appended with every field copied,
 * and the last appended record is posted at the end.
 */
#include "cataloguer/catalogue/Undo.h"
#include "cataloguer/core/HelpKey.h"
#include "cataloguer/core/HelpPage.h"

#include "cataloguer/catalogue/CatalogueRecord.h"
#include "cataloguer/core/Artwork.h"
#include "cataloguer/core/CatalogueState.h"
#include "cataloguer/core/Warten.h"
#include "components/MyDbNav97.h"
#include "controls/LoadingScope.h"
#include "controls/ScreenCentre.h"
#include "controls/TDBGrid.h"
#include "controls/TFont.h"
#include "controls/TPanel.h"
#include "engine/Table.h"
#include "platform/DialogService.h"
#include "platform/Error.h"

#include "ui_Undo.h"

#include <QGuiApplication>
#include <QShortcut>
#include <QStyle>

TUndoForm *UndoForm = nullptr;

namespace kv::undo {

namespace {

// The names of the catalogue's fields, in their stored order, those of memo and picture only when asked.
QStringList catalogueFieldNames(bool withMemoAndPicture)
{
    // Goes through the definitions in order, so both lists keep the stored field order; memo and
    // binary fields are dropped unless they are asked for.
    QStringList names;
    for (const FieldDef &field : catalogueFieldDefs())
        if (withMemoAndPicture || (field.type != FieldType::Memo && field.type != FieldType::Binary))
            names.append(field.name);
    return names;
}

} // namespace

const QStringList &keyFields()
{
    // Built on the first call and reused afterwards; the language runs this initialisation exactly
    // once, even when several threads call.
    static const QStringList fields = catalogueFieldNames(false);
    return fields;
}

const QStringList &recordFields()
{
    // The same list with memo and picture kept, so a written-back record carries every field.
    static const QStringList fields = catalogueFieldNames(true);
    return fields;
}

} // namespace kv::undo

TUndoForm::TUndoForm(QWidget *owner, kv::CatalogueState &state, kv::Table &undo, kv::DataSource &undoSource,
                     kv::Table &catalogue)
    : QWidget(owner, Qt::Dialog), m_state(state), m_undo(undo), m_catalogue(catalogue),
      m_ui(std::make_unique<Ui::TUndoForm>())
{
    using kv::ctl::bvLowered;
    using kv::ctl::bvRaised;
    {
        // The navigator is a composite control: its Loaded step runs once it is configured.
        kv::LoadingScope loading;
        m_ui->setupUi(this);

        m_ui->Panel1->setBevelInner(bvRaised);
        m_ui->Panel1->setBevelOuter(bvLowered);
        m_ui->DBNUndo->setAlign(kv::ctl::alClient);
        m_ui->DBNUndo->setDataSource(&undoSource);
        // Each shown button is one bit of the mask; only the four moving buttons and Refresh are
        // set.
        m_ui->DBNUndo->setVisibleButtons((1 << kv::nav97::nbFirst97) | (1 << kv::nav97::nbPrior97) |
                                         (1 << kv::nav97::nbNext97) | (1 << kv::nav97::nbLast97) |
                                         (1 << kv::nav97::nbRefresh97));
        m_ui->DBNUndo->setHints({QStringLiteral("Erster"), QStringLiteral("Voriger"),
                                 QStringLiteral("Nächster"), QStringLiteral("Letzter"), QString(), QString(),
                                 QString(), QString(), QString(), QStringLiteral("Refresh")});
        m_ui->DBNUndo->setShowHint(true);
        // Ends the loading scope before the grid is set up, so the navigator's Loaded step runs
        // with its data source, buttons and hints already in place.
        loading.finish();
    }

    kv::TDBGrid *grid = m_ui->RxDBGrid1;
    using Option = kv::TDBGrid::Option;
    // dgMultiSelect lets several rows be picked, with Ctrl or Shift; those rows are what the
    // write-back reads through selectedRows.
    grid->setOptions({Option::dgTitles, Option::dgIndicator, Option::dgColumnResize, Option::dgColLines,
                      Option::dgRowLines, Option::dgTabs, Option::dgRowSelect, Option::dgAlwaysShowSelection,
                      Option::dgConfirmDelete, Option::dgCancelOnExit, Option::dgMultiSelect});
    grid->titleFont()->setStyle(kv::ctl::fsBold);
    grid->titleFont()->setColor(QColor(0, 0, 255));
    // The fixed cells take the tooltip background colour of the application palette.
    grid->setFixedColor(QGuiApplication::palette().color(QPalette::ToolTipBase));
    // Memo and picture are not shown.
    const std::pair<const char *, int> columns[] = {{"Name", 300},
                                                    {"DatentraegerNr", -1},
                                                    {"Datentraeger_Anzahl", 200},
                                                    {"von", 100},
                                                    {"Datentraeger", 300},
                                                    {"Laufwerk", -1},
                                                    {"Label", -1},
                                                    {"Serien_Nr", 100},
                                                    {"Gesamte_Groesse", 300},
                                                    {"Freier_Speicher", 300},
                                                    {"Status", 300},
                                                    {"Datum_Uhrzeit", 300},
                                                    {"Kategorie", 300}};
    QList<kv::GridColumn> gridColumns;
    // One grid column for each entry, in this order, each with the width given beside it.
    for (const auto &[field, width] : columns) {
        kv::GridColumn column;
        column.fieldName = QLatin1String(field);
        column.width = width;
        gridColumns.append(column);
    }
    grid->setColumns(gridColumns);
    grid->setDataSource(&undoSource);

    m_ui->Panel2->setBevelInner(kv::ctl::bvNone);
    m_ui->RxSpeedButton2->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    m_ui->RxSpeedButton1->setIcon(kv::artwork::closeGlyph());
    m_ui->RxSpeedButton3->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    connect(m_ui->RxSpeedButton2, &QToolButton::clicked, this, &TUndoForm::RxSpeedButton2Click);
    connect(m_ui->RxSpeedButton1, &QToolButton::clicked, this, &TUndoForm::RxSpeedButton1Click);
    connect(m_ui->RxSpeedButton3, &QToolButton::clicked, this, &TUndoForm::RxSpeedButton3Click);
    connect(m_ui->Button1, &QPushButton::clicked, this, &TUndoForm::Button1Click);
    // Button1 is the window's cancel button: Esc presses it wherever the focus is.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, m_ui->Button1, &QPushButton::click);

    kv::helpKey::setHelpContext(this, 21);
    resize(541, 409);
    kv::centreOnScreen(this);
    // FormCreate runs last, once every control exists.
    FormCreate();
}

TUndoForm::~TUndoForm()
{
    if (UndoForm == this)
        UndoForm = nullptr;
}

void TUndoForm::FormCreate()
{
    // The title bar is the window manager's; it gets no gradient of ours.
}

void TUndoForm::RxSpeedButton2Click()
{
    // Returns silently while the tree is being built or no catalogue is open, before the selection
    // is even read.
    if (m_state.TreeBuildRunning() || !m_state.CatalogueOpen())
        return;
    kv::Table &undo = m_undo;
    kv::Table &catalogue = m_catalogue;
    // The selection is read before anything moves, since gotoBookmark below changes the current
    // undo row.
    const QList<kv::Bookmark> rows = m_ui->RxDBGrid1->selectedRows();
    // Nothing picked writes nothing back: said so, not that the records were written.
    if (rows.isEmpty()) {
        kv::dialogs().showBox(
            kv::MessageBoxKind::Notice,
            QStringLiteral("Es ist kein Datensatz gewählt; es wurde nichts zurückgeschrieben. "
                           "Wählen Sie die Datensätze in der Tabelle aus (mehrere mit Strg "
                           "oder Umschalt)."));
        return;
    }

    // The wait box goes up and the undo table's controls are disabled for the walk over the rows.
    ShowWaitBox(this, m_state);
    undo.disableControls();
    // finish undoes the two steps above and posts the last appended record, which no later locate
    // has posted; a failed post leaves that record in Insert state.
    const auto finish = [&] {
        undo.enableControls();
        FreeWaitBox();
        if (catalogue.state() == kv::DataSetState::Insert) {
            try {
                catalogue.post();
            } catch (const kv::Error &) {
                // The record stays pending for the user to correct; nothing to add here.
            }
        }
    };
    try {
        // The current undo row is remembered so it can be restored after the walk, if it still
        // exists.
        const kv::Bookmark position = undo.bookmark();
        for (const kv::Bookmark &row : rows) {
            undo.gotoBookmark(row);
            // Exact and case-sensitive, like the catalogue's primary index. Looking up posts the
            // record appended for the previous row.
            const QVariant name = undo.fieldByName(QStringLiteral("Name")).value();
            // A name already in the catalogue is skipped, so a second write-back of the same rows
            // appends nothing.
            if (catalogue.locate(QStringLiteral("Name"), {name}))
                continue;
            // Each remaining row becomes a new catalogue record, with every field copied as
            // stored, memo and picture included.
            catalogue.append();
            for (const QString &field : kv::undo::recordFields())
                catalogue.fieldByName(field).setStoredValue(undo.fieldByName(field).value());
        }
        if (position.isValid() && undo.bookmarkValid(position))
            undo.gotoBookmark(position);
    } catch (...) {
        finish();
        throw;
    }
    finish();
    kv::dialogs().showBox(kv::MessageBoxKind::Notice,
                          QStringLiteral("Die gewählten Datensätze wurden in die Hauptdatenbank "
                                         "zurückgeschrieben."));
}

void TUndoForm::RxSpeedButton1Click()
{
    // Closes through the global UndoForm, so nothing happens while that pointer is unset.
    if (UndoForm != nullptr)
        UndoForm->close();
}

void TUndoForm::Button1Click()
{
    // Does the same as the close button; Esc also reaches this slot through the shortcut.
    if (UndoForm != nullptr)
        UndoForm->close();
}

void TUndoForm::RxSpeedButton3Click()
{
    OpenHelpPage(QStringLiteral("hilfe/b_undo.html"));
}
