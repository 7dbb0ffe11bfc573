/*
 * Tests for Registry and RegistryHive, each run in a test::IsolatedTest whose env supplies the
 * configuration and work folders that the per-root hive files live in. The tests cover round trips
 * of every value type, the exact text written to disk, tolerant parsing of hand-written files,
 * case-insensitive names, opening, creating and deleting keys, removal of files when a hive is
 * emptied, type errors, read-only keys, damaged files that must be reported and never overwritten,
 * store failures, and all-or-nothing writes of default strings. Errors are caught as kv::Error
 * through errorOf and compared by message. New Registry objects are made to force a fresh read of
 * the file.
 */
#include "platform/Registry.h"
#include "platform/Error.h"
#include "platform/RegistryHive.h"
#include "platform/RegistryText.h"
#include "tests/support/TempEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <climits>
#include <functional>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// Absolute path because of the leading backslash. The slash inside the name is part of one key
// name and not a separator: currentPath and the written file keep it within a single component.
const QString productKey = QStringLiteral("\\Software\\Kelvarimondex/32 für Windows");
// Three levels deep. Opening it with create makes each missing level, and the hive text then lists
// Software and the product key as sections of their own.
const QString settingsKey = productKey + QStringLiteral("\\Settings");

// Asks the hive for its own file name, so the tests compare contents and existence without
// hard-coding paths; the emptying test shows names such as HKEY_CURRENT_USER.reg in the
// configuration folder.
QString hiveFile(RootKey root)
{
    return RegistryHive(root).fileName();
}

// Runs call and returns the message of the kv::Error it raises (empty when it raises none).
QString errorOf(const std::function<void()> &call)
{
    // Only kv::Error is caught, so any other exception escapes and fails the test. An expected
    // empty string in a comparison therefore means the call must not raise at all.
    try {
        call();
    } catch (const Error &e) {
        return e.message();
    }
    return QString();
}

// One character for each code unit from 1 to 0xFF, 255 in all, so control characters, quote,
// backslash and Latin-1 letters all appear in a single text and every escape in the file format is
// exercised.
QString allBytes()
{
    QString text;
    // Starts at 1, so the text holds no NUL character.
    for (char16_t c = 1; c < 0x100; ++c)
        text += QChar(c);
    return text;
}

// All 256 byte values from 0 to 255, NUL included, for the binary round trip.
QByteArray binaryOfEveryByte()
{
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes += char(b);
    return bytes;
}

// Awkward texts that must come back exactly, as names and as contents.
const QStringList awkwardTexts = {
    QString(),
    QStringLiteral("Einfach"),
    QStringLiteral("mit \"Anführungszeichen\" und 'Hochkommas'"),
    QStringLiteral("C:\\Temp\\ mit \\\\ doppeltem \\\" Backslash\\"),
    QStringLiteral("Zeile 1\nZeile 2\r\nZeile 3\tTab"),
    QStringLiteral("Grüße, Maß, Ärger, € und 😀"),
    QStringLiteral("=;[Abschnitt]@\"=\"hex:00"),
    QStringLiteral("  Leerzeichen vorn und hinten  "),
    QStringLiteral("Kelvarimondex/32 für Windows"),
    QStringLiteral("ein ") + QChar(0xD800) + QStringLiteral(" halbes Surrogat"),
    allBytes(),
};

} // namespace

// The fixture only adds the isolated environment. The tests assume that no hive file exists when
// they start, and the missing-key test checks this for the current-user hive.
class RegistryTest : public test::IsolatedTest {};

