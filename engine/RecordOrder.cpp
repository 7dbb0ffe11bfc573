/*
 * Keeps record rowids in sort order, split into blocks of at most 1024, so that a position can be
 * found, inserted or removed without shifting one long array. A Fenwick tree over the block sizes
 * maps a position to its block and offset; it is dropped whenever the number of blocks changes and
 * rebuilt when next needed. Each block caches the SortKey of its first record, fetched through the
 * key reader on demand, and binary searches over these first keys find the block of a key. Rowids
 * are first appended in read order, and endRead records how far that read got.
 */
#include "engine/RecordOrder.h"

#include "engine/SortCollation.h"

#include <algorithm>
#include <cstring>
#include <sqlite3.h>

namespace kv {

namespace {

// Records per block while the order is read; a block that grows past twice this by insertions splits.
constexpr size_t blockFill = 512;
// Checked after each insert, so a block holds at most 1024 records once insert returns.
constexpr size_t blockLimit = 2 * blockFill;

// Compares the shared prefix as memcmp does, then puts the shorter first: "ab" against "abc" is
// equal over two bytes and gives -1.
int compareBytes(const QByteArray &a, const QByteArray &b)
{
    const int common = int(std::min(a.size(), b.size()));
    const int c = common > 0 ? std::memcmp(a.constData(), b.constData(), size_t(common)) : 0;
    if (c != 0)
        return c;
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// Uses only operator<, so any pair where neither side is smaller gives 0.
template <typename T> int threeWay(T a, T b)
{
    return a < b ? -1 : b < a ? 1 : 0;
}

} // namespace

// Reads count columns starting at first; a NULL column, or any other type, leaves its part as
// default-constructed.
SortKey SortKey::fromColumns(sqlite3_stmt *statement, int first, int count, qint64 rowid)
{
    std::vector<Part> parts(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        Part &part = parts[size_t(i)];
        const int column = first + i;
        switch (sqlite3_column_type(statement, column)) {
        case SQLITE_INTEGER:
            part.kind = Part::Integer;
            part.integer = sqlite3_column_int64(statement, column);
            break;
        case SQLITE_FLOAT:
            part.kind = Part::Real;
            part.real = sqlite3_column_double(statement, column);
            break;
        case SQLITE_TEXT:
            part.kind = Part::Text;
            // The bytes are copied because SQLite's column pointers stay valid only until the
            // statement steps or resets.
            part.bytes = QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
                                    sqlite3_column_bytes(statement, column));
            break;
        case SQLITE_BLOB:
            part.kind = Part::Blob;
            part.bytes = QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, column)),
                                    sqlite3_column_bytes(statement, column));
            break;
        default:
            break;
        }
    }
    return SortKey(std::move(parts), rowid);
}

void SortKey::bindPart(sqlite3_stmt *statement, int index, int part) const
{
    const Part &value = m_parts[size_t(part)];
    switch (value.kind) {
    case Part::Null:
        sqlite3_bind_null(statement, index);
        break;
    case Part::Integer:
        sqlite3_bind_int64(statement, index, value.integer);
        break;
    case Part::Real:
        sqlite3_bind_double(statement, index, value.real);
        break;
    case Part::Text:
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the key need not outlive the binding.
        sqlite3_bind_text64(statement, index, value.bytes.constData(), sqlite3_uint64(value.bytes.size()),
                            SQLITE_TRANSIENT, SQLITE_UTF8);
        break;
    case Part::Blob:
        sqlite3_bind_blob64(statement, index, value.bytes.constData(), sqlite3_uint64(value.bytes.size()),
                            SQLITE_TRANSIENT);
        break;
    }
}

int SortKey::compareParts(const Part &a, const Part &b, Collation collation)
{
    // Reals rank with integers, so numbers of either kind compare by value; parts of different
    // rank order by their enum values.
    const auto rank = [](Part::Kind kind) { return kind == Part::Real ? int(Part::Integer) : int(kind); };
    if (rank(a.kind) != rank(b.kind))
        return rank(a.kind) < rank(b.kind) ? -1 : 1;
    switch (a.kind) {
    case Part::Null:
        return 0;
    case Part::Integer:
    case Part::Real:
        if (a.kind == Part::Integer && b.kind == Part::Integer)
            return threeWay(a.integer, b.integer);
        // Mixed integer and real parts compare as doubles: 3 against 2.5 gives 1.
        return threeWay(a.kind == Part::Integer ? double(a.integer) : a.real,
                        b.kind == Part::Integer ? double(b.integer) : b.real);
    case Part::Text:
        switch (collation) {
        case Collation::Sort:
            return SortCollation::compare(a.bytes, b.bytes);
        case Collation::Fold:
            return SortCollation::compareFolded(a.bytes, b.bytes);
        case Collation::Nocase:
            return SortCollation::compareNocase(a.bytes, b.bytes);
        // Binary leaves the switch and uses the plain byte comparison that blobs also use.
        case Collation::Binary:
            break;
        }
        return compareBytes(a.bytes, b.bytes);
    case Part::Blob:
        return compareBytes(a.bytes, b.bytes);
    }
    return 0;
}

