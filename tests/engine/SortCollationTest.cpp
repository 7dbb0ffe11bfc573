#include "engine/SortCollation.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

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
        {" \xc3", " \xc3\xa9", 1, 1},           // ... also a lead byte at the end, beside its letter
        {"\xe2\x82", "\xe2\x82\xac", 1, 1},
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

// The file search's fold: a to z and ä, ö, ü as capitals, everything else byte for byte (ß, accents,
// stray bytes of names that are not UTF-8, a lead byte at the very end).
TEST(SortCollationTest, UpperFunctionFoldsLettersAndUmlautsOnly)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    SortCollation::registerOn(db);
    const struct {
        QByteArray text;
        QByteArray folded;
    } cases[] = {
        {"bild.exe", "BILD.EXE"}, {"Öl, über, Äpfel", "ÖL, ÜBER, ÄPFEL"}, {"straße café ñ", "STRAßE CAFé ñ"},
        {"x\xc3", "X\xc3"},       {"a\xc3\xc3\xa4", "A\xc3\xc3\x84"},     {"", ""},
    };
    sqlite3_stmt *statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT kv_upper(?), kv_upper(NULL) IS NULL", -1, &statement, nullptr),
              SQLITE_OK);
    for (const auto &c : cases) {
        sqlite3_bind_text(statement, 1, c.text.constData(), int(c.text.size()), SQLITE_STATIC);
        ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
        const QByteArray result(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)),
                                sqlite3_column_bytes(statement, 0));
        EXPECT_EQ(result, c.folded) << c.text.constData();
        EXPECT_EQ(sqlite3_column_int(statement, 1), 1);
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

} // namespace
} // namespace kv