TEST_F(RegistryTest, EveryTypeAndEveryAwkwardTextRoundTrips)
{
    // Computed once so the same bytes are written and compared.
    const QByteArray everyByte = binaryOfEveryByte();
    {
        // Kept in its own block so the writing object is gone before a second object reads the
        // file.
        Registry registry;
        ASSERT_TRUE(registry.openKey(settingsKey, true));
        // Each awkward text is used as a value name and the next one, wrapping round, as its
        // content, so every text appears both as a name and as data. With the 11 texts, the empty
        // name, which is the default value, gets "Einfach", and allBytes at index 10 gets the
        // empty string at index 0.
        for (qsizetype i = 0; i < awkwardTexts.size(); ++i)
            registry.writeString(awkwardTexts[i], awkwardTexts[(i + 1) % awkwardTexts.size()]);
        // The placeholder must come back unexpanded; only the type marks the value as expandable.
        registry.writeExpandString(QStringLiteral("Erweiterbar"), QStringLiteral("%HOME%\\kv32 \"ä\""));
        registry.writeInteger(QStringLiteral("Null"), 0);
        registry.writeInteger(QStringLiteral("MinusEins"), -1);
        // INT_MIN and INT_MAX cover the full signed 32-bit range written as dword, whose eight hex
        // digits carry the sign bit.
        registry.writeInteger(QStringLiteral("Kleinste"), INT_MIN);
        registry.writeInteger(QStringLiteral("Größte"), INT_MAX);
        // readBool raises the data-type error on anything but an integer value, as the type-error
        // test shows, so the read-back below passing means the flag is kept as an integer.
        registry.writeBool(QStringLiteral("Flagge"), true);
        registry.writeBinaryData(QStringLiteral("Bytes"), everyByte);
        registry.writeBinaryData(QStringLiteral("Leer"), QByteArray());
        // An empty list and a list holding one empty string must stay distinct after the round
        // trip.
        registry.writeMultiString(QStringLiteral("Liste"), awkwardTexts);
        registry.writeMultiString(QStringLiteral("LeereListe"), QStringList());
        registry.writeMultiString(QStringLiteral("EinLeeres"), QStringList{QString()});
    }

    // A fresh object reads the file anew.
    Registry registry;
    // create is false, so this succeeds only if the write block really stored the key.
    ASSERT_TRUE(registry.openKey(settingsKey, false));
    for (qsizetype i = 0; i < awkwardTexts.size(); ++i) {
        // Labels any failure with the index of the awkward text.
        SCOPED_TRACE(i);
        EXPECT_EQ(registry.dataType(awkwardTexts[i]), RegistryType::String);
        EXPECT_EQ(registry.readString(awkwardTexts[i]), awkwardTexts[(i + 1) % awkwardTexts.size()]);
    }
    EXPECT_EQ(registry.dataType(QStringLiteral("Erweiterbar")), RegistryType::ExpandString);
    EXPECT_EQ(registry.readString(QStringLiteral("Erweiterbar")), QStringLiteral("%HOME%\\kv32 \"ä\""));
    EXPECT_EQ(registry.dataType(QStringLiteral("Null")), RegistryType::Integer);
    EXPECT_EQ(registry.readInteger(QStringLiteral("Null")), 0);
    EXPECT_EQ(registry.readInteger(QStringLiteral("MinusEins")), -1);
    EXPECT_EQ(registry.readInteger(QStringLiteral("Kleinste")), INT_MIN);
    EXPECT_EQ(registry.readInteger(QStringLiteral("Größte")), INT_MAX);
    EXPECT_TRUE(registry.readBool(QStringLiteral("Flagge")));
    EXPECT_EQ(registry.dataType(QStringLiteral("Bytes")), RegistryType::Binary);
    EXPECT_EQ(registry.readBinaryData(QStringLiteral("Bytes")), everyByte);
    EXPECT_EQ(registry.readBinaryData(QStringLiteral("Leer")), QByteArray());
    EXPECT_EQ(registry.dataType(QStringLiteral("Liste")), RegistryType::MultiString);
    // The list holds every awkward text, including the empty one, line breaks and the unpaired
    // surrogate, so list separators and escapes inside items must round-trip.
    EXPECT_EQ(registry.readMultiString(QStringLiteral("Liste")), awkwardTexts);
    EXPECT_EQ(registry.readMultiString(QStringLiteral("LeereListe")), QStringList());
    EXPECT_EQ(registry.readMultiString(QStringLiteral("EinLeeres")), QStringList{QString()});

    // valueNames gives names in the order they were written, unlike keyNames, which are sorted.
    QStringList expectedNames = awkwardTexts;
    expectedNames << "Erweiterbar"
                  << "Null"
                  << "MinusEins"
                  << "Kleinste"
                  << "Größte"
                  << "Flagge"
                  << "Bytes"
                  << "Leer"
                  << "Liste"
                  << "LeereListe"
                  << "EinLeeres";
    EXPECT_EQ(registry.valueNames(), expectedNames);
}

TEST_F(RegistryTest, HiveFileIsReadableTextInTheDocumentedForm)
{
    Registry registry;
    ASSERT_TRUE(registry.openKey(settingsKey, true));
    registry.writeString(QStringLiteral("DatenbankPfad"), QStringLiteral("C:\\Temp\\"));
    registry.writeString(QString(), QStringLiteral("Zeile\n\"zwei\""));
    registry.writeExpandString(QStringLiteral("Pfad"), QStringLiteral("%HOME%"));
    registry.writeInteger(QStringLiteral("Zahl"), 42);
    registry.writeBinaryData(QStringLiteral("Daten"), QByteArray("\x01\xff\x00", 3));
    registry.writeMultiString(QStringLiteral("Liste"), {QStringLiteral("eins"), QStringLiteral("zwei")});
    // closeKey returns to the root key itself, so the next write lands in the root section,
    // written as "[]".
    registry.closeKey();
    registry.writeString(QStringLiteral("Wurzel"), QStringLiteral("\x01"));

    // Header line first, then each key as a section preceded by a blank line, its path relative to
    // the root with no leading backslash. Parents are listed even when empty, and names are UTF-8.
    // The default value is "@". Strings are quoted with backslash escapes; other types carry a
    // prefix: expand:, dword: with eight lower-case hex digits (42 gives 0000002a), hex: with
    // comma-separated bytes, multi: with comma-separated quoted strings.
    EXPECT_EQ(test::readFile(hiveFile(RootKey::CurrentUser)),
              QByteArray("Kelvarimondex/32 Registry Version 1\n"
                         "\n[]\n"
                         "\"Wurzel\"=\"\\u0001\"\n"
                         "\n[Software]\n"
                         "\n[Software\\Kelvarimondex/32 f\xc3\xbcr Windows]\n"
                         "\n[Software\\Kelvarimondex/32 f\xc3\xbcr Windows\\Settings]\n"
                         "\"DatenbankPfad\"=\"C:\\\\Temp\\\\\"\n"
                         "@=\"Zeile\\n\\\"zwei\\\"\"\n"
                         "\"Pfad\"=expand:\"%HOME%\"\n"
                         "\"Zahl\"=dword:0000002a\n"
                         "\"Daten\"=hex:01,ff,00\n"
                         "\"Liste\"=multi:\"eins\",\"zwei\"\n"));
}

