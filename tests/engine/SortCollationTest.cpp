#include "engine/SortCollation.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

int sign(int value)
{
    return (value > 0) - (value < 0);
}

// The index order: letters without regard to case, umlauts beside their base letters, ß as "ss", then the
// exact bytes as the tie-break. Pairs that share long prefixes and differ in every kind of character.
TEST(SortCollationTest, OrderOfPairs)
{
    const struct {
        QByteArray a;
        QByteArray b;
        int sort;   // the index order
        int folded; // without the tie-break
    } cases[] = {
        {"C:\\Programme\\Paket12\\Teil3\\", "C:\\Programme\\Paket12\\Teil3\\", 0, 0},
        {"C:\\Programme\\Paket12\\", "C:\\Programme\\Paket2\\", -1, -1},
        {"C:\\Programme\\Paket12\\x", "c:\\programme\\paket12\\X", -1, 0}, // capitals first on a tie
        {"C:\\PROGRAMME\\Zebra", "c:\\programme\\apfel", 1, 1},            // case does not decide first
        {"Datei_a", "Datei[a", 1, 1},                                      // '_' folds above '['
        {"Datei_A", "Datei[a", 1, 1},
        {"Verzeichnis\\Bär", "Verzeichnis\\Bar", 1, 0},   // ä beside a
        {"Verzeichnis\\Bär", "Verzeichnis\\Bas", -1, -1}, // ... and before s
        {"Verzeichnis\\Bär", "Verzeichnis\\Bör", -1, -1}, // differs in the second byte of the letter
        {"Verzeichnis\\Ärger", "Verzeichnis\\ärger", -1, 0},
        {"Verzeichnis\\Straße", "Verzeichnis\\STRASSE", 1, 0},
        {"Verzeichnis\\Straße1", "Verzeichnis\\strasse2", -1, -1},
        {"abc", "abcd", -1, -1},
        {"abcdefghij", "abcdefghi", 1, 1},
        {QByteArray("ab\x00", 3), "abz", 1, 1}, // a NUL sorts after every letter
        {"ab\xff", "ab\xc3\xa4", 1, 1},         // a byte that is no UTF-8 sorts after the letters
        {"", "a", -1, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.a.toStdString() + " / " + c.b.toStdString());
        EXPECT_EQ(sign(SortCollation::compare(c.a, c.b)), c.sort);
        EXPECT_EQ(sign(SortCollation::compare(c.b, c.a)), -c.sort);
        EXPECT_EQ(sign(SortCollation::compareFolded(c.a, c.b)), c.folded);
        EXPECT_EQ(sign(SortCollation::compareFolded(c.b, c.a)), -c.folded);
    }
}

} // namespace
} // namespace kv
