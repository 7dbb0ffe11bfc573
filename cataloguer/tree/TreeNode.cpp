#include "cataloguer/tree/TreeNode.h"

namespace kv {

TreeNode::~TreeNode()
{
    // Each node taken off is freed once its children are moved out, so no destructor reaches deeper.
    std::vector<std::unique_ptr<TreeNode>> pending = std::move(children);
    while (!pending.empty()) {
        const std::unique_ptr<TreeNode> node = std::move(pending.back());
        pending.pop_back();
        for (std::unique_ptr<TreeNode> &child : node->children)
            pending.push_back(std::move(child));
        node->children.clear();
    }
}

} // namespace kv