TEST_F(RegistryTest, HandWrittenHiveWithCommentsBlanksAndImplicitParentsIsRead)
{
    // QFile does not create folders, and the configuration folder may not exist yet.
    QDir().mkpath(env.configDir());
    QFile file(hiveFile(RootKey::LocalMachine));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // CRLF endings, a ';' comment line, a blank line, spaces around the section and around '=',
    // spaces after a type prefix and around commas, and upper-case hex digits are all accepted.
    // The parents of the section are never written and must exist implicitly.
    file.write("Kelvarimondex/32 Registry Version 1\r\n"
               "; von Hand geschrieben\r\n"
               "\r\n"
               "  [Software\\Borland\\Database Engine]  \r\n"
               "  \"DLLPATH\" = \"C:\\\\Programme\" \r\n"
               "\"Liste\"=multi: \"a\" , \"b\"\r\n"
               "\"Daten\"=hex: 0A, 0b\r\n"
               "\"Zahl\"=dword:FFFFFFFF\r\n");
    file.close();

    Registry registry(RootKey::LocalMachine);
    EXPECT_TRUE(registry.keyExists(QStringLiteral("\\Software\\Borland")));
    // The all-lower-case path still opens the key, because names compare without case.
    ASSERT_TRUE(registry.openKey(QStringLiteral("\\software\\borland\\database engine"), false));
    EXPECT_EQ(registry.readString(QStringLiteral("DLLPATH")), QStringLiteral("C:\\Programme"));
    EXPECT_EQ(registry.readMultiString(QStringLiteral("Liste")), (QStringList{"a", "b"}));
    // "0A, 0b" gives bytes 0x0a and 0x0b; the case of hex digits does not matter.
    EXPECT_EQ(registry.readBinaryData(QStringLiteral("Daten")), QByteArray("\x0a\x0b"));
    // The 32 bits of FFFFFFFF are read as a signed int, giving -1.
    EXPECT_EQ(registry.readInteger(QStringLiteral("Zahl")), -1);
}

TEST_F(RegistryTest, NamesCompareWithoutCaseAndKeepTheirCase)
{
    Registry registry;
    ASSERT_TRUE(registry.openKey(QStringLiteral("\\Software\\Kelvarimondex\\Settings"), true));
    registry.writeString(QStringLiteral("AutoSave"), QStringLiteral("1"));

    // currentPath reports the spelling stored when the key was made, not the one passed to
    // openKey, and has no leading backslash.
    ASSERT_TRUE(registry.openKey(QStringLiteral("\\SOFTWARE\\kelvarimondex\\SETTINGS"), false));
    EXPECT_EQ(registry.currentPath(), QStringLiteral("Software\\Kelvarimondex\\Settings"));
    EXPECT_TRUE(registry.valueExists(QStringLiteral("autosave")));
    EXPECT_EQ(registry.readString(QStringLiteral("AUTOSAVE")), QStringLiteral("1"));
    // Writing under another spelling replaces the existing value and keeps its first spelling.
    registry.writeString(QStringLiteral("autoSAVE"), QStringLiteral("0"));
    EXPECT_EQ(registry.valueNames(), QStringList{QStringLiteral("AutoSave")});
    EXPECT_EQ(registry.readString(QStringLiteral("AutoSave")), QStringLiteral("0"));
    // Non-ASCII letters fold too.
    registry.writeString(QStringLiteral("Größe"), QStringLiteral("1"));
    // Only Ö differs from the stored ö here, so this shows that case folding covers that letter
    // too.
    EXPECT_EQ(registry.readString(QStringLiteral("GRÖßE")), QStringLiteral("1"));

    ASSERT_TRUE(registry.openKey(QStringLiteral("\\software"), true));
    EXPECT_TRUE(registry.createKey(QStringLiteral("zeta")));
    EXPECT_TRUE(registry.createKey(QStringLiteral("Alpha")));
    // The upper-case first component matches the existing key under Software, so no sibling is
    // created; only Neu is added beneath it.
    EXPECT_TRUE(registry.createKey(QStringLiteral("KELVARIMONDEX\\Neu")));
    // Sorted, not in creation order, where the existing key came first, and shown with its stored
    // spelling.
    EXPECT_EQ(registry.keyNames(), (QStringList{"Alpha", "Kelvarimondex", "zeta"}));
    registry.closeKey();
    EXPECT_EQ(registry.keyNames(), QStringList{QStringLiteral("Software")});
    // After closeKey a path without a leading backslash is taken from the root.
    EXPECT_TRUE(registry.keyExists(QStringLiteral("software\\kelvarimondex\\neu")));
}

TEST_F(RegistryTest, OpeningAMissingKeyWithoutCreateFailsAndChangesNothing)
{
    Registry registry;
    // create is false, so not even the missing parent Software is made.
    EXPECT_FALSE(registry.openKey(QStringLiteral("\\Software\\Fehlt"), false));
    EXPECT_FALSE(registry.keyExists(QStringLiteral("\\Software")));
    EXPECT_FALSE(registry.valueExists(QStringLiteral("x")));
    // A missing value reads as an empty string without raising, even with no key open.
    EXPECT_TRUE(registry.readString(QStringLiteral("x")).isEmpty());
    EXPECT_TRUE(registry.keyNames().isEmpty());
    // Failed opens and reads create no hive file.
    EXPECT_FALSE(QFileInfo::exists(hiveFile(RootKey::CurrentUser))) << "reading never writes";

    ASSERT_TRUE(registry.openKey(QStringLiteral("\\Software\\Da"), true));
    EXPECT_FALSE(registry.openKey(QStringLiteral("\\Software\\Fehlt"), false));
    // The path is relative to Software\Da; the read-only open fails the same way on a missing key.
    EXPECT_FALSE(registry.openKeyReadOnly(QStringLiteral("Fehlt")));
    EXPECT_EQ(registry.currentPath(), QStringLiteral("Software\\Da"))
        << "a failed open keeps the current key";

    // Paths with an empty or invalid name are refused, also when creating.
    for (const QString &bad : {QStringLiteral("a\\\\b"), QStringLiteral("\\\\a"), QStringLiteral("a\x01")}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_FALSE(registry.openKey(bad, true));
        EXPECT_FALSE(registry.createKey(bad));
        EXPECT_FALSE(registry.keyExists(bad));
    }
    EXPECT_EQ(registry.currentPath(), QStringLiteral("Software\\Da"));
    // The refused creates left nothing behind under the current key.
    EXPECT_EQ(registry.keyNames(), QStringList());
}

