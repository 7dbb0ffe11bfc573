#include "engine/SortCollation.h"

#include <QList>
#include <algorithm>
#include <gtest/gtest.h>
#include <random>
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

// The sort text of the texts that need one, and none for the texts NOCASE sorts rightly by themselves.
TEST(SortCollationTest, SortTextOnlyWhereNocaseDiffers)
{
    const struct {
        QByteArray text;
        QByteArray sortText; // null: none
    } cases[] = {
        {"C:\\Programme\\Paket12\\", {}},
        {"Datei_A.TXT", {}},
        {"", {}},
        {"Äpfel", "apfel"},
        {"Straße", "strasse"},
        {"café", {}}, // NOCASE compares é as it is, which is its fold
        {"CAFÉ", "café"},
        {"Öl\xc3", "ol\xed\xb3\x83"}, // a stray byte as an unpaired surrogate
        {QByteArray("a\0"
                    "b",
                    3),
         "a\xf4\x90\x80\x80"
         "b"},                 // a NUL above every letter
        {"\xef\xbe\x80x", {}}, // a private-use character of a stored name
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QByteArray sortText = SortCollation::sortText(c.text);
        EXPECT_EQ(sortText.isNull(), c.sortText.isNull());
        EXPECT_EQ(sortText, c.sortText);
    }
}

// What the indexes do, in SQLite itself with nothing of the engine registered: a text's sort text (or the
// text) by NOCASE, then the text itself, is the engine's order for texts of every kind of character.
TEST(SortCollationTest, SortTextsInSqliteOrderAsTheCollation)
{
    static const char *const pieces[] = {"A", "a", "Ä", "ä",  "ß", "ẞ",      "s",    "S",    "ss",
                                         "É", "é", "e", "K",  "k", "\u212a", "İ",    "i",    "0",
                                         "9", "_", "[", "\\", " ", "~",      "\xff", "\xc3", "\xef\xbe\x80"};
    std::mt19937 random(20240613);
    QList<QByteArray> texts;
    for (int i = 0; i < 3000; ++i) {
        QByteArray text;
        const int length = int(random() % 5);
        for (int k = 0; k < length; ++k)
            text += pieces[random() % std::size(pieces)];
        if (random() % 50 == 0)
            text += QByteArray(1, '\0');
        texts.append(text);
    }
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE t (v TEXT, s TEXT)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_stmt *insert = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?, ?)", -1, &insert, nullptr), SQLITE_OK);
    for (const QByteArray &text : std::as_const(texts)) {
        const QByteArray sortText = SortCollation::sortText(text);
        sqlite3_bind_text(insert, 1, text.constData(), int(text.size()), SQLITE_STATIC);
        if (sortText.isNull())
            sqlite3_bind_null(insert, 2);
        else
            sqlite3_bind_text(insert, 2, sortText.constData(), int(sortText.size()), SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_stmt *select = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT v FROM t ORDER BY ifnull(s, v) COLLATE NOCASE, v", -1, &select,
                                 nullptr),
              SQLITE_OK);
    QList<QByteArray> inSqlite;
    while (sqlite3_step(select) == SQLITE_ROW)
        inSqlite.append(QByteArray(static_cast<const char *>(sqlite3_column_blob(select, 0)),
                                   sqlite3_column_bytes(select, 0)));
    sqlite3_finalize(select);
    sqlite3_close(db);
    std::sort(texts.begin(), texts.end(),
              [](const QByteArray &a, const QByteArray &b) { return SortCollation::compare(a, b) < 0; });
    ASSERT_EQ(inSqlite.size(), texts.size());
    for (int i = 0; i < texts.size(); ++i)
        ASSERT_EQ(inSqlite[i], texts[i]) << "place " << i;
}

// The engine compares NOCASE faster on its own connections; the order must be SQLite's to the byte, or
// its indexes would be out of order for every other program. Texts that share long prefixes, with
// capitals, NULs and bytes beyond ASCII.
TEST(SortCollationTest, OwnNocaseIsSqlitesNocase)
{
    static const char pieces[] = {'a', 'A', 'z', 'Z', '[', '`', '@', '\0', '\x7f', '\x80', '\xc3', '\xff', ' '};
    std::mt19937 random(20240614);
    const QByteArray stem = "C:\\Programme\\Paket12\\";
    for (int i = 0; i < 20000; ++i) {
        QByteArray a = random() % 2 ? stem : QByteArray();
        QByteArray b = a;
        for (int k = int(random() % 20); k > 0; --k)
            a += pieces[random() % sizeof pieces];
        for (int k = int(random() % 20); k > 0; --k)
            b += random() % 3 ? a.mid(b.size(), 1) : QByteArray(1, pieces[random() % sizeof pieces]);
        const int common = int(std::min(a.size(), b.size()));
        int expected = sqlite3_strnicmp(a.constData(), b.constData(), common);
        if (expected == 0)
            expected = int(a.size() - b.size());
        ASSERT_EQ(sign(SortCollation::compareNocase(a, b)), sign(expected)) << a.toHex().constData() << " "
                                                                            << b.toHex().constData();
    }
}

} // namespace
} // namespace kv
