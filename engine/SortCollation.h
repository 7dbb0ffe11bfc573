#pragma once

#include <QString>

struct sqlite3;

namespace kv {

// The engine's text orders, registered on every connection:
// - "KVSORT": letters without regard to case, umlauts beside their base letters (ß as ss), then the
//   exact order as the tie-break, so two texts are equal only when they are the same text;
// - "KVNOCASE": the first step alone (case-insensitive indexes).
// And the SQL functions the engine's own statements use.
class SortCollation {
public:
    static void registerOn(sqlite3 *db);
    static int compare(const QByteArray &a, const QByteArray &b);       // KVSORT on UTF-8
    static int compareFolded(const QByteArray &a, const QByteArray &b); // KVNOCASE on UTF-8
    // The smallest text under KVSORT whose folded form equals that of text: a nearest-key search for it
    // lands on the first record that equals text without regard to case.
    static QString lowestOfFold(const QString &text);
    // Locate's text test: equal or beginning with, optionally without regard to case.
    static bool textMatches(const QString &field, const QString &value, bool caseInsensitive, bool partial);
};

} // namespace kv
