#include "cataloguer/tree/TreeNodeModel.h"

#include <QApplication>
#include <QStyle>

namespace kv {

TreeNodeModel::TreeNodeModel(QObject *parent)
    : QAbstractItemModel(parent), m_root(std::make_unique<TreeNode>())
{
    if (QStyle *style = QApplication::style()) {
        m_pictures[TreeNode::Entry] = style->standardIcon(QStyle::SP_FileIcon);
        m_pictures[TreeNode::Category] = style->standardIcon(QStyle::SP_DirIcon);
    }
}

TreeNodeModel::~TreeNodeModel() = default;

void TreeNodeModel::setRoot(std::unique_ptr<TreeNode> root)
{
    beginResetModel();
    m_root = std::move(root);
    endResetModel();
}

void TreeNodeModel::clear()
{
    setRoot(std::make_unique<TreeNode>());
}

const TreeNode *TreeNodeModel::nodeAt(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<const TreeNode *>(index.internalPointer()) : m_root.get();
}

QModelIndex TreeNodeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0 || (parent.isValid() && parent.column() != 0))
        return {};
    const TreeNode *node = nodeAt(parent);
    if (size_t(row) >= node->children.size())
        return {};
    return createIndex(row, 0, node->children[size_t(row)].get());
}

QModelIndex TreeNodeModel::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return {};
    const TreeNode *parentNode = nodeAt(child)->parent;
    if (parentNode == nullptr || parentNode == m_root.get())
        return {};
    return createIndex(parentNode->row, 0, const_cast<TreeNode *>(parentNode));
}

int TreeNodeModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return int(nodeAt(parent)->children.size());
}

int TreeNodeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant TreeNodeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const TreeNode *node = nodeAt(index);
    if (role == Qt::DisplayRole)
        return node->text;
    if (role == Qt::DecorationRole)
        return m_pictures[node->picture];
    return {};
}

Qt::ItemFlags TreeNodeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace kv
