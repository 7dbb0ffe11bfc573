#pragma once

#include <QString>

#include <memory>
#include <vector>

namespace kv {

// A node of the tree overview. The root is invisible; its children are the top nodes. A tree read from a
// file may be as deep as the file says, so nothing walks or frees it by recursion.
struct TreeNode {
    enum Picture { Entry = 0, Category = 1 };

    QString text;
    Picture picture = Entry;
    TreeNode *parent = nullptr;
    int row = 0;    // place among the parent's children
    int level = -1; // 0 for a top node; the root is -1
    std::vector<std::unique_ptr<TreeNode>> children;

    TreeNode() = default;
    // Frees the descendants one by one.
    ~TreeNode();
    TreeNode(const TreeNode &) = delete;
    TreeNode &operator=(const TreeNode &) = delete;

    TreeNode *addChild(const QString &childText, Picture childPicture = Entry)
    {
        auto child = std::make_unique<TreeNode>();
        child->text = childText;
        child->picture = childPicture;
        child->parent = this;
        child->row = int(children.size());
        child->level = level + 1;
        children.push_back(std::move(child));
        return children.back().get();
    }

    // Calls visit for every node below this one in pre-order (a node, then its subtree, then its next
    // sibling).
    template <typename Visit> void forEachBelow(Visit visit) const
    {
        std::vector<const TreeNode *> pending;
        const auto pushChildren = [&pending](const TreeNode &node) {
            for (auto child = node.children.rbegin(); child != node.children.rend(); ++child)
                pending.push_back(child->get());
        };
        pushChildren(*this);
        while (!pending.empty()) {
            const TreeNode *node = pending.back();
            pending.pop_back();
            visit(*node);
            pushChildren(*node);
        }
    }
};

} // namespace kv
