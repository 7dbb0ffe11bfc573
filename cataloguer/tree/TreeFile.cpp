#include "cataloguer/tree/TreeFile.h"

#include "cataloguer/tree/TreeNode.h"
#include "platform/CodePage.h"
#include "platform/Error.h"

namespace kv::treefile {

namespace {

constexpr char EndOfFileMark = 26;

void writeNode(const TreeNode &node, int depth, QByteArray &out)
{
    out.append(QByteArray(depth, '\t'));
    out.append(CodePage::encode(CodePage::Windows1252, node.text));
    out.append("\r\n");
    for (const auto &child : node.children)
        writeNode(*child, depth + 1, out);
}

} // namespace

QByteArray write(const TreeNode &root)
{
    QByteArray out;
    for (const auto &top : root.children)
        writeNode(*top, 0, out);
    return out;
}

void read(QByteArrayView bytes, TreeNode &root)
{
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes = bytes.first(nul);
    TreeNode *previous = nullptr;
    int level = 0; // of previous; a top node is at level 0
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        qsizetype end = pos;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        const QByteArrayView line = bytes.sliced(pos, end - pos);
        pos = end;
        if (pos < bytes.size() && bytes[pos] == '\r')
            ++pos;
        if (pos < bytes.size() && bytes[pos] == '\n')
            ++pos;
        if (line.size() == 1 && line[0] == EndOfFileMark)
            continue;

        int depth = 0;
        while (depth < line.size() && (line[depth] == '\t' || line[depth] == ' '))
            ++depth;
        const QString text = CodePage::decode(CodePage::Windows1252, line.sliced(depth));
        if (previous == nullptr) {
            if (depth > 1)
                throw Error(QStringLiteral("Ungültige Zuweisung von Eintragsebenen"));
            previous = root.addChild(text);
            level = 0;
            continue;
        }
        if (depth > level + 1)
            throw Error(QStringLiteral("Ungültige Zuweisung von Eintragsebenen"));
        TreeNode *parent = previous;
        for (int l = level; l >= depth; --l)
            parent = parent->parent;
        previous = parent->addChild(text);
        level = depth;
    }
}

} // namespace kv::treefile
