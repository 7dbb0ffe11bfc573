#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TDBUeber;
}

class QMenu;
class QPushButton;
class TDBUeber;

namespace kv {
class CatalogueData;
class CatalogueState;
class DataSet;
class DataSource;
class RecordEditorCommand;
class StatusBarSigns;

// What the overview works with: the state (OverviewSQLMode chooses what it shows), the catalogue KV32 and
// the query result KV32SQL with their data sources, the status bar's progress bar for "Datenmenge
// löschen", the record editor its double click opens, and the grid's pop-up menus of the main window
// (the catalogue's sort orders; printing and exporting a result).
struct OverviewLinks {
    CatalogueState &state;
    CatalogueData &data;
    StatusBarSigns &signs;
    RecordEditorCommand &recordEditor;
    QMenu *tableMenu = nullptr;
    QMenu *resultMenu = nullptr;
};

// "The database overview": the one overview, made on its first use with the main window's links. The
// main window carries it out; the searches show their results through it.
class OverviewWindow {
public:
    virtual ~OverviewWindow() = default;
    virtual TDBUeber &DBUeberOnFirstUse() = 0;
};

} // namespace kv

// The database overview: the open catalogue (or, in SQL mode, a query result) as a grid, with the jump
// box, the navigator and the record position. A tool window of the main window: made by the first
// opener, hidden and minimised when closed, shown again in the normal state by the next opener.
class TDBUeber : public QDialog {
    Q_OBJECT
public:
    TDBUeber(QWidget &owner, const kv::OverviewLinks &links);
    ~TDBUeber() override;

    // The overview, made on first use.
    static TDBUeber &createOnFirstUse(QWidget &owner, const kv::OverviewLinks &links);

    Ui::TDBUeber *ui() const { return m_ui.get(); }
    const kv::OverviewLinks &links() const { return m_links; }
    // The invisible cancel button that answers Esc.
    QPushButton *Button1 = nullptr;

    // The one place that decides what the overview shows: the query result while OverviewSQLMode is
    // on, the catalogue table otherwise.
    kv::DataSource *DataSourceInUse() const;
    kv::DataSet *DataSetInUse() const;

    // What every opener does before showing: normal state, centred on the screen. A hidden overview
    // takes its normal state when it is shown.
    void RestoreNormalCentred();
    // Shown always in the normal state.
    void setVisible(bool visible) override;

    // The SQL openers' steps: the grid bound to the result, and "Datenmenge löschen" shown (media search).
    void BindGrid(kv::DataSource *source);
    void ShowKriterienLoeschen();

public slots:
    void FormActivate();
    void UebersichtEnter();
    void UebersichtColEnter();
    void UebersichtKeyUp();
    void UebersichtMouseDown();
    void SpringenChange(const QString &text);
    void UebersichtDblClick();
    void KriterienLoeschenClick();
    void RxSpeedButton1Click();
    void RxSpeedButton2Click();
    void Button1Click();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void FormClose(QCloseEvent *event);
    void showRecordPosition();
    void keepEditorUsable();
    void releaseEditor();

    QWidget &m_owner;
    kv::OverviewLinks m_links;
    std::unique_ptr<Ui::TDBUeber> m_ui;
    bool m_closedReported = false;
};

// The overview; empty until its first opening, then kept until the program ends.
extern TDBUeber *DBUeber;

// Opens the overview in table mode on the open catalogue. Only the main window's own command
// (postPending) writes or drops the pending record and re-reads the catalogue first; the record editor's
// button leaves a record being edited as it is.
void ShowOverviewOnCatalogue(TDBUeber &overview, bool postPending);