TEST_F(RegistryTest, RelativeOpenFollowsTheCurrentKeyAndEachRootHasItsOwnHive)
{
    Registry registry;
    ASSERT_TRUE(registry.openKey(productKey, true));
    // No leading backslash, so this opens relative to the product key already open.
    ASSERT_TRUE(registry.openKey(QStringLiteral("Settings"), true));
    EXPECT_EQ(registry.currentPath(), QStringLiteral("Software\\Kelvarimondex/32 für Windows\\Settings"));
    registry.writeString(QStringLiteral("FileToLoad"), QStringLiteral("/home/u/KATALOG.db"));
    // A trailing backslash is accepted and ignored.
    ASSERT_TRUE(registry.openKey(QStringLiteral("\\Software\\"), false));
    EXPECT_EQ(registry.currentPath(), QStringLiteral("Software"));
    // keyExists is relative to the current key: Settings is a grandchild of Software, not a child.
    EXPECT_TRUE(registry.keyExists(QStringLiteral("Kelvarimondex/32 für Windows\\Settings")));
    EXPECT_FALSE(registry.keyExists(QStringLiteral("Settings")));
    // An empty path reopens the current key and succeeds.
    ASSERT_TRUE(registry.openKey(QString(), false)) << "the empty path is the current key";
    EXPECT_EQ(registry.currentPath(), QStringLiteral("Software"));

    // Each root has its own hive file, and switching the root drops the open key.
    registry.setRootKey(RootKey::ClassesRoot);
    EXPECT_EQ(registry.currentPath(), QString()) << "switching the root closes the key";
    for (const QString &key : {QStringLiteral("Drive\\shell\\Add to KV32\\command"), QStringLiteral(".kv")}) {
        // Closing first makes each relative path start at the root; names may hold spaces or begin
        // with a dot.
        registry.closeKey();
        ASSERT_TRUE(registry.openKey(key, true));
        registry.writeString(QString(), QStringLiteral("Wert für ") + key);
    }
    // Software exists only in the current-user hive, not in this root's hive.
    EXPECT_FALSE(registry.keyExists(QStringLiteral("\\Software")));
    // A root passed to the constructor reads the same hive file that setRootKey switched to.
    Registry classes(RootKey::ClassesRoot);
    ASSERT_TRUE(classes.openKey(QStringLiteral("\\Drive\\shell\\Add to KV32\\command"), false));
    EXPECT_EQ(classes.readString(QString()), QStringLiteral("Wert für Drive\\shell\\Add to KV32\\command"));
    // Only the touched root gets a file: the local-machine hive was never written, and the
    // current-user file holds none of the class keys.
    EXPECT_TRUE(QFileInfo::exists(hiveFile(RootKey::ClassesRoot)));
    EXPECT_FALSE(QFileInfo::exists(hiveFile(RootKey::LocalMachine)));
    EXPECT_FALSE(test::readFile(hiveFile(RootKey::CurrentUser)).contains("Drive"));
}

TEST_F(RegistryTest, DeleteKeyTakesAllSubkeysAndValues)
{
    Registry registry;
    ASSERT_TRUE(registry.openKey(settingsKey, true));
    registry.writeString(QStringLiteral("AutoSave"), QStringLiteral("1"));
    // createKey with an absolute path makes each level without changing the open key.
    ASSERT_TRUE(registry.createKey(productKey + QStringLiteral("\\Tief\\Tiefer\\Am tiefsten")));
    ASSERT_TRUE(registry.openKey(QStringLiteral("\\Software\\Andere"), true));
    registry.writeString(QStringLiteral("bleibt"), QStringLiteral("ja"));

    Registry uninstall;
    // A second object deletes using the upper-case spelling, Ü included, and the whole subtree
    // goes.
    EXPECT_TRUE(uninstall.deleteKey(QStringLiteral("\\software\\KELVARIMONDEX/32 FÜR WINDOWS")));
    EXPECT_FALSE(uninstall.keyExists(productKey));
    EXPECT_FALSE(uninstall.keyExists(settingsKey));
    // Deleting a key that is gone answers false without raising.
    EXPECT_FALSE(uninstall.deleteKey(productKey)) << "already gone";
    // The root itself cannot be deleted; the call answers false.
    EXPECT_FALSE(uninstall.deleteKey(QStringLiteral("\\"))) << "the root cannot be deleted";
    ASSERT_TRUE(uninstall.openKey(QStringLiteral("\\Software"), false));
    EXPECT_EQ(uninstall.keyNames(), QStringList{QStringLiteral("Andere")});
    // A relative path is taken from the current key.
    EXPECT_TRUE(uninstall.deleteKey(QStringLiteral("Andere"))) << "relative to the current key";
    EXPECT_FALSE(uninstall.hasSubKeys());

    // An object whose open key was deleted meanwhile does not bring it back by writing.
    Registry stale;
    // Recreates the path that was deleted above, then the next line deletes it again behind this
    // object's back.
    ASSERT_TRUE(stale.openKey(settingsKey, true));
    ASSERT_TRUE(uninstall.deleteKey(productKey));
    EXPECT_FALSE(stale.valueExists(QStringLiteral("AutoSave")));
    // The write raises instead of recreating the key for the stale object, and the check after it
    // confirms the key stays gone.
    EXPECT_EQ(
        errorOf([&] { stale.writeString(QStringLiteral("FileToLoad"), QStringLiteral("x")); }),
        QStringLiteral("Der Registry-Schlüssel „Software\\Kelvarimondex/32 für Windows\\Settings“ existiert "
                       "nicht mehr."));
    EXPECT_FALSE(uninstall.keyExists(productKey));
}

