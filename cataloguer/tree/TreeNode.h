#pragma once

#include <QString>

#include <memory>
#include <vector>

namespace kv {

// A node of the tree overview. The root is invisible; its children are the top nodes.
struct TreeNode {
    enum Picture { Entry = 0, Category = 1 };

    QString text;
    Picture picture = Entry;
    TreeNode *parent = nullptr;
    int row = 0; // place among the parent's children
    std::vector<std::unique_ptr<TreeNode>> children;

    TreeNode *addChild(const QString &childText, Picture childPicture = Entry)
    {
        auto child = std::make_unique<TreeNode>();
        child->text = childText;
        child->picture = childPicture;
        child->parent = this;
        child->row = int(children.size());
        children.push_back(std::move(child));
        return children.back().get();
    }
};

} // namespace kv
