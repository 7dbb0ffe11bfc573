/*
 * Writes the nodes below a root as tab-indented code page 1252 lines, and reads such text back
 * under a root. Reading keeps the last node it added; for each line it climbs from that node to
 * the parent the line's depth calls for.
 */
#include "cataloguer/tree/TreeFile.h"

#include "cataloguer/tree/TreeNode.h"
#include "platform/CodePage.h"
#include "platform/Error.h"

namespace kv::treefile {

namespace {

constexpr char EndOfFileMark = 26;

} // namespace

QByteArray write(const TreeNode &root)
{
    QByteArray out;
    root.forEachBelow([&](const TreeNode &node) {
        // Depth is counted from root: a child of root gets no TAB, and its children get one.
        out.append(QByteArray(node.level - root.level - 1, '\t'));
        out.append(CodePage::encode(CodePage::Windows1252, node.text));
        out.append("\r\n");
    });
    return out;
}

void read(QByteArrayView bytes, TreeNode &root)
{
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes = bytes.first(nul);
    TreeNode *previous = nullptr;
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
            continue;
        }
        // The depth of the previous node below root, 0 for a top node.
        const int level = previous->level - root.level - 1;
        if (depth > level + 1)
            throw Error(QStringLiteral("Ungültige Zuweisung von Eintragsebenen"));
        TreeNode *parent = previous;
        // Climbs level - depth + 1 steps. After a line at depth 2, a line at depth 1 climbs two
        // steps to a top node and becomes its child; a line at depth 3 stays under the previous
        // line.
        for (int l = level; l >= depth; --l)
            parent = parent->parent;
        previous = parent->addChild(text);
    }
}

} // namespace kv::treefile
