#include "platform/StoredFileName.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace kv;

// Every name's bytes survive the way through text and back, and a valid name reads as its text.
TEST(StoredFileName, TurnsEveryNameBackIntoItsBytes)
{
    struct Case {
        QByteArray bytes;
        QString text; // empty: only the round trip is checked
    } cases[] = {
        {"README.TXT", QStringLiteral("README.TXT")},
        {"Gr\xc3\xbc\xc3\x9f"
         "e.txt",
         QStringLiteral("Grüße.txt")},
        {"caf\xe9.txt", QStringLiteral("caf") + QChar(0xEFE9) + QStringLiteral(".txt")},
        {"\x80\xff", QString(QChar(0xEF80)) + QChar(0xEFFF)},
        {"\xc0\xaf", {}},                 // an overlong slash
        {"\xed\xa0\x80", {}},             // a surrogate spelled in UTF-8
        {"\xee\xbe\x80", {}},             // U+EF80 itself, spelled in UTF-8
        {"a\\b", QStringLiteral("a\\b")}, // a backslash is a character of a name
        {"\xee\xbd\x9c", QString(QChar(0xEFEE)) + QChar(0xEFBD) + QChar(0xEF9C)}, // U+EF5C, in UTF-8
        {"a\xf0\x9f\x98\x80z", QStringLiteral("a\U0001F600z")},
        {"\xf0\x9f\x98", {}}, // a cut sequence at the end
        {"zeile\numbruch", QStringLiteral("zeile\numbruch")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        const QString text = storedFileName::fromNative(c.bytes);
        if (!c.text.isEmpty()) {
            EXPECT_EQ(text, c.text);
        }
        EXPECT_EQ(storedFileName::toNative(text), c.bytes);
        // The text survives a store that keeps UTF-8.
        EXPECT_EQ(QString::fromUtf8(text.toUtf8()), text);
    }
    QRandomGenerator random(4711);
    for (int round = 0; round < 200; ++round) {
        QByteArray bytes(255, '\0');
        for (char &b : bytes)
            b = char(1 + random.bounded(255));
        EXPECT_EQ(storedFileName::toNative(storedFileName::fromNative(bytes)), bytes);
    }
}

// In a drive path a backslash inside a name is U+EF5C, apart from the separators; it names the same byte,
// and no other name spells that path part.
TEST(StoredFileName, ABackslashInADrivePathPartIsKeptApartFromTheSeparators)
{
    const QChar escaped(0xEF5C);
    struct Case {
        QByteArray bytes;
        QString part;
    } cases[] = {
        {"SPIELE", QStringLiteral("SPIELE")},
        {"a\\b", QStringLiteral("a") + escaped + QStringLiteral("b")},
        {"\\\\", QString(escaped) + escaped},
        {"\\caf\xe9", QString(escaped) + QStringLiteral("caf") + QChar(0xEFE9)},
        {"\xee\xbd\x9c", QString(QChar(0xEFEE)) + QChar(0xEFBD) + QChar(0xEF9C)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        const QString name = storedFileName::fromNative(c.bytes);
        const QString part = storedFileName::toDrivePathPart(name);
        EXPECT_EQ(part, c.part);
        EXPECT_FALSE(part.contains(u'\\'));
        EXPECT_EQ(storedFileName::fromDrivePathPart(part), name);
        EXPECT_EQ(storedFileName::toNative(part), c.bytes);
    }
}
