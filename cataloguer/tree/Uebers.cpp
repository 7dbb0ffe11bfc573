/*
 * Builds and runs the tree overview window: a read-only tree view over a TreeNodeModel, above a
 * panel of buttons. Laden and Speichern move the model's tree to and from .TRE files,
 * Aktualisieren runs the category build through the links, and a double click looks the node's
 * text up in the catalogue's Name field and opens the record editor. Each long step holds a
 * WaitBox and disables the controls around it. Every way of closing ends in FormClose, which hides
 * and minimises the window instead of destroying it, so the global pointer and the model's tree
 * survive until the next showing.
 */
#include "cataloguer/tree/Uebers.h"

#include "cataloguer/core/CatalogueState.h"
#include "cataloguer/core/HelpKey.h"
#include "cataloguer/core/OverwriteQuestion.h"
#include "cataloguer/core/ProgramDir.h"
#include "cataloguer/core/RecordEditorCommand.h"
#include "cataloguer/core/Warten.h"
#include "cataloguer/tree/TreeFile.h"
#include "cataloguer/tree/TreeNodeModel.h"
#include "controls/ScreenCentre.h"
#include "engine/Table.h"
#include "platform/Error.h"
#include "platform/UserAction.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

// Cleared by the destructor only when it still points at the window being destroyed.
TUebersicht *Uebersicht = nullptr;

namespace {

// The parent owns the button; each panel button gets the same 90 by 40 size.
QToolButton *flatButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    button->setAutoRaise(true);
    button->setFixedSize(90, 40);
    return button;
}

// Whether the file name ends in ".TRE", in any case.
bool hasTreeExtension(const QString &path)
{
    // Only the file name is checked, so a dot in a folder name does not count.
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    // Examples: "baum.tre" gives ".tre", which upper-cases to a match; "baum.tre.bak" gives ".bak"
    // and fails; "baum" has no dot and fails.
    return dot >= 0 && name.mid(dot).toUpper() == QLatin1String(".TRE");
}

// The wait box of one step of the window: made owned by the window, shown and painted; freed at the end.
class WaitBox {
public:
    // Because the box is freed in the destructor, it also goes when the block is left by an
    // exception.
    WaitBox(QWidget *owner, kv::CatalogueState &state) { ShowWaitBox(owner, state); }
    ~WaitBox() { FreeWaitBox(); }
    // Not copyable, so each ShowWaitBox is paired with exactly one FreeWaitBox.
    WaitBox(const WaitBox &) = delete;
    WaitBox &operator=(const WaitBox &) = delete;
};

} // namespace

