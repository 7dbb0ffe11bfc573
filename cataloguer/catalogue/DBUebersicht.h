#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TDBUeber;
}

namespace kv {
class DataSet;
class DataSource;
} // namespace kv

class QPushButton;
class TKelvarimondex32Main;

// The database overview: the open catalogue (or, in SQL mode, a query result) as a grid, with the jump
// box, the navigator and the record position. A tool window of the main window: made by the first
// opener, hidden and minimised when closed, shown again in the normal state by the next opener.
class TDBUeber : public QDialog {
    Q_OBJECT
public:
    explicit TDBUeber(TKelvarimondex32Main &owner);
    ~TDBUeber() override;

    // The overview, made on first use.
    static TDBUeber &createOnFirstUse(TKelvarimondex32Main &owner);

    Ui::TDBUeber *ui() const { return m_ui.get(); }
    // The invisible cancel button that answers Esc.
    QPushButton *Button1 = nullptr;

    // The one place that decides what the overview shows: the query result while OverviewSQLMode is
    // on, the catalogue table otherwise.
    kv::DataSource *DataSourceInUse() const;
    kv::DataSet *DataSetInUse() const;

    // What every opener does before showing: normal state, centred on the screen.
    void RestoreNormalCentred();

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

    TKelvarimondex32Main &m_owner;
    std::unique_ptr<Ui::TDBUeber> m_ui;
    bool m_closedReported = false;
};

// The overview; empty until its first opening, then kept until the program ends.
extern TDBUeber *DBUeber;

// Opens the overview in table mode on the open catalogue. Only the main window's own command
// (postPending) writes or drops the pending record and re-reads the catalogue first; the record editor's
// button leaves a record being edited as it is.
void ShowOverviewOnCatalogue(TKelvarimondex32Main &owner, bool postPending);
