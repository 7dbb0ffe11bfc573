#pragma once

#include <QByteArray>
#include <functional>
#include <optional>
#include <vector>

struct sqlite3_stmt;

namespace kv {

// A record's place in an index as SQLite orders it: the values of the key's parts, then the rowid.
class SortKey {
public:
    // How one part of a key compares texts: exactly (numbers and bytes), in SQLite's NOCASE order (a sort
    // text), or through the collations of files made by earlier versions: the engine's sort order (KVSORT)
    // or its case-insensitive order (KVNOCASE).
    enum class Collation : quint8 { Binary, Nocase, Sort, Fold };

    // The key of the row a statement stands on: `count` columns from `first` on, and the rowid.
    static SortKey fromColumns(sqlite3_stmt *statement, int first, int count, qint64 rowid);
    static SortKey ofRowid(qint64 rowid) { return SortKey({}, rowid); }

    qint64 rowid() const { return m_rowid; }
    bool isNull(int part) const { return m_parts[size_t(part)].kind == Part::Null; }
    // Binds a key field's value to a statement, exactly as it is stored.
    void bindPart(sqlite3_stmt *statement, int index, int part) const;
    // Below zero when this key comes before other, as an index with these collations orders them.
    int compare(const SortKey &other, const std::vector<Collation> &collations) const;

private:
    // SQLite's order of the storage classes: null, numbers, texts, blobs.
    struct Part {
        enum Kind : quint8 { Null, Integer, Real, Text, Blob } kind = Null;
        qint64 integer = 0;
        double real = 0;
        QByteArray bytes; // texts as UTF-8
    };
    SortKey(std::vector<Part> parts, qint64 rowid) : m_parts(std::move(parts)), m_rowid(rowid) {}
    static int compareParts(const Part &a, const Part &b, Collation collation);

    std::vector<Part> m_parts;
    qint64 m_rowid = -1;
};

// The records of a table in the order of its current index, as far as they have been read from the start
// (the order is read in steps as positions are asked for): rowids in blocks of bounded size, with the
// blocks' sizes in a Fenwick tree. A record is inserted, moved or removed in place, and the record at a
// place or the place of a record is found in O(log n): the key of each block's first record is kept, and
// keys of other records are read through keyOf when needed.
//
// The part read is exactly the records whose keys are at most lastKey(): a record written with a larger
// key is not taken in, as reading on from lastKey() finds it.
class RecordOrder {
public:
    using KeyReader = std::function<SortKey(qint64 rowid)>;
    // The rowid of the record just before a key in the order, -1 when none is.
    using PredecessorReader = std::function<qint64(const SortKey &key)>;

    RecordOrder() = default;
    void reset(std::vector<SortKey::Collation> collations, KeyReader keyOf,
               PredecessorReader predecessorOf = {});
    void clear(); // nothing read

    int size() const { return m_size; }
    bool complete() const { return m_complete; }
    bool started() const { return m_size > 0 || m_complete || m_lastKey.has_value(); }
    const std::optional<SortKey> &lastKey() const { return m_lastKey; }
    qint64 at(int position) const;

    // Reading on: appends records that follow the part read, then sets the new end.
    void appendRead(qint64 rowid);
    void endRead(std::optional<SortKey> lastKey, bool complete);

    // Whether a record with this key belongs in the part read.
    bool covers(const SortKey &key) const;
    // The place of a record in the part read (key() of its rowid), -1 when it is not there.
    int find(const SortKey &key);
    // The place a new record with this key takes; covers(key) must hold.
    int insertionPoint(const SortKey &key);
    void insert(int position, const SortKey &key);
    void remove(int position);

private:
    struct Block {
        std::vector<qint64> rowids;
        std::optional<SortKey> firstKey;
    };
    struct BlockPlace {
        int block;
        int offset;
    };
    const SortKey &firstKeyOf(Block &block);
    int lastBlockStartingAtOrBefore(const SortKey &key); // -1 when key comes before every block
    BlockPlace place(int position) const;                // position < size()
    int blockStart(int block) const;
    void addToSize(int block, int delta);
    void rebuildSizes() const;
    void splitIfFull(int block);

    std::vector<SortKey::Collation> m_collations;
    KeyReader m_keyOf;
    PredecessorReader m_predecessorOf;
    std::vector<Block> m_blocks;
    mutable std::vector<int> m_tree; // Fenwick tree over the block sizes, 1-based; empty: to rebuild
    int m_size = 0;
    bool m_complete = false;
    std::optional<SortKey> m_lastKey;
};

} // namespace kv