// An empty hive is no file: the change that empties it takes the hive file and its lock file away, and
// a later write makes them anew. The other hives keep theirs.
TEST_F(RegistryTest, AChangeThatEmptiesTheHiveTakesItsFileAndLockFileAway)
{
    // Hidden files are included so that lock files are seen whatever their attributes.
    const auto files = [&] { return QDir(env.configDir()).entryList(QDir::Files | QDir::Hidden); };
    // The class hive gets a key so that it has files which must survive the other hive being
    // emptied.
    Registry classes(RootKey::ClassesRoot);
    ASSERT_TRUE(classes.openKey(QStringLiteral("\\.txt"), true));
    Registry registry;
    ASSERT_TRUE(registry.openKey(settingsKey, true));
    registry.writeString(QStringLiteral("AutoSave"), QStringLiteral("1"));
    // Each hive that holds something has its .reg file and a .reg.lock beside it.
    const QStringList bothHives{"HKEY_CLASSES_ROOT.reg", "HKEY_CLASSES_ROOT.reg.lock",
                                "HKEY_CURRENT_USER.reg", "HKEY_CURRENT_USER.reg.lock"};
    EXPECT_EQ(files(), bothHives);

    // Removing the last value still leaves empty keys, so both files remain.
    EXPECT_TRUE(registry.deleteValue(QStringLiteral("AutoSave")));
    EXPECT_EQ(files(), bothHives) << "empty keys are still something";
    // Deleting Software empties the current-user hive, and both of its files go; the class hive is
    // untouched.
    EXPECT_TRUE(registry.deleteKey(QStringLiteral("\\Software")));
    EXPECT_EQ(files(), QStringList({"HKEY_CLASSES_ROOT.reg", "HKEY_CLASSES_ROOT.reg.lock"}));
    EXPECT_FALSE(registry.keyExists(productKey));
    // A delete that changes nothing must not recreate the lock file.
    EXPECT_FALSE(registry.deleteKey(productKey)) << "nothing to delete";
    EXPECT_EQ(files(), QStringList({"HKEY_CLASSES_ROOT.reg", "HKEY_CLASSES_ROOT.reg.lock"}))
        << "a change of nothing leaves no lock file behind";

    // Writing again recreates both the hive file and its lock file.
    ASSERT_TRUE(registry.openKey(settingsKey, true));
    registry.writeString(QStringLiteral("AutoSave"), QStringLiteral("0"));
    EXPECT_EQ(files(), bothHives);
    EXPECT_EQ(registry.readString(QStringLiteral("AutoSave")), QStringLiteral("0"));
}

TEST_F(RegistryTest, DeleteValueAndReplacingAValueWithAnotherType)
{
    Registry registry;
    ASSERT_TRUE(registry.openKey(settingsKey, true));
    // The later string write under "autosave" replaces this integer, giving it the String type
    // while keeping the spelling AutoSave.
    registry.writeInteger(QStringLiteral("AutoSave"), 1);
    registry.writeString(QStringLiteral("Backup"), QStringLiteral("1"));
    registry.writeString(QStringLiteral("autosave"), QStringLiteral("1"));
    EXPECT_EQ(registry.dataType(QStringLiteral("AutoSave")), RegistryType::String);
    // The replaced value stays first, ahead of Backup.
    EXPECT_EQ(registry.valueNames(), (QStringList{"AutoSave", "Backup"})) << "replacing keeps the place";
    // deleteValue compares without case, answers true once and false when nothing is left to
    // remove.
    EXPECT_TRUE(registry.deleteValue(QStringLiteral("AUTOSAVE")));
    EXPECT_FALSE(registry.deleteValue(QStringLiteral("AutoSave")));
    // A missing value has type None, without raising.
    EXPECT_EQ(registry.dataType(QStringLiteral("AutoSave")), RegistryType::None);
    EXPECT_EQ(registry.valueNames(), QStringList{QStringLiteral("Backup")});
}

struct TypeCase {
    RegistryType stored;
    const char *read;
    std::function<void(Registry &)> call;
};