int SortKey::compare(const SortKey &other, const std::vector<Collation> &collations) const
{
    // Only as many parts as both keys have are compared; a part with no collation given compares
    // as Binary.
    const size_t parts = std::min(m_parts.size(), other.m_parts.size());
    for (size_t i = 0; i < parts; ++i) {
        const int c = compareParts(m_parts[i], other.m_parts[i],
                                   i < collations.size() ? collations[i] : Collation::Binary);
        if (c != 0)
            return c;
    }
    // Equal parts fall back to the rowid, so keys of different records never compare equal: ("A",
    // rowid 5) sorts before ("A", rowid 7).
    return threeWay(m_rowid, other.m_rowid);
}

void RecordOrder::reset(std::vector<SortKey::Collation> collations, KeyReader keyOf,
                        PredecessorReader predecessorOf)
{
    m_collations = std::move(collations);
    m_keyOf = std::move(keyOf);
    m_predecessorOf = std::move(predecessorOf);
    clear();
}

void RecordOrder::clear()
{
    m_blocks.clear();
    // shrink_to_fit gives back the vector's memory, not just its size.
    m_blocks.shrink_to_fit();
    m_tree.clear();
    m_size = 0;
    m_complete = false;
    m_lastKey.reset();
}

qint64 RecordOrder::at(int position) const
{
    const BlockPlace where = place(position);
    return m_blocks[size_t(where.block)].rowids[size_t(where.offset)];
}

void RecordOrder::appendRead(qint64 rowid)
{
    if (m_blocks.empty() || m_blocks.back().rowids.size() >= blockFill) {
        m_blocks.push_back({});
        m_blocks.back().rowids.reserve(blockFill);
        // Adding a block changes the tree's length; appends into the existing last block only add
        // one to its slot.
        m_tree.clear(); // rebuilt when next asked
    }
    m_blocks.back().rowids.push_back(rowid);
    ++m_size;
    if (!m_tree.empty())
        addToSize(int(m_blocks.size()) - 1, 1);
}

void RecordOrder::endRead(std::optional<SortKey> lastKey, bool complete)
{
    // Without a new last key the earlier one stays as the bound.
    if (lastKey)
        m_lastKey = std::move(lastKey);
    m_complete = complete;
}

bool RecordOrder::covers(const SortKey &key) const
{
    if (m_complete)
        return true;
    // Not complete and no last key read yet: no key is covered.
    return m_lastKey && key.compare(*m_lastKey, m_collations) <= 0;
}

const SortKey &RecordOrder::firstKeyOf(Block &block)
{
    // Fetched through the key reader once and cached until the block's first record changes.
    if (!block.firstKey)
        block.firstKey = m_keyOf(block.rowids.front());
    return *block.firstKey;
}

// Binary search for the first block whose first key sorts after key, minus one: with first keys
// 10, 20, 30, key 25 gives 1 and key 5 gives -1; an empty order gives -1.
int RecordOrder::lastBlockStartingAtOrBefore(const SortKey &key)
{
    int low = 0;
    int high = int(m_blocks.size());
    while (low < high) {
        const int middle = (low + high) / 2;
        if (firstKeyOf(m_blocks[size_t(middle)]).compare(key, m_collations) <= 0)
            low = middle + 1;
        else
            high = middle;
    }
    return low - 1;
}

int RecordOrder::find(const SortKey &key)
{
    if (!covers(key))
        return -1;
    // Since keys are unique by rowid, the key's record can only lie in the last block starting at
    // or before it; inside that block the rowid is searched linearly.
    const int block = lastBlockStartingAtOrBefore(key);
    if (block < 0)
        return -1;
    const std::vector<qint64> &rowids = m_blocks[size_t(block)].rowids;
    const auto it = std::find(rowids.begin(), rowids.end(), key.rowid());
    if (it == rowids.end())
        return -1;
    return blockStart(block) + int(it - rowids.begin());
}

