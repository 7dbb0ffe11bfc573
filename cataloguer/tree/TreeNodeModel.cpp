#include "cataloguer/tree/TreeNodeModel.h"

#include <QApplication>
#include <QStyle>

namespace kv {

namespace {

// How many levels of a tree read from a file the view shows. The view lays out expanded nodes by
// recursion, one call per level, so a deeper tree would overflow the stack; nodes below stay in the
// tree and are saved with it.
constexpr int ShownLevels = 1000;
// How many characters of a node's text the view shows. The view lays out a row's whole text each time
// it paints or measures it, so a line of megabytes would freeze it; the text itself stays whole.
constexpr qsizetype ShownTextLength = 1000;

} // namespace

TreeNodeModel::TreeNodeModel(QObject *parent) : QAbstractItemModel(parent)
{
    if (QStyle *style = QApplication::style()) {
        m_pictures[TreeNode::Entry] = style->standardIcon(QStyle::SP_FileIcon);
        m_pictures[TreeNode::Category] = style->standardIcon(QStyle::SP_DirIcon);
    }
}

TreeNodeModel::~TreeNodeModel() = default;

void TreeNodeModel::setCategories(std::vector<CategoryTreeNode> categories)
{
    beginResetModel();
    m_root.reset();
    m_categories = std::move(categories);
    endResetModel();
}

void TreeNodeModel::setRoot(std::unique_ptr<TreeNode> root)
{
    beginResetModel();
    m_categories.clear();
    m_root = std::move(root);
    endResetModel();
}

void TreeNodeModel::clear()
{
    setCategories({});
}

std::unique_ptr<TreeNode> TreeNodeModel::toTree() const
{
    auto tree = std::make_unique<TreeNode>();
    if (m_root) {
        // A deep copy, so what is written never changes under the writer.
        std::vector<std::pair<const TreeNode *, TreeNode *>> pending{{m_root.get(), tree.get()}};
        while (!pending.empty()) {
            const auto [from, to] = pending.back();
            pending.pop_back();
            for (const auto &child : from->children)
                pending.emplace_back(child.get(), to->addChild(child->text, child->picture));
        }
        return tree;
    }
    for (const CategoryTreeNode &category : m_categories) {
        TreeNode *top = tree->addChild(category.text, TreeNode::Category);
        for (const QString &name : category.children)
            top->addChild(name);
    }
    return tree;
}

const TreeNode *TreeNodeModel::nodeAt(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<const TreeNode *>(index.internalPointer()) : m_root.get();
}

QString TreeNodeModel::textAt(const QModelIndex &index) const
{
    if (!index.isValid())
        return {};
    if (m_root)
        return nodeAt(index)->text;
    const quintptr category = index.internalId();
    return category == 0 ? m_categories[size_t(index.row())].text
                         : m_categories[category - 1].children.at(index.row());
}

TreeNode::Picture TreeNodeModel::pictureAt(const QModelIndex &index) const
{
    if (m_root)
        return index.isValid() ? nodeAt(index)->picture : TreeNode::Entry;
    return index.isValid() && index.internalId() == 0 ? TreeNode::Category : TreeNode::Entry;
}

QModelIndex TreeNodeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0 || row >= rowCount(parent))
        return {};
    if (m_root)
        return createIndex(row, 0, nodeAt(parent)->children[size_t(row)].get());
    return createIndex(row, 0, parent.isValid() ? quintptr(parent.row()) + 1 : quintptr(0));
}

QModelIndex TreeNodeModel::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return {};
    if (m_root) {
        const TreeNode *parentNode = nodeAt(child)->parent;
        if (parentNode == nullptr || parentNode == m_root.get())
            return {};
        return createIndex(parentNode->row, 0, const_cast<TreeNode *>(parentNode));
    }
    const quintptr category = child.internalId();
    return category == 0 ? QModelIndex() : createIndex(int(category - 1), 0, quintptr(0));
}

int TreeNodeModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    if (m_root) {
        const TreeNode *node = nodeAt(parent);
        return node->level + 1 < ShownLevels ? int(node->children.size()) : 0;
    }
    if (!parent.isValid())
        return int(m_categories.size());
    return parent.internalId() == 0 ? int(m_categories[size_t(parent.row())].children.size()) : 0;
}

int TreeNodeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant TreeNodeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole) {
        const QString text = textAt(index);
        return text.size() <= ShownTextLength ? text : text.left(ShownTextLength) + QChar(0x2026);
    }
    if (role == Qt::DecorationRole)
        return m_pictures[pictureAt(index)];
    return {};
}

Qt::ItemFlags TreeNodeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace kv
