#pragma once

#include "platform/DialogService.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;
class QTreeView;

namespace kv {
class CatalogueState;
class RecordEditorCommand;
class Table;
class TreeNodeModel;

// "Build the category tree" (Generate1): the catalogue's records by category into the tree window's
// tree, cancelled through the wait box. The main window carries it out.
class CategoryTreeBuilding {
public:
    virtual ~CategoryTreeBuilding() = default;
    virtual void Generate1() = 0;
};

// What the tree window works with: the state (an open catalogue, the tree build running), the catalogue
// a double click looks the name up in, the build its "Aktualisieren" starts and the record editor.
struct TreeWindowLinks {
    CatalogueState &state;
    Table &catalogue;
    CategoryTreeBuilding &building;
    RecordEditorCommand &recordEditor;
};

} // namespace kv

// The category tree overview ("Treeview"): one top node per category with the names of its records, built
// on "Aktualisieren", saved to and loaded from tree files. A tool window of the main window: made on
// first use, hidden (minimised) when closed, its tree kept for the next showing.
class TUebersicht : public QDialog {
    Q_OBJECT
public:
    TUebersicht(QWidget &owner, const kv::TreeWindowLinks &links);
    ~TUebersicht() override;

    kv::TreeNodeModel *model() const { return m_model; }
    // Normal size, centred on the screen, shown.
    void ShowNormalCentred();

    QTreeView *TreeView1 = nullptr;
    QLabel *Label1 = nullptr;
    QGroupBox *Tool = nullptr;
    QRadioButton *ExpandItem = nullptr;
    QRadioButton *CollapseItem = nullptr;
    QToolButton *LoadBtn = nullptr;
    QToolButton *SaveBtn = nullptr;
    QToolButton *CloseBtn = nullptr;
    QToolButton *RefreshBtn = nullptr;
    QPushButton *Button1 = nullptr; // the invisible cancel button that answers Esc
    kv::FileDialogRequest OpenDialog;
    kv::FileDialogRequest SaveDialog;

public slots:
    void FormCreate();
    void RefreshBtnClick();
    void LoadBtnClick();
    void SaveBtnClick();
    void CloseBtnClick();
    void ToolClick();
    void TreeView1DblClick();
    void Button1Click();

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void FormClose();
    void setControlsEnabled(bool enabled, bool withTree);

    kv::TreeWindowLinks m_links;
    kv::TreeNodeModel *m_model = nullptr;
};

// The tree window once it has been made.
extern TUebersicht *Uebersicht;
