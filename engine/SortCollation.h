#pragma once

#include <QString>

struct sqlite3;

namespace kv {

// The engine's text orders, registered on every connection:
// - "KVSORT": letters without regard to case, umlauts beside their base letters (ß as ss), then the
//   exact order as the tie-break, so two texts are equal only when they are the same text;
// - "KVNOCASE": the first step alone (case-insensitive indexes).
// And the SQL functions the engine's own statements use.
//
// The indexes in a table file use neither: they compare a text's sort text with SQLite's own NOCASE order
// and the text itself with its BINARY order, which together give KVSORT's order (sortText).
class SortCollation {
public:
    static void registerOn(sqlite3 *db);
    static int compare(const QByteArray &a, const QByteArray &b);       // KVSORT on UTF-8
    static int compareFolded(const QByteArray &a, const QByteArray &b); // KVNOCASE on UTF-8
    // The smallest text under KVSORT whose folded form equals that of text: a nearest-key search for it
    // lands on the first record that equals text without regard to case.
    static QString lowestOfFold(const QString &text);
    // The text that stands for a text (UTF-8) in the first part of an index key, where SQLite's NOCASE order
    // of the text itself (a to z folded, every other byte as it is) differs from the folded order: the
    // folded text (lower case, umlauts as their base letters, ß as "ss"), its code points written as UTF-8
    // (an unpaired surrogate, a byte that is no UTF-8, and above every code point the NUL, whose fold
    // follows every letter). Null where NOCASE orders the text itself rightly, as for every text of
    // printable ASCII.
    static QByteArray sortText(const char *utf8, qsizetype size);
    static QByteArray sortText(const QByteArray &utf8) { return sortText(utf8.constData(), utf8.size()); }
    // SQLite's NOCASE order of two texts (UTF-8).
    static int compareNocase(const QByteArray &a, const QByteArray &b);
    // Locate's text test: equal or beginning with, optionally without regard to case.
    static bool textMatches(const QString &field, const QString &value, bool caseInsensitive, bool partial);
};

} // namespace kv
