#pragma once

#include "platform/DialogService.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;
class QTreeView;
class TKelvarimondex32Main;

namespace kv {
class TreeNodeModel;
}

// The category tree overview ("Treeview"): one top node per category with the names of its records, built
// on "Aktualisieren", saved to and loaded from tree files. A tool window of the main window: made on
// first use, hidden (minimised) when closed, its tree kept for the next showing.
class TUebersicht : public QDialog {
    Q_OBJECT
public:
    explicit TUebersicht(TKelvarimondex32Main &owner);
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

    TKelvarimondex32Main &m_owner;
    kv::TreeNodeModel *m_model = nullptr;
};

// The tree window once it has been made.
extern TUebersicht *Uebersicht;
