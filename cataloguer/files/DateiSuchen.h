#pragma once

#include "cataloguer/files/FileSearchQuery.h"
#include "cataloguer/scan/FileListGuard.h"

#include <QDialog>

#include <memory>
#include <optional>

namespace Ui {
class TDateiSuchenForm;
}

class QAction;
class QMenu;
class QPushButton;

namespace kv {
class CatalogueData;
class CatalogueState;
class DataSet;
class DataSource;
class RecordEditorCommand;
class StatusBarSigns;

// What the file search works with: the state (the scans, FileSearchSQLMode, an open catalogue to take
// files into), the file list ParadoxFiles and the query Query1 with their data sources and the catalogue
// KV32, the status bar's record count and the record editor a taken file is shown in.
struct FileSearchLinks {
    CatalogueState &state;
    CatalogueData &data;
    StatusBarSigns &signs;
    RecordEditorCommand &recordEditor;
};

} // namespace kv

// The file search: the file list in a grid, either whole in an index order, where typing moves to the
// nearest key (table mode), or as the result of a search for a part of the file name (query mode,
// FileSearchSQLMode). Found files are taken into the open catalogue or started from here. A tool window
// of the main window, made on first use and hidden when closed; while it shows the file list it holds
// it (FileListGuard), so no scan or settings command works on the file list meanwhile, and the removal
// of a medium makes it let go first.
class TDateiSuchenForm : public QDialog {
    Q_OBJECT
public:
    TDateiSuchenForm(QWidget &owner, const kv::FileSearchLinks &links);
    ~TDateiSuchenForm() override;

    // "&Datei suchen...": nothing while a scan runs; the window made and the file list opened
    // exclusively on first use, else the window shown again in its normal state, centred.
    static void DateisuchenItemClick(QWidget &owner, const kv::FileSearchLinks &links);

    Ui::TDateiSuchenForm *ui() const { return m_ui.get(); }

    // The grid's pop-up menu now: PopupFiles, PopupFilesSQL or none.
    QMenu *gridPopupMenu() const { return m_gridPopup; }
    // The data set whose rows the commands work on: the query result in query mode, else the file list.
    kv::DataSet &rowSource() const;

    // Closes the query and the file list, back in table mode, and gives the file list back; the next
    // activation opens it again.
    void letGoOfFileList();

    QMenu *PopupFiles = nullptr;
    QAction *sortierennachDateiname1 = nullptr;
    QAction *sortierennachVerzeichnis1 = nullptr;
    QAction *sortierennachErweiterung1 = nullptr;
    QAction *sortierennachGre1 = nullptr;
    QMenu *PopupFilesSQL = nullptr;
    QAction *sortierennachDateiname2 = nullptr;
    QAction *sortierennachVerzeichnis2 = nullptr;
    QAction *sortierennachErweiterung2 = nullptr;
    QAction *sortierennachGre2 = nullptr;
    // The invisible cancel button that answers Esc.
    QPushButton *BitBtn1 = nullptr;

public slots:
    void FormShow();
    // Also lets go of a file list the settings moved the database folder away from, for the one in the
    // folder of now.
    void FormActivate();
    void DateiSuchenEditChange(const QString &text);
    void BeginSuchenBtnClick();
    void BackBtnClick();
    void sortierennachDateiname1Click();
    void sortierennachVerzeichnis1Click();
    void sortierennachErweiterung1Click();
    void sortierennachGre1Click();
    void sortierennachDateiname2Click();
    void sortierennachVerzeichnis2Click();
    void sortierennachErweiterung2Click();
    void sortierennachGre2Click();
    void DBGrid1ColEnter();
    void DBGrid1ColExit();
    void DBGrid1KeyUp();
    void BitBtn1Click();
    void Hilfe1Click();
    void DBGrid1DblClick();
    void AllSelectedClick();
    void ExecFileClick();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void FormClose();
    void createPopupMenus();
    // Whether the file list's secondary indexes are there (its own answer while it is open).
    bool secondaryIndexesPresent() const;
    // Takes the file list for the window unless it holds it already; false when another user holds it.
    bool holdFileList();
    // Points the file list and the query at the database folder of now.
    void pointAtDatabaseFolder();
    void openFileList();
    void tableMode(QMenu *popup);
    void sortTable(const QString &indexName);
    // Gives the query the search text in this order and shows its result in the grid; false when that
    // failed.
    bool openQuery(kv::filesearch::QueryOrder order);
    void runQuery(kv::filesearch::QueryOrder order);
    void showPosition();
    void centre();

    kv::FileSearchLinks m_links;
    kv::CatalogueData &m_data;
    std::unique_ptr<Ui::TDateiSuchenForm> m_ui;
    QMenu *m_gridPopup = nullptr;
    std::optional<kv::FileListGuard::Lease> m_lease;
};

// The file search window; empty until its first opening, then kept until the program ends.
extern TDateiSuchenForm *DateiSuchenForm;