int RecordOrder::insertionPoint(const SortKey &key)
{
    const int block = lastBlockStartingAtOrBefore(key);
    // A key sorting before every block's first key goes to position 0.
    if (block < 0)
        return 0;
    const std::vector<qint64> &rowids = m_blocks[size_t(block)].rowids;
    // The record just before the key lies in this block (its first record comes before the key, the next
    // block's after it): one look-up along the index finds it.
    if (m_predecessorOf) {
        const qint64 predecessor = m_predecessorOf(key);
        const auto it = std::find(rowids.begin(), rowids.end(), predecessor);
        if (it != rowids.end())
            return blockStart(block) + int(it - rowids.begin()) + 1;
    }
    // Else a binary search over the keys of the block's records (its first one comes before the key).
    int low = 1;
    int high = int(rowids.size());
    while (low < high) {
        const int middle = (low + high) / 2;
        if (m_keyOf(rowids[size_t(middle)]).compare(key, m_collations) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return blockStart(block) + low;
}

void RecordOrder::insert(int position, const SortKey &key)
{
    if (m_blocks.empty()) {
        m_blocks.push_back({{key.rowid()}, key});
        m_size = 1;
        m_tree.clear();
        return;
    }
    BlockPlace where;
    if (position >= m_size)
        where = {int(m_blocks.size()) - 1, int(m_blocks.back().rowids.size())};
    else
        where = place(position);
    Block &block = m_blocks[size_t(where.block)];
    block.rowids.insert(block.rowids.begin() + where.offset, key.rowid());
    // place() puts a position on a block boundary at the start of the later block, so the new
    // record becomes that block's first and its key is cached.
    if (where.offset == 0)
        block.firstKey = key;
    ++m_size;
    if (!m_tree.empty())
        addToSize(where.block, 1);
    splitIfFull(where.block);
}

void RecordOrder::remove(int position)
{
    const BlockPlace where = place(position);
    Block &block = m_blocks[size_t(where.block)];
    block.rowids.erase(block.rowids.begin() + where.offset);
    --m_size;
    // Removing an emptied block shifts the indexes of the later ones, so the tree is dropped.
    if (block.rowids.empty()) {
        m_blocks.erase(m_blocks.begin() + where.block);
        m_tree.clear();
        return;
    }
    // The cached first key is now stale and is fetched again when next needed.
    if (where.offset == 0)
        block.firstKey.reset();
    if (!m_tree.empty())
        addToSize(where.block, -1);
}

// A block of 1025 records keeps its first 512 and moves 513 into a new block right after it; the
// old block's first key stays valid, the new block's is fetched when needed.
void RecordOrder::splitIfFull(int index)
{
    Block &block = m_blocks[size_t(index)];
    if (block.rowids.size() <= blockLimit)
        return;
    Block second;
    second.rowids.assign(block.rowids.begin() + blockFill, block.rowids.end());
    block.rowids.resize(blockFill);
    m_blocks.insert(m_blocks.begin() + index + 1, std::move(second));
    m_tree.clear();
}

void RecordOrder::rebuildSizes() const
{
    const size_t n = m_blocks.size();
    m_tree.assign(n + 1, 0);
    for (size_t i = 1; i <= n; ++i) {
        m_tree[i] += int(m_blocks[i - 1].rowids.size());
        // i & (~i + 1) is i's lowest set bit. Slot i collects the size of block i-1 plus the sums
        // passed up from its children: sizes 5, 7, 2 give slots 5, 12, 2.
        const size_t parent = i + (i & (~i + 1));
        if (parent <= n)
            m_tree[parent] += m_tree[i];
    }
}

void RecordOrder::addToSize(int block, int delta)
{
    // Climbs by the lowest set bit through every slot whose range includes the block.
    for (size_t i = size_t(block) + 1; i < m_tree.size(); i += i & (~i + 1))
        m_tree[i] += delta;
}

// Sum of the sizes of the blocks before block, which is the position of its first record: with
// sizes 5, 7, 2, block 2 starts at 12.
int RecordOrder::blockStart(int block) const
{
    if (m_tree.empty())
        rebuildSizes();
    int sum = 0;
    for (size_t i = size_t(block); i > 0; i -= i & (~i + 1))
        sum += m_tree[i];
    return sum;
}

RecordOrder::BlockPlace RecordOrder::place(int position) const
{
    if (m_tree.empty())
        rebuildSizes();
    const size_t n = m_blocks.size();
    size_t step = 1;
    while (step * 2 <= n)
        step *= 2;
    size_t index = 0;
    int rest = position;
    // Descends by powers of two to the most whole blocks whose total stays within position,
    // leaving the offset in rest: with sizes 5, 7, 2 and position 13, step 2 takes slot 2 (12)
    // leaving 1, and step 1 skips slot 3 (2), giving block 2, offset 1.
    for (; step > 0; step /= 2) {
        if (index + step <= n && m_tree[index + step] <= rest) {
            index += step;
            rest -= m_tree[index];
        }
    }
    return {int(index), rest};
}

} // namespace kv
