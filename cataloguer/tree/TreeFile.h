#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace kv {

struct TreeNode;

// Tree files (".TRE"): code page 1252 text, one line per node in pre-order, each line its node's depth in
// TAB characters, the text and CR LF.
namespace treefile {

QByteArray write(const TreeNode &root);

// Adds the nodes of a tree file to root. Lines end at CR LF, a lone CR or a lone LF, and the text ends at
// a NUL; a line of the single character 26 is skipped. A line's depth is the number of its leading TAB
// and blank characters; a line may go at most one level deeper than the line before it (the first line
// at most to depth 1). A line deeper than that raises kv::Error; the nodes read before it stay.
void read(QByteArrayView bytes, TreeNode &root);

} // namespace treefile

} // namespace kv
