// The tree window on a real catalogue: showing it, building the tree (and cancelling), expanding, the
// double click to the record editor, saving and loading tree files with their names and messages.
#include "cataloguer/catalogue/CatalogueRecord.h"
#include "cataloguer/catalogue/Programmdaten_eingeben.h"
#include "cataloguer/core/ProgramDir.h"
#include "cataloguer/core/Warten.h"
#include "cataloguer/settings/Settings.h"
#include "cataloguer/shell/Kelvarimondex32.h"
#include "cataloguer/tree/CategoryTree.h"
#include "cataloguer/tree/TreeFile.h"
#include "cataloguer/tree/TreeNodeModel.h"
#include "cataloguer/tree/Uebers.h"
#include "engine/Table.h"
#include "tests/cataloguer/support/SettingsTestSupport.h"
#include "tests/support/ScriptedDialogs.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QProgressBar>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>

namespace {

using kv::MessageBoxButton;
using kv::MessageBoxKind;

// A catalogue row given by its name and category.
struct Entry {
    QString name;
    QString category;
};

// Depth first, indenting two spaces per level.
QStringList outline(const kv::TreeNode &node, int depth = 0)
{
    QStringList lines;
    for (const auto &child : node.children) {
        lines.append(QString(2 * depth, u' ') + child->text);
        lines.append(outline(*child, depth + 1));
    }
    return lines;
}

// Adds to SettingsTest's private folders and cleared globals a main window whose data path lies in
// the test folder.
class TreeWindowTest : public kv::test::SettingsTest {
protected:
    void SetUp() override
    {
        // DatenbankPfad is set before the window is constructed.
        DatenbankPfad = env.dataDir();
        window = std::make_unique<TKelvarimondex32Main>();
    }
    // The window is gone before the SettingsTest destructor clears the globals.
    void TearDown() override { window.reset(); }

    void openCatalogue(const QList<Entry> &entries)
    {
        // Always Baum.db in the work folder, so a test opens one catalogue at most.
        const QString path = env.workDir() + QStringLiteral("Baum.db");
        {
            // The table lives in an inner block, so it is closed before the window opens the same
            // file.
            kv::Table table;
            table.setFieldDefs(kv::catalogueFieldDefs());
            table.setTableName(path);
            table.createTable();
            table.addIndex({QString(), {QStringLiteral("Name")}, true, true, false});
            table.open();
            for (const Entry &e : entries) {
                table.append();
                table.fieldByName(QStringLiteral("Name")).setAsString(e.name);
                table.fieldByName(QStringLiteral("Kategorie")).setAsString(e.category);
                table.post();
            }
        }
        // Opens the file through the window's own last-file path: FileToLoad, then OpenLastFile.
        FileToLoad = path;
        window->OpenLastFile();
        // ASSERT here returns only from this helper; the calling test goes on.
        ASSERT_TRUE(window->state().CatalogueOpen());
    }

    TUebersicht &show()
    {
        // Clicks the overview menu item; the global Uebersicht is then expected to be set.
        window->UebersichtItemClick();
        EXPECT_NE(Uebersicht, nullptr);
        return *Uebersicht;
    }