TUebersicht::TUebersicht(QWidget &owner, const kv::TreeWindowLinks &links)
    : QDialog(&owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_links(links)
{
    setObjectName(QStringLiteral("Uebersicht"));
    setWindowTitle(QStringLiteral("Treeview"));
    setModal(false);
    resize(501, 416);
    kv::helpKey::setHelpContext(this, 25);

    m_model = new kv::TreeNodeModel(this);
    TreeView1 = new QTreeView(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setModel(m_model);
    TreeView1->setHeaderHidden(true);
    TreeView1->setIndentation(19);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Uniform heights let the view skip measuring each row, which matters with very many record
    // names.
    TreeView1->setUniformRowHeights(true);

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFixedHeight(77);
    Label1 = new QLabel(QStringLiteral("Doppelklicken, um die Einträge zu bearbeiten"), panel);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignHCenter);
    Label1->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    Tool = new QGroupBox(panel);
    Tool->setObjectName(QStringLiteral("Tool"));
    ExpandItem = new QRadioButton(QStringLiteral("Expand"), Tool);
    CollapseItem = new QRadioButton(QStringLiteral("Collapse"), Tool);
    // Collapse starts checked, matching a view whose nodes start collapsed.
    CollapseItem->setChecked(true);
    auto *toolLayout = new QVBoxLayout(Tool);
    toolLayout->setContentsMargins(6, 2, 6, 2);
    toolLayout->setSpacing(0);
    toolLayout->addWidget(ExpandItem);
    toolLayout->addWidget(CollapseItem);
    LoadBtn = flatButton(panel, "LoadBtn", QStringLiteral("Laden"));
    SaveBtn = flatButton(panel, "SaveBtn", QStringLiteral("Speichern"));
    CloseBtn = flatButton(panel, "CloseBtn", QStringLiteral("Schließen"));
    RefreshBtn = flatButton(panel, "RefreshBtn", QStringLiteral("Aktualisieren"));
    Button1 = new QPushButton(panel);
    Button1->setObjectName(QStringLiteral("Button1"));
    // A zero-sized button takes no room in the row; with auto-default off, Enter never presses it.
    Button1->setFixedSize(0, 0);
    Button1->setAutoDefault(false);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(4, 0, 4, 4);
    row->addWidget(Tool);
    for (QToolButton *button : {LoadBtn, SaveBtn, CloseBtn, RefreshBtn})
        row->addWidget(button);
    row->addWidget(Button1);
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 2, 0, 0);
    panelLayout->setSpacing(2);
    panelLayout->addWidget(Label1);
    panelLayout->addLayout(row);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(TreeView1, 1);
    layout->addWidget(panel);

    // Open proposes "tre" and Save proposes "TRE"; SaveBtnClick still adds ".tre" itself when the
    // extension is missing.
    OpenDialog.mode = kv::FileDialogMode::Open;
    OpenDialog.title = QStringLiteral("Baum laden");
    OpenDialog.filter = QStringLiteral("Trees (*.TRE)|*.TRE");
    OpenDialog.defaultExtension = QStringLiteral("tre");
    SaveDialog.mode = kv::FileDialogMode::Save;
    SaveDialog.title = QStringLiteral("Baum speichern");
    SaveDialog.filter = QStringLiteral("Trees (*.TRE)|*.TRE");
    SaveDialog.defaultExtension = QStringLiteral("TRE");

    connect(RefreshBtn, &QToolButton::clicked, this, &TUebersicht::RefreshBtnClick);
    connect(LoadBtn, &QToolButton::clicked, this, &TUebersicht::LoadBtnClick);
    connect(SaveBtn, &QToolButton::clicked, this, &TUebersicht::SaveBtnClick);
    connect(CloseBtn, &QToolButton::clicked, this, &TUebersicht::CloseBtnClick);
    // Both radio buttons share one slot, which reads the checked state rather than the sender.
    connect(ExpandItem, &QRadioButton::clicked, this, &TUebersicht::ToolClick);
    connect(CollapseItem, &QRadioButton::clicked, this, &TUebersicht::ToolClick);
    connect(TreeView1, &QTreeView::doubleClicked, this, &TUebersicht::TreeView1DblClick);
    connect(Button1, &QPushButton::clicked, this, &TUebersicht::Button1Click);
    FormCreate();
}

TUebersicht::~TUebersicht()
{
    if (Uebersicht == this)
        Uebersicht = nullptr;
}

void TUebersicht::FormCreate()
{
    // The title bar is the window manager's; it gets no gradient of ours.
}

void TUebersicht::ShowNormalCentred()
{
    // Clears the minimised state that FormClose sets before showing the window again.
    setWindowState(Qt::WindowNoState);
    kv::centreOnScreen(this);
    show();
    raise();
    activateWindow();
}

void TUebersicht::setControlsEnabled(bool enabled, bool withTree)
{
    // When withTree is false the tree view keeps its state, as Speichern does while it reads the
    // model.
    if (withTree)
        TreeView1->setEnabled(enabled);
    // Disabling the group box also disables both radio buttons inside it.
    for (QWidget *control : std::initializer_list<QWidget *>{RefreshBtn, LoadBtn, SaveBtn, CloseBtn, Tool})
        control->setEnabled(enabled);
}

void TUebersicht::RefreshBtnClick()
{
    kv::CatalogueState &state = m_links.state;
    // Without an open catalogue there is nothing to build, and the click does nothing.
    if (!state.CatalogueOpen())
        return;
    // Set before the wait box appears and cleared only after it has been freed, so the whole build
    // counts as running.
    state.setTreeBuildRunning(true);
    {
        const WaitBox wait(this, m_links.state);
        setControlsEnabled(false, true);
        kv::runUserAction([this] { m_links.building.Generate1(); });
        // Also when "Abbrechen" stopped the reading statement itself, which ends the build silently.
        state.setCancelRequested(false);
        // Both flags are reset whatever way the build ended.
        state.setCatalogueBusy(false);
        setControlsEnabled(true, true);
    }
    state.setTreeBuildRunning(false);
    // Brings back a window that is minimised or hidden once the build is done.
    setWindowState(Qt::WindowNoState);
    show();
}