TEST_F(RegistryTest, ReadingAValueOfAnotherTypeRaisesTheDataTypeError)
{
    Registry registry;
    ASSERT_TRUE(registry.openKey(settingsKey, true));
    registry.writeString(QStringLiteral("Text"), QStringLiteral("1"));
    registry.writeExpandString(QStringLiteral("Erweitert"), QStringLiteral("1"));
    registry.writeInteger(QStringLiteral("Zahl"), 1);
    registry.writeBinaryData(QStringLiteral("Binär"), QByteArray("\x01"));
    registry.writeMultiString(QStringLiteral("Liste"), {QStringLiteral("1")});

    const QStringList names = {"Text", "Erweitert", "Zahl", "Binär", "Liste"};
    // what labels the trace; accepts lists the stored values this reader must read without error;
    // read calls it on the shared registry.
    struct Reader {
        const char *what;
        QStringList accepts;
        std::function<void(const QString &)> read;
    };
    // readString accepts both String and ExpandString; readBool accepts only the integer, like
    // readInteger.
    const Reader readers[] = {
        {"readString", {"Text", "Erweitert"}, [&](const QString &n) { registry.readString(n); }},
        {"readInteger", {"Zahl"}, [&](const QString &n) { registry.readInteger(n); }},
        {"readBool", {"Zahl"}, [&](const QString &n) { registry.readBool(n); }},
        {"readBinaryData", {"Binär"}, [&](const QString &n) { registry.readBinaryData(n); }},
        {"readMultiString", {"Liste"}, [&](const QString &n) { registry.readMultiString(n); }},
    };
    for (const Reader &reader : readers) {
        for (const QString &name : names) {
            SCOPED_TRACE(std::string(reader.what) + " " + name.toStdString());
            // An empty expected message means no error. Five readers times five names give 25
            // checks, each either clean or the data-type error naming the value.
            const QString expected = reader.accepts.contains(name)
                                         ? QString()
                                         : QStringLiteral("Ungültiger Datentyp für '%1'").arg(name);
            EXPECT_EQ(errorOf([&] { reader.read(name); }), expected);
        }
    }
    // A missing value reads as an empty string; the other reads have nothing to return.
    EXPECT_EQ(errorOf([&] { EXPECT_TRUE(registry.readString(QStringLiteral("Fehlt")).isEmpty()); }),
              QString());
    // Unlike readString, readInteger has no empty result to give for a missing value, so it
    // raises.
    EXPECT_EQ(errorOf([&] { registry.readInteger(QStringLiteral("Fehlt")); }),
              QStringLiteral("Der Registry-Wert „Fehlt“ ist nicht vorhanden."));
}

TEST_F(RegistryTest, ReadOnlyKeyRefusesWrites)
{
    Registry writer;
    ASSERT_TRUE(writer.openKey(settingsKey, true));
    writer.writeString(QStringLiteral("AutoSave"), QStringLiteral("1"));
    // Byte snapshot used to prove that the refused calls leave the file untouched.
    const QByteArray before = test::readFile(hiveFile(RootKey::CurrentUser));

    Registry reader;
    ASSERT_TRUE(reader.openKeyReadOnly(settingsKey));
    EXPECT_EQ(reader.readString(QStringLiteral("AutoSave")), QStringLiteral("1"));
    const QString refused = QStringLiteral(
        "Der Registry-Schlüssel „Software\\Kelvarimondex/32 für Windows\\Settings“ ist nur zum "
        "Lesen geöffnet.");
    // Writing and deleting raise the same error naming the read-only key, and the file keeps its
    // bytes.
    EXPECT_EQ(errorOf([&] { reader.writeString(QStringLiteral("AutoSave"), QStringLiteral("0")); }), refused);
    EXPECT_EQ(errorOf([&] { reader.deleteValue(QStringLiteral("AutoSave")); }), refused);
    EXPECT_EQ(test::readFile(hiveFile(RootKey::CurrentUser)), before);
    // Reopening with openKey makes the same object writable again.
    ASSERT_TRUE(reader.openKey(settingsKey, false));
    reader.writeString(QStringLiteral("AutoSave"), QStringLiteral("0"));
    // The writer opened its key before this change, yet reads the new value, so reads take the
    // current file content.
    EXPECT_EQ(writer.readString(QStringLiteral("AutoSave")), QStringLiteral("0"))
        << "readers see the latest file";
}

// what names the case in test output, contents are the raw file bytes, and line is the 1-based
// line number the error must report.
struct DamageCase {
    const char *what;
    QByteArray contents;
    int line;
};

// Lets gtest print a parameter by its name rather than its bytes.
std::ostream &operator<<(std::ostream &out, const DamageCase &c)
{
    return out << c.what;
}

class DamagedHive : public test::IsolatedTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedHive, IsReportedWithFileAndLineAndNeverOverwritten)
{
    const DamageCase &c = GetParam();
    const QString file = hiveFile(RootKey::CurrentUser);
    // The file is written through QFile, and the block closes it before the registry reads.
    QDir().mkpath(env.configDir());
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.contents);
    }
    // Only the file and line prefix is checked; the reason after the colon is left free.
    const QString prefix =
        QStringLiteral("Die Registry-Datei „%1“ ist in Zeile %2 beschädigt: ").arg(file).arg(c.line);

    Registry registry;
    // Reading, creating, writing and deleting each fail with the same prefix. The write runs on
    // the root, since the open before it failed.
    const QString readError = errorOf([&] { registry.keyExists(QStringLiteral("\\A")); });
    EXPECT_TRUE(readError.startsWith(prefix)) << readError.toStdString();
    EXPECT_TRUE(errorOf([&] { registry.openKey(QStringLiteral("\\A"), true); }).startsWith(prefix));
    EXPECT_TRUE(
        errorOf([&] { registry.writeString(QStringLiteral("x"), QStringLiteral("y")); }).startsWith(prefix));
    EXPECT_TRUE(errorOf([&] { registry.deleteKey(QStringLiteral("\\A")); }).startsWith(prefix));
    // The damaged file is never replaced, byte for byte.
    EXPECT_EQ(test::readFile(file), c.contents);
    // Only the hive and its lock file remain, so no temporary file is left over by the failed
    // changes.
    EXPECT_EQ(QDir(env.configDir()).entryList(QDir::Files),
              (QStringList{"HKEY_CURRENT_USER.reg", "HKEY_CURRENT_USER.reg.lock"}));
}