    kv::test::ScriptedDialogs dialogs;
    std::unique_ptr<TKelvarimondex32Main> window;
};

TEST_F(TreeWindowTest, ShowingTheWindowDoesNotBuildTheTreeAndNeedsACatalogue)
{
    // Without an open catalogue the click creates no tree window.
    window->UebersichtItemClick();
    EXPECT_EQ(Uebersicht, nullptr);
    openCatalogue({{"Doom", "Spiele"}});
    TUebersicht &tree = show();
    EXPECT_EQ(tree.windowTitle(), QStringLiteral("Treeview"));
    EXPECT_EQ(tree.size(), QSize(501, 416));
    EXPECT_TRUE(tree.isVisible());
    // Showing the window builds nothing: the model stays empty until a refresh.
    EXPECT_EQ(tree.model()->rowCount(), 0);
    EXPECT_TRUE(tree.CollapseItem->isChecked());
    for (const char *name : {"LoadBtn", "SaveBtn", "CloseBtn", "RefreshBtn"})
        EXPECT_EQ(tree.findChild<QToolButton *>(QLatin1String(name))->size(), QSize(90, 40)) << name;
}

TEST_F(TreeWindowTest, RefreshBuildsOneTopNodePerCategoryWithItsRecordsInNameOrder)
{
    openCatalogue({{"Zork", "Spiele"},
                   {"Doom", "Spiele"},
                   {"Quake", "SPIELE"},
                   {"Word", "Büro"},
                   {"Ohne", ""},
                   {"Excel", "Büro"}});
    TUebersicht &tree = show();
    // The tester checks the model's consistency during the refresh, and Fatal ends the test on the
    // first violation.
    QAbstractItemModelTester tester(tree.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The index name is cleared here and checked after the build, so the build must leave the
    // table's index as it found it.
    window->KV32.setIndexName(QString());
    tree.RefreshBtn->click();

    EXPECT_EQ(outline(*tree.model()->toTree()),
              QStringList({"Büro", "  Excel", "  Word", "Spiele", "  Doom", "  Zork", "SPIELE", "  Quake"}));
    // Top nodes carry the Category picture and their children the Entry picture.
    EXPECT_EQ(tree.model()->pictureAt(tree.model()->index(0, 0)), kv::TreeNode::Category);
    EXPECT_EQ(tree.model()->pictureAt(tree.model()->index(0, 0, tree.model()->index(0, 0))),
              kv::TreeNode::Entry);
    // After the build, the running and busy flags are off, no Form1 is left, the controls are
    // enabled again and the progress bar is hidden.
    EXPECT_FALSE(window->state().TreeBuildRunning());
    EXPECT_FALSE(window->state().CatalogueBusy());
    EXPECT_EQ(Form1, nullptr);
    EXPECT_TRUE(tree.RefreshBtn->isEnabled());
    EXPECT_TRUE(tree.TreeView1->isEnabled());
    EXPECT_TRUE(window->ProgressBar1->isHidden());
    EXPECT_EQ(window->KV32.indexName(), QString());

    tree.ExpandItem->click();
    EXPECT_TRUE(tree.TreeView1->isExpanded(tree.model()->index(0, 0)));
    tree.CollapseItem->click();
    EXPECT_FALSE(tree.TreeView1->isExpanded(tree.model()->index(0, 0)));
}

TEST_F(TreeWindowTest, ACancelBeforeTheCollectionLeavesAnEmptyTreeAndTheNextRefreshBuildsIt)
{
    openCatalogue({{"Doom", "Spiele"}});
    TUebersicht &tree = show();
    // With a cancel already pending, the refresh stops before collecting. It clears the request
    // and the busy flag, and the next refresh builds the tree normally.
    window->state().setCancelRequested(true);
    tree.RefreshBtnClick();
    EXPECT_EQ(tree.model()->rowCount(), 0);
    EXPECT_FALSE(window->state().CancelRequested());
    EXPECT_FALSE(window->state().CatalogueBusy());
    tree.RefreshBtnClick();
    EXPECT_EQ(outline(*tree.model()->toTree()), QStringList({"Spiele", "  Doom"}));
}

TEST_F(TreeWindowTest, ACancelWhileTheNodesAreBuiltKeepsThoseBuiltSoFar)
{
    // An empty catalogue; Generate2 receives its category nodes directly.
    openCatalogue({});
    show();
    const std::vector<kv::CategoryTreeNode> twoCategories = {{QStringLiteral("A"), {QStringLiteral("a")}},
                                                             {QStringLiteral("B"), {}}};
    window->state().setCancelRequested(true);
    // A pending cancel adds no node and is consumed, so the second call builds A with child a, and
    // B with none.
    window->Generate2(twoCategories);
    EXPECT_EQ(Uebersicht->model()->rowCount(), 0);
    EXPECT_FALSE(window->state().CancelRequested());
    window->Generate2(twoCategories);
    EXPECT_EQ(outline(*Uebersicht->model()->toTree()), QStringList({"A", "  a", "B"}));
}

TEST_F(TreeWindowTest, ADoubleClickOpensTheRecordEditorOnTheRecordOfThatName)
{
    // The record "Spiele" also carries the category name, so the category node names a record too.
    openCatalogue({{"Doom", "Spiele"}, {"Spiele", "Spiele"}, {"Zork", "Spiele"}});
    TUebersicht &tree = show();
    tree.RefreshBtnClick();
    // Under Spiele the children are Doom, Spiele and Zork in name order, so row 2 is Zork.
    const QModelIndex category = tree.model()->index(0, 0);
    // A category node whose text is no record name does nothing; this one names a record.
    tree.TreeView1->setCurrentIndex(tree.model()->index(2, 0, category));
    // The editor opens and KV32 moves to the record named by the node's text.
    tree.TreeView1DblClick();
    ASSERT_NE(Programmdateneingeben, nullptr);
    EXPECT_TRUE(Programmdateneingeben->isVisible());
    EXPECT_EQ(window->KV32.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("Zork"));
    // The category node's text "Spiele" matches a record, so KV32 moves to that record as well.
    tree.TreeView1->setCurrentIndex(category);
    tree.TreeView1DblClick();
    EXPECT_EQ(window->KV32.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("Spiele"));
}

// The name answered in the file dialog, and the name the file is then written under.
struct SaveNameCase {
    const char *answer;
    const char *written;
};

class TreeSaveNames : public TreeWindowTest, public ::testing::WithParamInterface<SaveNameCase> {};

TEST_P(TreeSaveNames, GetTreOnlyWithoutIt)
{
    openCatalogue({{"Doom", "Spiele"}});
    TUebersicht &tree = show();
    tree.RefreshBtnClick();
    dialogs.answerFileDialog(env.workDir() + QLatin1String(GetParam().answer));
    tree.SaveBtn->click();
    // value(0) yields a default entry when no dialog was shown, so the checks fail instead of
    // crashing.
    const auto &shown = dialogs.fileDialogs().value(0).request;
    EXPECT_EQ(shown.title, QStringLiteral("Baum speichern"));
    EXPECT_EQ(shown.initialFolder, ProgramDir);
    // A tree file holds one line per node: a category, then its child indented by one tab, each
    // line ending in CR LF.
    EXPECT_EQ(kv::test::readFile(env.workDir() + QLatin1String(GetParam().written)),
              QByteArray("Spiele\r\n\tDoom\r\n"));
}

// ".TRE" and ".tre" are kept as typed; any other extension gets ".tre" appended.
INSTANTIATE_TEST_SUITE_P(Save, TreeSaveNames,
                         ::testing::Values(SaveNameCase{"Baum.TRE", "Baum.TRE"},
                                           SaveNameCase{"baum.tre", "baum.tre"},
                                           SaveNameCase{"Baum.txt", "Baum.txt.tre"}));

TEST_F(TreeWindowTest, SavingOverAnExistingFileAsksFirst)
{
    openCatalogue({{"Doom", "Spiele"}});
    TUebersicht &tree = show();
    tree.RefreshBtnClick();
    const QString path = env.writeFile(QStringLiteral("Baum.TRE"), QByteArray("alt"));
    dialogs.answerFileDialog(path);
    // The first answer, No, keeps "alt"; the second, Yes, overwrites it with the tree.
    dialogs.expectExactBox(MessageBoxKind::WarningYesNo,
                           QStringLiteral("Die Datei existiert bereits! Soll sie überschrieben werden?"),
                           MessageBoxButton::No);
    tree.SaveBtnClick();
    EXPECT_EQ(kv::test::readFile(path), QByteArray("alt"));
    dialogs.answerFileDialog(path);
    dialogs.expectExactBox(MessageBoxKind::WarningYesNo,
                           QStringLiteral("Die Datei existiert bereits! Soll sie überschrieben werden?"),
                           MessageBoxButton::Yes);
    tree.SaveBtnClick();
    EXPECT_EQ(kv::test::readFile(path), QByteArray("Spiele\r\n\tDoom\r\n"));
}

TEST_F(TreeWindowTest, AFailedSaveSaysSo)
{
    openCatalogue({{"Doom", "Spiele"}});
    TUebersicht &tree = show();
    // The folder "fehlt" does not exist, so writing fails; no refresh was done, so the tree is
    // empty.
    dialogs.answerFileDialog(env.workDir() + QStringLiteral("fehlt/Baum.TRE"));
    dialogs.expectExactBox(MessageBoxKind::Notice, QStringLiteral("Fehler beim Schreiben der Datei!"),
                           MessageBoxButton::Ok);
    tree.SaveBtnClick();
    // After the error no Form1 is left, and Save is enabled again.
    EXPECT_EQ(Form1, nullptr);
    EXPECT_TRUE(tree.SaveBtn->isEnabled());
}

TEST_F(TreeWindowTest, LoadingReadsTheFileAndKeepsTheNodesBeforeADamagedLine)
{
    openCatalogue({{"Doom", "Spiele"}});
    TUebersicht &tree = show();
    QAbstractItemModelTester tester(tree.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The number of tabs gives a node's level, so C lies under B under A, and D is back at the
    // top.
    dialogs.answerFileDialog(
        env.writeFile(QStringLiteral("Gut.TRE"), QByteArray("A\r\n\tB\r\n\t\tC\r\nD\r\n")));
    tree.LoadBtn->click();
    EXPECT_EQ(dialogs.fileDialogs().value(0).request.title, QStringLiteral("Baum laden"));
    EXPECT_EQ(outline(*tree.model()->toTree()), QStringList({"A", "  B", "    C", "D"}));
    // Loaded nodes carry the Entry picture, even at the top level.
    EXPECT_EQ(tree.model()->pictureAt(tree.model()->index(0, 0)), kv::TreeNode::Entry);

    dialogs.answerFileDialog(
        env.writeFile(QStringLiteral("Kaputt.tre"), QByteArray("Spiele\r\n\t\tDoom\r\n")));
    dialogs.expectExactBox(MessageBoxKind::Notice, QStringLiteral("Fehler beim Lesen der Datei!"),
                           MessageBoxButton::Ok);
    tree.LoadBtnClick();
    EXPECT_EQ(outline(*tree.model()->toTree()), QStringList({"Spiele"}));
    EXPECT_TRUE(tree.TreeView1->isEnabled());
    EXPECT_EQ(Form1, nullptr);

    // Another extension loads nothing.
    dialogs.answerFileDialog(env.writeFile(QStringLiteral("Baum.txt"), QByteArray("X\r\n")));
    tree.LoadBtnClick();
    EXPECT_EQ(outline(*tree.model()->toTree()), QStringList({"Spiele"}));
}

TEST_F(TreeWindowTest, ClosingHidesTheWindowAndItsTreeStaysForTheNextShowing)
{
    openCatalogue({{"Doom", "Spiele"}});
    TUebersicht &tree = show();
    tree.RefreshBtnClick();
    // Close hides and minimises the window but keeps its tree.
    tree.CloseBtn->click();
    EXPECT_FALSE(tree.isVisible());
    EXPECT_TRUE(tree.windowState() & Qt::WindowMinimized);
    // Closes the catalogue, and the menu item then no longer shows the window.
    window->SchliessenItemClick();
    window->UebersichtItemClick();
    EXPECT_FALSE(tree.isVisible());
    // Without a catalogue the refresh does nothing and the tree stays.
    tree.RefreshBtnClick();
    EXPECT_EQ(outline(*tree.model()->toTree()), QStringList({"Spiele", "  Doom"}));
}

TEST_F(TreeWindowTest, ATreeDeeperThanTheViewCanLayOutExpandsCollapsesAndIsFreed)
{
    openCatalogue({{"Doom", "Spiele"}});
    TUebersicht &tree = show();
    // 35000 levels, built as one chain through addChild.
    constexpr int Levels = 35000;
    auto root = std::make_unique<kv::TreeNode>();
    kv::TreeNode *node = root.get();
    for (int level = 0; level < Levels; ++level)
        node = node->addChild(QStringLiteral("Ebene %1").arg(level));
    tree.model()->setRoot(std::move(root));

    tree.ExpandItem->click();
    // The view shows the first thousand levels, all of them open.
    QModelIndex index = tree.model()->index(0, 0);
    int shown = 0;
    // Follows the first-child chain; each node must be open or be a leaf.
    for (; index.isValid(); index = tree.model()->index(0, 0, index), ++shown)
        ASSERT_TRUE(tree.TreeView1->isExpanded(index) || tree.model()->rowCount(index) == 0);
    // The view lays out only 1000 levels of the chain.
    EXPECT_EQ(shown, 1000);
    tree.CollapseItem->click();
    EXPECT_FALSE(tree.TreeView1->isExpanded(tree.model()->index(0, 0)));

    // The tree itself stays whole for saving.
    int deepest = -1;
    // The copy from toTree still holds every one of the 35000 levels.
    tree.model()->toTree()->forEachBelow(
        [&](const kv::TreeNode &n) { deepest = std::max(deepest, n.level); });
    EXPECT_EQ(deepest, Levels - 1);
    // Freeing the window frees the tree.
    window.reset();
}

TEST_F(TreeWindowTest, ALineOfMegabytesIsShownCutAndKeptWhole)
{
    openCatalogue({{"Doom", "Spiele"}});
    TUebersicht &tree = show();
    // A line of 5,000,000 'x' characters, loaded as the child of "Kurz".
    const QByteArray line(5'000'000, 'x');
    dialogs.answerFileDialog(env.writeFile(QStringLiteral("Lang.TRE"), "Kurz\r\n\t" + line + "\r\n"));
    tree.LoadBtnClick();
    tree.ExpandItem->click();
    const QModelIndex longNode = tree.model()->index(0, 0, tree.model()->index(0, 0));
    const QString shown = tree.model()->data(longNode).toString();
    // The display shows 1000 characters plus the ellipsis U+2026, 1001 in all, while textAt keeps
    // the full length.
    EXPECT_EQ(shown.size(), 1001);
    EXPECT_TRUE(shown == QString(1000, u'x') + QChar(0x2026));
    EXPECT_EQ(tree.model()->textAt(longNode).size(), line.size());
    // Compared with EXPECT_TRUE, so a failure prints no 5 MB values.
    EXPECT_TRUE(kv::treefile::write(*tree.model()->toTree()) == "Kurz\r\n\t" + line + "\r\n");
}

} // namespace
