#pragma once

#include "cataloguer/tree/TreeNode.h"

#include <QAbstractItemModel>
#include <QIcon>

#include <memory>

namespace kv {

// The tree overview's nodes as a read-only item model; each node shows its picture (the category
// picture or the entry picture).
class TreeNodeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit TreeNodeModel(QObject *parent = nullptr);
    ~TreeNodeModel() override;

    const TreeNode &root() const { return *m_root; }
    // Puts a whole tree in place of the one shown.
    void setRoot(std::unique_ptr<TreeNode> root);
    void clear();
    const TreeNode *nodeAt(const QModelIndex &index) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    std::unique_ptr<TreeNode> m_root;
    QIcon m_pictures[2];
};

} // namespace kv
