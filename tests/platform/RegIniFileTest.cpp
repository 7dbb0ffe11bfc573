/*
 * Tests RegIniFile, an ini-style view on keys of the Registry it is checked against at the end. A
 * leading "\" makes a key path absolute from the root, while a section without one names a subkey
 * of the file's key. Key and value names match regardless of case, and a read that finds nothing
 * returns its default without creating anything. Numbers and flags written through sections are
 * stored and parsed as text. A value stored with another type makes the typed reads shown throw an
 * Error naming it.
 */
#include "platform/RegIniFile.h"
#include "platform/Error.h"
#include "tests/support/TempEnvironment.h"

#include <climits>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// Absolute path of the settings key; currentPath reports it without the leading "\".
const QString settingsKey = QStringLiteral("\\Software\\Kelvarimondex/32 für Windows\\Settings");

// Returns the message of an Error thrown by call, or an empty string when none is thrown, so tests
// can compare error texts.
QString errorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const Error &e) {
        return e.message();
    }
    return QString();
}

} // namespace

class RegIniFileTest : public test::IsolatedTest {};

TEST_F(RegIniFileTest, OpensItsKeyAndReadsStringsWithDefaults)
{
    RegIniFile ini(settingsKey);
    EXPECT_EQ(ini.currentPath(), QStringLiteral("Software\\Kelvarimondex/32 für Windows\\Settings"));
    EXPECT_TRUE(ini.keyExists(settingsKey)) << "created when missing";
    EXPECT_EQ(ini.readString(QString(), QStringLiteral("UserSQL"), QStringLiteral("Vorgabe")),
              QStringLiteral("Vorgabe"));
    ini.writeString(QString(), QStringLiteral("FileToLoad"), QString());
    EXPECT_EQ(ini.readString(QString(), QStringLiteral("FileToLoad"), QStringLiteral("Vorgabe")), QString())
        << "an existing empty value reads as empty";
    ini.writeString(QString(), QStringLiteral("DatenbankPfad"), QStringLiteral("C:\\Temp\\"));
    // Value names match regardless of case: "datenbankpfad" finds "DatenbankPfad".
    EXPECT_EQ(ini.readString(QString(), QStringLiteral("datenbankpfad"), QString()),
              QStringLiteral("C:\\Temp\\"));
    ini.writeExpandString(QStringLiteral("Erweitert"), QStringLiteral("%HOME%"));
    // The expandable string reads back as stored, with "%HOME%" not expanded.
    EXPECT_EQ(ini.readString(QString(), QStringLiteral("Erweitert"), QString()), QStringLiteral("%HOME%"));
    EXPECT_EQ(ini.readString(QStringLiteral("Fehlt"), QStringLiteral("x"), QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_FALSE(ini.sectionExists(QStringLiteral("Fehlt"))) << "reading creates no section";

    // A second object opened with an all-lower-case path sees the same key, and valueNames lists
    // the names in the order they were written.
    RegIniFile again(QStringLiteral("\\software\\kelvarimondex/32 für windows\\settings"));
    EXPECT_EQ(again.valueNames(), (QStringList{"FileToLoad", "DatenbankPfad", "Erweitert"}));
}

struct NumberCase {
    const char *text;
    // 50 is the default passed to readInteger, so an expected 50 marks text that is rejected as a
    // number.
    int expected; // with the default 50
};

TEST_F(RegIniFileTest, NumbersAndFlagsAreTextsWithHexadecimalAndDefaults)
{
    // Accepted: decimal with an optional sign within int range, leading zeros, and "0x" or "0X"
    // hex up to 32 bits, where "0xFFFFFFFF" wraps to -1. Rejected: spaces, trailing characters,
    // decimal fractions, a bare sign or "0x", and values out of range such as "2147483648" or
    // "0x100000000".
    const NumberCase cases[] = {
        {"0x10", 16},
        {"0x0", 0},
        {"0X1f", 31},
        {"0xFFFFFFFF", -1},
        {"abc", 50},
        {"", 50},
        {"0x", 50},
        {"0xg", 50},
        {"0x100000000", 50},
        {"12abc", 50},
        {" 5", 50},
        {"-5", -5},
        {"+7", 7},
        {"0", 0},
        {"007", 7},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"2147483648", 50},
        {"-", 50},
        {"1.5", 50},
    };
    RegIniFile ini(settingsKey);
    for (const NumberCase &c : cases) {
        SCOPED_TRACE(c.text);
        ini.writeString(QString(), QStringLiteral("AutoSaveValue"), QString::fromUtf8(c.text));
        EXPECT_EQ(ini.readInteger(QString(), QStringLiteral("AutoSaveValue"), 50), c.expected);
        // readBool follows readInteger: nonzero is true and zero is false. Rejected text gives the
        // default true, which agrees with 50 != 0.
        EXPECT_EQ(ini.readBool(QString(), QStringLiteral("AutoSaveValue"), true), c.expected != 0);
    }
    EXPECT_EQ(ini.readInteger(QString(), QStringLiteral("Fehlt"), 10), 10);
    EXPECT_TRUE(ini.readBool(QString(), QStringLiteral("Fehlt"), true));
    EXPECT_FALSE(ini.readBool(QString(), QStringLiteral("Fehlt"), false));

    // Numbers and flags are stored as decimal text, flags as "1" and "0".
    ini.writeInteger(QString(), QStringLiteral("AutoSaveValueZeit"), -10);
    ini.writeBool(QString(), QStringLiteral("AutoSave"), true);
    ini.writeBool(QString(), QStringLiteral("Backup"), false);
    // The form with a section argument stores text, unlike the two-argument writeInteger in the
    // next test.
    EXPECT_EQ(ini.dataType(QStringLiteral("AutoSaveValueZeit")), RegistryType::String);
    EXPECT_EQ(ini.readString(QStringLiteral("AutoSaveValueZeit")), QStringLiteral("-10"));
    EXPECT_EQ(ini.readString(QStringLiteral("AutoSave")), QStringLiteral("1"));
    EXPECT_EQ(ini.readString(QStringLiteral("Backup")), QStringLiteral("0"));
}

TEST_F(RegIniFileTest, AnEntryOfANonStringTypeRaisesTheDataTypeError)
{
    RegIniFile ini(settingsKey);
    ini.writeInteger(QStringLiteral("AutoSave"), 1); // a registry number, not a text
    ini.writeBinaryData(QStringLiteral("Daten"), QByteArray("1"));
    // The expected message, with the value's name filled in by arg().
    const QString error = QStringLiteral("Ungültiger Datentyp für '%1'");
    EXPECT_EQ(errorOf([&] { ini.readBool(QString(), QStringLiteral("AutoSave"), true); }),
              error.arg("AutoSave"));
    EXPECT_EQ(errorOf([&] { ini.readInteger(QString(), QStringLiteral("AutoSave"), 1); }),
              error.arg("AutoSave"));
    EXPECT_EQ(errorOf([&] { ini.readString(QString(), QStringLiteral("Daten"), QString()); }),
              error.arg("Daten"));
}

TEST_F(RegIniFileTest, SectionsAreSubkeysOfTheFileKey)
{
    // The file key is the parent here, with sections such as MRU and Settings as its subkeys.
    RegIniFile ini(QStringLiteral("\\Software\\Kelvarimondex/32 für Windows"));
    ini.writeString(QStringLiteral("MRU"), QStringLiteral("Datei1"), QStringLiteral("/home/u/a b.db"));
    ini.writeString(QStringLiteral("MRU"), QStringLiteral("Datei2"), QStringLiteral("/home/u/ä=ö.db"));
    ini.writeInteger(QStringLiteral("MRU"), QStringLiteral("Anzahl"), 2);
    ini.writeBool(QStringLiteral("Settings"), QStringLiteral("AutoSave"), true);
    ASSERT_TRUE(ini.openKey(QStringLiteral("MRU"), false));
    // After openKey moves into MRU, this value is written directly as a registry number.
    // readSection therefore lists "Zahl", while readSectionValues, which yields name=text pairs,
    // leaves it out.
    ini.writeInteger(QStringLiteral("Zahl"), 3);
    ini.closeKey();
    // Reopens the file key by absolute path so the section calls below resolve against it again.
    ASSERT_TRUE(ini.openKey(QStringLiteral("\\Software\\Kelvarimondex/32 für Windows"), false));

    EXPECT_EQ(ini.readSections(), (QStringList{"MRU", "Settings"}));
    EXPECT_TRUE(ini.sectionExists(QStringLiteral("mru")));
    EXPECT_EQ(ini.readSection(QStringLiteral("MRU")), (QStringList{"Datei1", "Datei2", "Anzahl", "Zahl"}));
    EXPECT_EQ(ini.readSectionValues(QStringLiteral("MRU")),
              (QStringList{"Datei1=/home/u/a b.db", "Datei2=/home/u/ä=ö.db", "Anzahl=2"}));
    EXPECT_TRUE(ini.valueExists(QStringLiteral("MRU"), QStringLiteral("DATEI1")));
    EXPECT_EQ(ini.readInteger(QStringLiteral("MRU"), QStringLiteral("Anzahl"), 0), 2);

    // With a section and a name, deleteKey removes a single value, while eraseSection removes the
    // whole subkey.
    ini.deleteKey(QStringLiteral("MRU"), QStringLiteral("Datei1"));
    EXPECT_FALSE(ini.valueExists(QStringLiteral("MRU"), QStringLiteral("Datei1")));
    ini.eraseSection(QStringLiteral("MRU"));
    EXPECT_FALSE(ini.sectionExists(QStringLiteral("MRU")));
    EXPECT_EQ(ini.readSections(), QStringList{QStringLiteral("Settings")});
    EXPECT_TRUE(ini.readBool(QStringLiteral("Settings"), QStringLiteral("AutoSave"), false));

    // A section with a leading "\" still lies below the file's key.
    ini.writeString(QStringLiteral("\\Neu"), QStringLiteral("x"), QStringLiteral("y"));
    // "\Neu" was created under the file key, so the absolute path "\Neu" from the root does not
    // exist.
    EXPECT_FALSE(ini.keyExists(QStringLiteral("\\Neu")));
    EXPECT_EQ(ini.readString(QStringLiteral("Neu"), QStringLiteral("x"), QString()), QStringLiteral("y"));
}

TEST_F(RegIniFileTest, TheSameObjectGoesOnToAnotherRoot)
{
    RegIniFile reg(settingsKey);
    reg.writeBool(QString(), QStringLiteral("AutoSave"), true);
    reg.closeKey();
    // After closeKey the same object switches roots, and openKey's second argument true creates
    // ".kv".
    reg.setRootKey(RootKey::ClassesRoot);
    ASSERT_TRUE(reg.openKey(QStringLiteral(".kv"), true));
    // An empty value name addresses the key's default value.
    reg.writeString(QString(), QStringLiteral("Kelvarimondex/32"));

    Registry classes(RootKey::ClassesRoot);
    // ".KV" finds ".kv" regardless of case, and the Software key of the other root is not visible
    // under ClassesRoot.
    ASSERT_TRUE(classes.openKey(QStringLiteral("\\.KV"), false));
    EXPECT_EQ(classes.readString(QString()), QStringLiteral("Kelvarimondex/32"));
    EXPECT_FALSE(classes.keyExists(QStringLiteral("\\Software")));
}