const QByteArray header = "Kelvarimondex/32 Registry Version 1\n";

INSTANTIATE_TEST_SUITE_P(
    Registry, DamagedHive,
    ::testing::Values(DamageCase{"no header", "[A]\n\"x\"=\"1\"\n", 1},
                      DamageCase{"other version", "Kelvarimondex/32 Registry Version 2\n", 1},
                      DamageCase{"bad escape", header + "[A]\n\"x\"=\"a\\qb\"\n", 3},
                      DamageCase{"short unicode escape", header + "[A]\n\"x\"=\"\\u12\"\n", 3},
                      DamageCase{"unknown type", header + "[A]\n\n\"x\"=qword:1\n", 4},
                      DamageCase{"missing quote", header + "[A]\n\"x\"=\"abc\n", 3},
                      DamageCase{"missing equals", header + "[A]\n\"x\" \"abc\"\n", 3},
                      DamageCase{"value before any key", header + "\"x\"=\"1\"\n", 2},
                      DamageCase{"bad dword", header + "[A]\n\"x\"=dword:xyz\n", 3},
                      DamageCase{"long dword", header + "[A]\n\"x\"=dword:123456789\n", 3},
                      DamageCase{"bad byte", header + "[A]\n\"x\"=hex:01,2\n", 3},
                      DamageCase{"bad list", header + "[A]\n\"x\"=multi:\"a\",b\n", 3},
                      DamageCase{"text after the value", header + "[A]\n\"x\"=\"1\" ; Kommentar\n", 3},
                      DamageCase{"key twice", header + "[A]\n[B]\n[a]\n", 4},
                      DamageCase{"value twice", header + "[A]\n\"Wert\"=\"1\"\n\"WERT\"=dword:1\n", 4},
                      DamageCase{"empty key name", header + "[A\\\\B]\n", 2},
                      DamageCase{"unclosed key", header + "[A\n", 2},
                      DamageCase{"not UTF-8", header + "[A]\n\"x\"=\"\xff\"\n", 3},
                      DamageCase{"stray line", header + "[A]\nAutoSave=1\n", 3}));

// What a damaged hive still holds for a program that runs on it: every sound line is read, every
// damaged one named with its number and skipped, the values under a damaged key line with it. The file
// stays as it is.
TEST_F(RegistryTest, DamagedHiveStillGivesItsReadableValues)
{
    // values lists "name=text" of key A in file order; damagedLines lists the line numbers in the
    // order the problems are reported.
    const struct {
        const char *what;
        QByteArray contents;
        QStringList values; // "x=..." of key A
        QList<int> damagedLines;
    } cases[] = {
        {"no header", "[A]\n\"x\"=\"1\"\n\"y\"=\"2\"\n", {"x=1", "y=2"}, {1}},
        {"garbage line", header + "[A]\n\"x\"=\"1\"\nMüll\n\"y\"=\"2\"\n", {"x=1", "y=2"}, {4}},
        {"not UTF-8", header + "[A]\n\"x\"=\"\xff\"\n\"y\"=\"2\"\n", {"y=2"}, {3}},
        {"value twice", header + "[A]\n\"x\"=\"1\"\n\"X\"=\"2\"\n", {"x=1"}, {4}},
        {"damaged key line", header + "[B\n\"x\"=\"9\"\n[A]\n\"y\"=\"2\"\n", {"y=2"}, {2}},
        {"sound", header + "[A]\n\"x\"=\"1\"\n", {"x=1"}, {}},
    };
    const QString file = hiveFile(RootKey::CurrentUser);
    QDir().mkpath(env.configDir());
    // Each case rewrites the same file. Truncate keeps the tail of a longer earlier case out of a
    // shorter one.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        {
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(c.contents);
        }
        QStringList problems;
        // Unlike the strict reads, readReadable collects each problem in the list and still
        // returns the tree built from the sound lines.
        const std::unique_ptr<RegistryNode> root = RegistryHive(RootKey::CurrentUser).readReadable(problems);
        QStringList values;
        // find takes path components and gives null when A is missing, which leaves values empty.
        if (const RegistryNode *key = root->find({QStringLiteral("A")}))
            for (const RegistryValue &value : key->values())
                values.append(value.name + u'=' + value.text);
        EXPECT_EQ(values, c.values);
        // ASSERT stops the case before the loop below can index past damagedLines.
        ASSERT_EQ(problems.size(), c.damagedLines.size()) << problems.join(u'\n').toStdString();
        for (qsizetype i = 0; i < problems.size(); ++i)
            EXPECT_TRUE(
                problems[i].startsWith(QStringLiteral("Die Registry-Datei „%1“ ist in Zeile %2 beschädigt: ")
                                           .arg(file)
                                           .arg(c.damagedLines[i])))
                << problems[i].toStdString();
        // Lenient reading also leaves the file as it was.
        EXPECT_EQ(test::readFile(file), c.contents);
    }
}