void TUebersicht::SaveBtnClick()
{
    // The dialog starts in the program folder on every use.
    SaveDialog.initialFolder = ProgramDir;
    const kv::FileDialogResult chosen = kv::dialogs().chooseFile(SaveDialog);
    if (!chosen.accepted || chosen.fileName().isEmpty())
        return;
    QString path = chosen.fileName();
    // "baum" becomes "baum.tre" and "baum.txt" becomes "baum.txt.tre", while "baum.TRE" stays as
    // it is.
    if (!hasTreeExtension(path))
        path += QStringLiteral(".tre");
    // Asked only after the extension is added, so the question is about the file that will
    // actually be written.
    if (!MayReplace(path))
        return;
    bool written = false;
    {
        const WaitBox wait(this, m_links.state);
        setControlsEnabled(false, false);
        // Written beside the file and put in its place when complete.
        QSaveFile file(path);
        // Short-circuited: a failed open skips the write, and a failed write skips the commit; an
        // uncommitted QSaveFile is discarded, so the old file stays untouched.
        written = file.open(QIODevice::WriteOnly) &&
                  file.write(kv::treefile::write(*m_model->toTree())) >= 0 && file.commit();
        setControlsEnabled(true, false);
    }
    // The message appears only after the wait box is gone.
    if (!written)
        kv::dialogs().showBox(kv::MessageBoxKind::Notice, QStringLiteral("Fehler beim Schreiben der Datei!"));
}

void TUebersicht::LoadBtnClick()
{
    OpenDialog.initialFolder = ProgramDir;
    const kv::FileDialogResult chosen = kv::dialogs().chooseFile(OpenDialog);
    if (!chosen.accepted || chosen.fileName().isEmpty())
        return;
    const QString path = chosen.fileName();
    // A chosen name without the .TRE extension is ignored without a message.
    if (!hasTreeExtension(path))
        return;
    bool read = true;
    {
        const WaitBox wait(this, m_links.state);
        setControlsEnabled(false, true);
        // Made before the try block, so whatever nodes read fills in survives a failure.
        auto root = std::make_unique<kv::TreeNode>();
        try {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                throw kv::Error(file.errorString());
            const QByteArray bytes = file.readAll();
            // A short read counts as a failure.
            if (bytes.size() != file.size())
                throw kv::Error(file.errorString());
            kv::treefile::read(bytes, *root);
        } catch (const kv::Error &) {
            read = false;
        }
        // The nodes read before a failure stay.
        m_model->setRoot(std::move(root));
        setControlsEnabled(true, true);
    }
    if (!read)
        kv::dialogs().showBox(kv::MessageBoxKind::Notice, QStringLiteral("Fehler beim Lesen der Datei!"));
}

void TUebersicht::CloseBtnClick()
{
    // close() goes through closeEvent, which hides the window instead of closing it.
    close();
}

void TUebersicht::Button1Click()
{
    close();
}

void TUebersicht::ToolClick()
{
    // Expanding a deep tree visits every node the model offers.
    if (ExpandItem->isChecked())
        TreeView1->expandAll();
    else
        TreeView1->collapseAll();
}

void TUebersicht::TreeView1DblClick()
{
    // A lookup needs an open catalogue.
    if (!m_links.state.CatalogueOpen())
        return;
    // Uses the view's current index, which the double click has made current.
    const QModelIndex current = TreeView1->currentIndex();
    if (!current.isValid())
        return;
    const QString text = m_model->textAt(current);
    kv::runUserAction([&] {
        // An empty node text is looked up as a null value rather than an empty string; the editor
        // opens only when locate finds a record.
        if (m_links.catalogue.locate(QStringLiteral("Name"), {text.isEmpty() ? QVariant() : QVariant(text)}))
            m_links.recordEditor.ShowRecordEditor();
    });
}

void TUebersicht::FormClose()
{
    // Hidden and minimised; ShowNormalCentred and RefreshBtnClick undo both.
    hide();
    setWindowState(Qt::WindowMinimized);
}

void TUebersicht::closeEvent(QCloseEvent *event)
{
    // Ignoring the event keeps the window and its tree alive.
    event->ignore();
    FormClose();
}

void TUebersicht::reject()
{
    // Esc ends here and gets the same hide-and-minimise treatment as the buttons, without a dialog
    // result.
    FormClose();
}
