#pragma once

#include "cataloguer/tree/CategoryTree.h"
#include "cataloguer/tree/TreeNode.h"

#include <QAbstractItemModel>
#include <QIcon>

#include <memory>
#include <vector>

namespace kv {

// The tree overview's nodes as a read-only item model; each node shows its picture (the category
// picture or the entry picture). It holds either a built category tree (top nodes with their record
// names, kept as they were built: a hundred thousand names cost no node objects) or a tree of any depth
// read from a tree file. The view is given the first thousand levels and the first thousand characters
// of each text, so a deep tree or a long line cannot bring it down; the tree stays whole for saving and
// for the double click.
class TreeNodeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit TreeNodeModel(QObject *parent = nullptr);
    ~TreeNodeModel() override;

    void setCategories(std::vector<CategoryTreeNode> categories);
    void setRoot(std::unique_ptr<TreeNode> root);
    void clear();
    // The tree shown, as nodes (for writing a tree file).
    std::unique_ptr<TreeNode> toTree() const;
    QString textAt(const QModelIndex &index) const;
    TreeNode::Picture pictureAt(const QModelIndex &index) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    const TreeNode *nodeAt(const QModelIndex &index) const;

    // Category tree: an index's id is 0 for a top node, else 1 + its category's row.
    std::vector<CategoryTreeNode> m_categories;
    // Tree file: an index's pointer is its node.
    std::unique_ptr<TreeNode> m_root;
    QIcon m_pictures[2];
};

} // namespace kv