TEST_F(RegistryTest, StoreFailuresRaiseClearErrors)
{
    Registry registry;
    // The hive's name taken by a folder: it can be neither read nor replaced.
    QDir().mkpath(hiveFile(RootKey::CurrentUser));
    // A folder with the hive's name makes the read fail with a cannot-be-read error naming the
    // file.
    EXPECT_TRUE(errorOf([&] { registry.keyExists(QStringLiteral("\\A")); })
                    .startsWith(QStringLiteral("Die Registry-Datei „%1“ kann nicht gelesen werden: ")
                                    .arg(hiveFile(RootKey::CurrentUser))));

    // The lock file's name taken by a folder: nothing is written.
    registry.setRootKey(RootKey::LocalMachine);
    // A folder with the lock file's name makes the lock fail.
    QDir().mkpath(hiveFile(RootKey::LocalMachine) + QStringLiteral(".lock"));
    // A create is refused with a cannot-lock error, and the hive file is never made.
    EXPECT_TRUE(errorOf([&] { registry.openKey(QStringLiteral("\\A"), true); })
                    .startsWith(QStringLiteral("Die Registry-Datei „%1“ kann nicht gesperrt werden: ")
                                    .arg(hiveFile(RootKey::LocalMachine))));
    EXPECT_FALSE(QFileInfo::exists(hiveFile(RootKey::LocalMachine)));

    // The temporary file's name taken by a non-empty folder: the write fails and the hive stays as it was.
    registry.setRootKey(RootKey::ClassesRoot);
    // Gives the class hive a file whose bytes can be compared after the failed write.
    ASSERT_TRUE(registry.openKey(QStringLiteral(".kv"), true));
    const QByteArray before = test::readFile(hiveFile(RootKey::ClassesRoot));
    // The inner folder makes the .tmp folder non-empty. The write then fails with a cannot-write
    // error, which shows that it goes through that temporary name before replacing the hive.
    QDir().mkpath(hiveFile(RootKey::ClassesRoot) + QStringLiteral(".tmp/voll"));
    EXPECT_TRUE(errorOf([&] { registry.writeString(QString(), QStringLiteral("Kelvarimondex/32")); })
                    .startsWith(QStringLiteral("Die Registry-Datei „%1“ kann nicht geschrieben werden: ")
                                    .arg(hiveFile(RootKey::ClassesRoot))));
    // The failed write left the existing hive unchanged.
    EXPECT_EQ(test::readFile(hiveFile(RootKey::ClassesRoot)), before);

    // The configuration folder cannot be made.
    ASSERT_TRUE(QDir(env.configDir()).removeRecursively());
    // A plain file named datei, so no folder can be made below it.
    env.writeFile(QStringLiteral("datei"), "kein Ordner");
    // The hive folder is taken from this variable when the call runs, not fixed when the registry
    // object was made.
    qputenv("KV32_CONFIG_DIR", QFile::encodeName(env.workDir() + QStringLiteral("datei/kv32")));
    // The error names the folder with a trailing slash added.
    EXPECT_EQ(errorOf([&] { registry.createKey(QStringLiteral("\\A")); }),
              QStringLiteral("Der Ordner „%1“ für die Registry kann nicht angelegt werden.")
                  .arg(env.workDir() + QStringLiteral("datei/kv32/")));
}

TEST_F(RegistryTest, DefaultStringsOfSeveralKeysAreWrittenTogetherOrNotAtAll)
{
    Registry registry(RootKey::ClassesRoot);
    ASSERT_TRUE(registry.openKey(QStringLiteral("\\.kv"), true));
    registry.writeString(QStringLiteral("Content Type"), QStringLiteral("text/plain"));
    registry.writeString(QString(), QStringLiteral("Alt"));

    // Paths are taken from the root, and ".KV" matches the existing ".kv" without case; missing
    // keys along a path are made.
    registry.writeDefaultStrings(
        {{QStringLiteral(".KV"), QStringLiteral("Neu")},
         {QStringLiteral("Klasse\\shell\\open\\command"), QStringLiteral("kv32 %1")}});
    // Afterwards no key is open, whatever was open before.
    EXPECT_TRUE(registry.currentPath().isEmpty());
    ASSERT_TRUE(registry.openKey(QStringLiteral("\\.kv"), false));
    EXPECT_EQ(registry.readString(QString()), QStringLiteral("Neu"));
    // Only the default value changes; the other values of the key stay.
    EXPECT_EQ(registry.readString(QStringLiteral("Content Type")), QStringLiteral("text/plain"));
    ASSERT_TRUE(registry.openKey(QStringLiteral("\\Klasse\\shell\\open\\command"), false));
    EXPECT_EQ(registry.readString(QString()), QStringLiteral("kv32 %1"));

    // The same values again leave the hive file as it is.
    const QFileInfo before(hiveFile(RootKey::ClassesRoot));
    const QByteArray contents = test::readFile(hiveFile(RootKey::ClassesRoot));
    // Writing values already present rewrites nothing: both the modification time and the bytes
    // stay the same.
    registry.writeDefaultStrings({{QStringLiteral(".kv"), QStringLiteral("Neu")}});
    EXPECT_EQ(QFileInfo(hiveFile(RootKey::ClassesRoot)).fileTime(QFileDevice::FileModificationTime),
              before.fileTime(QFileDevice::FileModificationTime));
    EXPECT_EQ(test::readFile(hiveFile(RootKey::ClassesRoot)), contents);

    // A key that cannot be made stops all of them, also those before it.
    EXPECT_EQ(errorOf([&] {
                  // The first pair is valid, while the second holds an empty name between
                  // separators.
                  registry.writeDefaultStrings({{QStringLiteral("Vorher"), QStringLiteral("x")},
                                                {QStringLiteral("Leer\\\\Name"), QStringLiteral("y")}});
              }),
              QStringLiteral("Der Registry-Schlüssel „Leer\\\\Name“ kann nicht angelegt werden."));
    // The failure comes before anything is stored, so even the earlier valid key is missing and
    // the file keeps its bytes.
    EXPECT_FALSE(registry.keyExists(QStringLiteral("\\Vorher")));
    EXPECT_EQ(test::readFile(hiveFile(RootKey::ClassesRoot)), contents);
}
