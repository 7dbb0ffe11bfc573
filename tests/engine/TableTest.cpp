/*
 * Drives Table against a catalogue file that SetUp creates in the work dir for each test, with
 * Name as its primary key. The tests cover the read-back schema, re-creation, key violations and
 * their messages, value rules of fields, sort and search order, secondary indexes, exclusive use,
 * bookmarks, copy and delete, refused misuse, batches, and memo and binary fields. Tests fill
 * tables through appendCatalogue and read the order back with namesInOrder. Many steps depend on
 * whether a Table is open, shared or exclusive when they run, so the order of open, close and
 * setExclusive calls is part of each test.
 */
#include "EngineFixtures.h"

#include "engine/EngineError.h"
#include "engine/SqliteConnection.h"
#include "engine/Table.h"
#include "tests/support/TempEnvironment.h"

#include <QFile>
#include <QFileInfo>
#include <functional>

namespace kv::test {
namespace {

// The third argument of createTable names the primary key fields. Here it is Name, and an empty
// string gives a table without a primary index, as CreatingReplacesTheTableAndNeedsItFree shows.
class TableTest : public IsolatedTest {
protected:
    QString catalogue = env.workDir() + QStringLiteral("KATALOG.db");
    void SetUp() override { createTable(catalogue, catalogueFields(), QStringLiteral("Name")); }
    // Gives the i-th name the number i + 1, passed as the third argument of appendCatalogue. For
    // {"C", "A", "B"} that makes C 1, A 2 and B 3, numbers which later tests search and order by.
    void fill(Table &table, const QStringList &names)
    {
        for (int i = 0; i < names.size(); ++i)
            appendCatalogue(table, names[i], i + 1);
    }
};

TEST_F(TableTest, FileKeepsFieldKindsWidthsAndIndexes)
{
    Table table;
    // A bare file name plus setDatabaseName(workDir) is expected to open the same file that SetUp
    // created under the full path.
    table.setTableName(QStringLiteral("KATALOG.db"));
    table.setDatabaseName(env.workDir());
    table.setDisplayLabel(QStringLiteral("Name"), QStringLiteral("Programmname"));
    table.open();
    const QList<FieldDef> defs = table.fieldDefList();
    const QList<FieldDef> expected = catalogueFields();
    ASSERT_EQ(defs.size(), expected.size());
    for (int i = 0; i < defs.size(); ++i) {
        EXPECT_EQ(defs[i].name, expected[i].name);
        EXPECT_EQ(defs[i].type, expected[i].type) << defs[i].name.toStdString();
        EXPECT_EQ(defs[i].size, expected[i].size) << defs[i].name.toStdString();
    }
    // The field was looked up as "name" but defined as "Name", so fieldByName must match without
    // regard to case. The label set before open must survive the open.
    EXPECT_EQ(table.fieldByName(QStringLiteral("name")).displayLabel(), QStringLiteral("Programmname"));
    EXPECT_TRUE(table.hasPrimaryIndex());
    // SetUp made only the primary index, so no secondary index exists yet.
    EXPECT_FALSE(table.hasIndex(QStringLiteral("KategorieIndex")));
    try {
        table.fieldByName(QStringLiteral("Nix"));
        FAIL();
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Feld 'Nix' nicht gefunden"));
    }
}

// A second Table may not create over a file that an open Table of this process holds. Once the
// scope has closed both tables, re-creation succeeds and leaves an empty file whose lack of
// primary fields means no primary index.
TEST_F(TableTest, CreatingReplacesTheTableAndNeedsItFree)
{
    {
        Table table;
        table.setTableName(catalogue);
        table.open();
        fill(table, {QStringLiteral("Alt")});
        Table again;
        again.setTableName(catalogue);
        again.setFieldDefs(catalogueFields());
        EXPECT_THROW(again.createTable(), Error); // held by the open table
    }
    createTable(catalogue, catalogueFields(), QString());
    Table table;
    table.setTableName(catalogue);
    table.open();
    EXPECT_EQ(table.recordCount(), 0);
    EXPECT_FALSE(table.hasPrimaryIndex());
}

TEST_F(TableTest, KeyViolationLeavesTheRecordPending)
{
    Table table;
    table.setTableName(catalogue);
    table.setDisplayLabel(QStringLiteral("Name"), QStringLiteral("Programmname"));
    table.open();
    fill(table, {QStringLiteral("Tool")});
    // Appends a second record with the same primary key "Tool" as the one fill stored.
    table.append();
    table.fieldByName(QStringLiteral("Name")).setAsString(QStringLiteral("Tool"));
    try {
        table.post();
        FAIL() << "no key violation";
    } catch (const KeyViolation &e) {
        // The key as the user sees it: the field's label and the value taken.
        EXPECT_EQ(e.message(),
                  QStringLiteral("Schlüsselverletzung: Einen Datensatz mit Programmname „Tool“ gibt "
                                 "es bereits."));
    }
    // The failed post leaves the record in insert state with its value, so the user can correct it
    // rather than retype it.
    EXPECT_EQ(table.state(), DataSetState::Insert);
    EXPECT_EQ(table.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("Tool"));
    // The primary key is exact: another case is another key.
    table.fieldByName(QStringLiteral("Name")).setAsString(QStringLiteral("TOOL"));
    // "TOOL" differs from "Tool" only in case and is accepted: two records now.
    table.post();
    EXPECT_EQ(table.state(), DataSetState::Browse);
    EXPECT_EQ(table.recordCount(), 2);
    // A move with a violating pending record raises and keeps it pending as well.
    table.append();
    table.fieldByName(QStringLiteral("Name")).setAsString(QStringLiteral("Tool"));
    // first() must post the pending record before moving. The violation is raised from there and
    // the insert stays open until cancel drops it, leaving the count at 2.
    EXPECT_THROW(table.first(), KeyViolation);
    EXPECT_EQ(table.state(), DataSetState::Insert);
    table.cancel();
    EXPECT_EQ(table.recordCount(), 2);
}

// A key of several fields names each of them with its value; a field without a label by its name.
TEST_F(TableTest, AKeyOfSeveralFieldsIsNamedFieldByField)
{
    // The file list's primary key spans six fields. The same six values are posted twice: the
    // first post (i == 0) must pass and the second (i == 1) must raise.
    const QString fileList = env.workDir() + QStringLiteral("KV32LIST.DB");
    createTable(fileList, fileListFields(), fileListPrimaryFields());
    Table table;
    table.setTableName(fileList);
    // Only Groesse gets a label, so the message below names it "Größe" and every other key field
    // by its field name, in key order, with "und" before the last.
    table.setDisplayLabel(QStringLiteral("Groesse"), QStringLiteral("Größe"));
    table.open();
    for (int i = 0; i < 2; ++i) {
        table.append();
        table.fieldByName(QStringLiteral("Verzeichnis")).setAsString(QStringLiteral("C:\\SPIELE\\"));
        table.fieldByName(QStringLiteral("Dateiname")).setAsString(QStringLiteral("doom"));
        table.fieldByName(QStringLiteral("Erweiterung")).setAsString(QStringLiteral("exe"));
        table.fieldByName(QStringLiteral("Groesse")).setAsInteger(715);
        table.fieldByName(QStringLiteral("Label")).setAsString(QStringLiteral("CD1"));
        table.fieldByName(QStringLiteral("VolID")).setAsString(QStringLiteral("1A2B3C4D"));
        try {
            table.post();
            EXPECT_EQ(i, 0);
        } catch (const KeyViolation &e) {
            EXPECT_EQ(i, 1);
            EXPECT_EQ(e.message(), QStringLiteral("Schlüsselverletzung: Einen Datensatz mit Verzeichnis "
                                                  "„C:\\SPIELE\\“, Dateiname „doom“, Erweiterung „exe“, "
                                                  "Größe „715“, Label „CD1“ und VolID „1A2B3C4D“ gibt es "
                                                  "bereits."));
        }
    }
    EXPECT_EQ(table.state(), DataSetState::Insert);
    table.cancel();
    EXPECT_EQ(table.recordCount(), 1);
}

// An empty key is a key like any other: a unique one-field index lets it through once. The index that
// keeps it so is never listed, and goes with its unique index.
TEST_F(TableTest, UniqueOneFieldIndexHoldsOneEmptyKey)
{
    Table table;
    table.setTableName(catalogue);
    table.open();
    auto appendNamed = [&](const QString &name, const QString &label) {
        table.append();
        table.fieldByName(QStringLiteral("Name")).setAsString(name);
        table.fieldByName(QStringLiteral("Label")).setAsString(label);
        table.post();
    };
    // A null Name posted once is a key value like any other: the second null Name violates the
    // primary key.
    appendNamed(QString(), QStringLiteral("EINS"));
    EXPECT_THROW(appendNamed(QString(), QStringLiteral("ZWEI")), KeyViolation);
    EXPECT_EQ(table.state(), DataSetState::Insert);
    table.cancel();
    table.close();

    // The secondary index is added while the table is closed and marked exclusive.
    table.setExclusive(true);
    // With these flags the index refuses a second empty Label, as the next two appends show, so
    // the empty value counts as a key there too.
    table.addIndex(QStringLiteral("LabelIndex"), QStringLiteral("Label"), false, true);
    table.open();
    appendNamed(QStringLiteral("Zwei"), QString());
    EXPECT_THROW(appendNamed(QStringLiteral("Drei"), QString()), KeyViolation);
    table.cancel();
    table.close();
    // Re-adding LabelIndex with the default flags makes a non-unique index. indexDefs then lists
    // only it and the primary index: the guard that kept empty labels unique is not listed and is
    // gone as well.
    table.deleteIndex(QStringLiteral("LabelIndex"));
    table.addIndex(QStringLiteral("LabelIndex"), QStringLiteral("Label"));
    const QList<IndexDef> indexes = table.indexDefs();
    ASSERT_EQ(indexes.size(), 2);
    EXPECT_TRUE(indexes[0].primary || indexes[1].primary);
    table.setExclusive(false);
    table.open();
    appendNamed(QStringLiteral("Drei"), QString()); // the unique label index and its guard are gone
    EXPECT_EQ(table.recordCount(), 3);
}

// Each case first clears its field, so that a failing set can be checked to leave it null. Text
// input is cut to the field width: "CD" becomes "C" in Laufwerk, and the 12-character umlaut
// string keeps 11 characters in Label, so width counts characters. DatentraegerNr keeps
// -32768..32767 and stores qint64. " 42 " is trimmed to 42, and an empty string becomes null.
TEST_F(TableTest, FieldRules)
{
    struct Case {
        const char *field;
        QVariant input;
        QVariant stored;
        bool fails;
        // Cases with nullptr check only that setting fails, not the wording.
        const char *message; // the exact message of a failure, when the case names one
    };
    const QString umlauts = QStringLiteral("ÄÖÜäöüßÄÖÜäx");
    const Case cases[] = {
        {"Laufwerk", QStringLiteral("CD"), QStringLiteral("C"), false, nullptr},
        {"Label", umlauts, umlauts.left(11), false, nullptr},
        {"Serien_Nr", QStringLiteral("0A1B2C3D4"), QStringLiteral("0A1B2C3D"), false, nullptr},
        {"Name", QString(), QVariant(), false, nullptr},
        {"DatentraegerNr", 32767, qint64(32767), false, nullptr},
        {"DatentraegerNr", -32768, qint64(-32768), false, nullptr},
        {"DatentraegerNr", QStringLiteral(" 42 "), qint64(42), false, nullptr},
        {"DatentraegerNr", QStringLiteral(""), QVariant(), false, nullptr},
        {"DatentraegerNr", 32768, QVariant(), true,
         "32768 ist kein gültiger Wert für das Feld 'DatentraegerNr'. Der erlaubte Bereich ist -32768 bis "
         "32767"},
        {"DatentraegerNr", -32769, QVariant(), true, nullptr},
        {"DatentraegerNr", QStringLiteral("abc"), QVariant(), true, "'abc' ist kein gültiger Integerwert"},
        {"von", QStringLiteral("12x"), QVariant(), true, "'12x' ist kein gültiger Integerwert"},
    };
    Table table;
    table.setTableName(catalogue);
    table.open();
    table.append();
    table.fieldByName(QStringLiteral("Name")).setAsString(QStringLiteral("Regeln"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        Field &field = table.fieldByName(QString::fromLatin1(c.field));
        field.clear();
        if (c.fails) {
            try {
                field.setValue(c.input);
                FAIL() << "accepted " << c.input.toString().toStdString();
            } catch (const Error &e) {
                if (c.message) {
                    EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
                }
                // Any message about an invalid integer must come as a ConversionError, not only as
                // the base Error.
                if (e.message().contains(QStringLiteral("Integerwert"))) {
                    EXPECT_NE(dynamic_cast<const ConversionError *>(&e), nullptr);
                }
            }
            // A refused value must not leave an earlier or partial value behind.
            EXPECT_TRUE(field.isNull());
            continue;
        }
        field.setValue(c.input);
        EXPECT_EQ(field.value(), c.stored);
    }
    // The Name case in the loop set Name to null, so the key is written again before posting.
    table.fieldByName(QStringLiteral("Name")).setAsString(QStringLiteral("Regeln"));
    table.fieldByName(QStringLiteral("Label")).setAsString(umlauts);
    table.post();
    table.first();
    // The 12-character Label is stored as 11 characters and reads back that way after the post.
    EXPECT_EQ(table.fieldByName(QStringLiteral("Label")).asString(), umlauts.left(11));
    // Writing needs edit or insert state; a text that is not a number fails when read as one.
    EXPECT_THROW(table.fieldByName(QStringLiteral("Name")).setAsString(QStringLiteral("x")), Error);
    EXPECT_THROW(table.fieldByName(QStringLiteral("Name")).asInteger(), ConversionError);
}

// A number out of range is reported under the label the user sees, where the field has one.
TEST_F(TableTest, RangeErrorNamesTheFieldByItsLabel)
{
    // No display label is set in this test. DatentraegerNr is still expected under a label, while
    // von, for which the cases give its field name, keeps that name. 40000 lies outside
    // -32768..32767 for both fields.
    Table table;
    table.setTableName(catalogue);
    table.setFieldDefs(catalogueFields());
    table.open();
    table.append();
    const struct {
        const char *field;
        const char *named;
    } cases[] = {{"DatentraegerNr", "Datenträger-Nr."}, {"von", "von"}};
    for (const auto &c : cases) {
        try {
            table.fieldByName(QString::fromUtf8(c.field)).setAsInteger(40000);
            ADD_FAILURE() << c.field << " took 40000";
        } catch (const Error &e) {
            EXPECT_EQ(e.message(),
                      engineMessages::outOfRange(40000, QString::fromUtf8(c.named), -32768, 32767));
        }
    }
    table.cancel();
}
TEST_F(TableTest, FileListSizeRange)
{
    const QString path = env.workDir() + QStringLiteral("KV32LIST.DB");
    createTable(path, fileListFields(), fileListPrimaryFields());
    Table files;
    files.setTableName(path);
    files.setFieldDefs(fileListFields());
    files.open();
    files.append();
    // Groesse accepts 0..999999999: 999999999 is kept, while 1000000000 and -1 are refused.
    // Erweiterung keeps 5 characters, so "backup" reads back as "backu".
    Field &size = files.fieldByName(QStringLiteral("Groesse"));
    size.setAsInteger(999999999);
    EXPECT_EQ(size.asInteger(), 999999999);
    EXPECT_THROW(size.setAsInteger(1000000000), Error);
    EXPECT_THROW(size.setAsInteger(-1), Error);
    files.fieldByName(QStringLiteral("Erweiterung")).setAsString(QStringLiteral("backup"));
    EXPECT_EQ(files.fieldByName(QStringLiteral("Erweiterung")).asString(), QStringLiteral("backu"));
}

// Case and umlauts are folded for order, so Apfel and äpfel sort together before the b names, and
// STRASSE sits with Straße. Names that fold equal are then ordered exactly: Bar before bar before
// bär, Apfel before äpfel, STRASSE before Straße.
TEST_F(TableTest, SortOrderFoldsCaseAndUmlautsWithExactTieBreak)
{
    Table table;
    table.setTableName(catalogue);
    table.open();
    fill(table, {QStringLiteral("bär"), QStringLiteral("Zebra"), QStringLiteral("baz"), QStringLiteral("bar"),
                 QStringLiteral("äpfel"), QStringLiteral("Bar"), QStringLiteral("Apfel"),
                 QStringLiteral("Straße"), QStringLiteral("STRASSE")});
    EXPECT_EQ(namesInOrder(table),
              QStringList({QStringLiteral("Apfel"), QStringLiteral("äpfel"), QStringLiteral("Bar"),
                           QStringLiteral("bar"), QStringLiteral("bär"), QStringLiteral("baz"),
                           QStringLiteral("STRASSE"), QStringLiteral("Straße"), QStringLiteral("Zebra")}));
}

TEST_F(TableTest, FindNearestAndLocate)
{
    Table table;
    table.setTableName(catalogue);
    table.open();
    // In primary order the records are Apfel, Bar, bar, bär, baz and Zebra, at positions 1 to 6.
    // By fill they carry the numbers 6, 5, 4, 1, 3 and 2.
    fill(table, {QStringLiteral("bär"), QStringLiteral("Zebra"), QStringLiteral("baz"), QStringLiteral("bar"),
                 QStringLiteral("Bar"), QStringLiteral("Apfel")});
    struct Nearest {
        QString typed;
        QString lands;
    };
    // findNearest on the primary index lands on the first record whose folded name is not before
    // the typed text. "bä" folds like "ba" and lands on Bar, the first of the equal spellings. "c"
    // passes every b name and lands on Zebra.
    for (const Nearest &n : {Nearest{QStringLiteral("b"), QStringLiteral("Bar")},
                             Nearest{QStringLiteral("BAR"), QStringLiteral("Bar")},
                             Nearest{QStringLiteral("bä"), QStringLiteral("Bar")},
                             Nearest{QStringLiteral("baz"), QStringLiteral("baz")},
                             Nearest{QStringLiteral("a"), QStringLiteral("Apfel")},
                             Nearest{QStringLiteral("c"), QStringLiteral("Zebra")}}) {
        table.findNearest({n.typed});
        EXPECT_EQ(table.fieldByName(QStringLiteral("Name")).asString(), n.lands) << n.typed.toStdString();
        EXPECT_FALSE(table.eof());
    }
    // A text past every key leaves eof set while the cursor stays on the last record.
    table.findNearest({QStringLiteral("zz")});
    EXPECT_TRUE(table.eof());
    EXPECT_EQ(table.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("Zebra"));

    const QString name = QStringLiteral("Name");
    // By default locate compares exactly, so "bar" finds position 3 and "BAR" finds nothing. A
    // failed locate keeps the cursor where it was.
    EXPECT_TRUE(table.locate(name, {QStringLiteral("bar")}));
    EXPECT_EQ(table.recNo(), 3);
    EXPECT_FALSE(table.locate(name, {QStringLiteral("BAR")}));
    EXPECT_EQ(table.recNo(), 3); // stays
    // Judging by these cases, the first option ignores case and the second allows a prefix. "BAR"
    // ignoring case lands on Bar, the first equal record. "BÄ" as a prefix ignoring case lands on
    // bär. Compared with case, "BÄ" is a prefix of no name.
    EXPECT_TRUE(table.locate(name, {QStringLiteral("BAR")}, {true, false}));
    EXPECT_EQ(table.fieldByName(name).asString(), QStringLiteral("Bar"));
    EXPECT_TRUE(table.locate(name, {QStringLiteral("BÄ")}, {true, true}));
    EXPECT_EQ(table.fieldByName(name).asString(), QStringLiteral("bär"));
    EXPECT_FALSE(table.locate(name, {QStringLiteral("BÄ")}, {false, true}));
    // Both fields must match: names starting with "ba" are Bar, bar, bär and baz, and only baz has
    // number 3.
    EXPECT_TRUE(table.locate(QStringLiteral("Name;DatentraegerNr"), {QStringLiteral("ba"), 3}, {true, true}));
    EXPECT_EQ(table.fieldByName(name).asString(), QStringLiteral("baz"));
    EXPECT_FALSE(
        table.locate(QStringLiteral("Name;DatentraegerNr"), {QStringLiteral("ba"), 99}, {true, true}));
    // An empty value matches an empty field only.
    EXPECT_TRUE(table.locate(QStringLiteral("Kategorie;Name"), {QString(), QStringLiteral("Zebra")}));
    // findKey compares exactly on the primary index: "bär" is found and "BÄR" is not.
    EXPECT_TRUE(table.findKey({QStringLiteral("bär")}));
    EXPECT_EQ(table.fieldByName(name).asString(), QStringLiteral("bär"));
    EXPECT_FALSE(table.findKey({QStringLiteral("BÄR")}));
}

// The jump box's search lands exactly on a stored key typed as stored, with one key field and with
// several; texts typed in another case land on the first spelling that equals them.
TEST_F(TableTest, FindNearestLandsExactlyOnAStoredKey)
{
    {
        Table table;
        table.setTableName(catalogue);
        table.open();
        const struct {
            const char *label, *name;
            int number;
        } records[] = {{"CD1", "Anno1", 1}, {"CD1", "Doom", 3},  {"cd1", "Alpha", 3},
                       {"cd1", "doom", 2},  {"CD2", "Anno2", 3}, {"Cd2", "Zork", 1}};
        for (const auto &r : records) {
            table.append();
            table.fieldByName(QStringLiteral("Label")).setAsString(QString::fromLatin1(r.label));
            table.fieldByName(QStringLiteral("Name")).setAsString(QString::fromLatin1(r.name));
            table.fieldByName(QStringLiteral("DatentraegerNr")).setAsInteger(r.number);
            table.post();
        }
    }
    // Secondary indexes are added by an exclusive Table that is never opened.
    Table exclusive;
    exclusive.setTableName(catalogue);
    exclusive.setExclusive(true);
    exclusive.addIndex(QStringLiteral("LabelIndex"), QStringLiteral("Label;Name"));
    exclusive.addIndex(QStringLiteral("DatentraegerNrIndex"), QStringLiteral("DatentraegerNr;Name"));
    exclusive.close();

    // The cases expect that a typed field spelled as stored keeps the search among records with
    // that spelling. "CD1" with an empty name lands on Anno1, not on Alpha under cd1, and "cd1"
    // with "B" lands on doom. A spelling stored nowhere, such as "Cd1" or "doom" under number 3,
    // lands on the first equal spelling, Doom. Under number 2 only doom exists, so "x" passes it
    // and lands on Alpha, the first record with 3.
    const struct {
        const char *index;
        QVariantList typed;
        const char *lands; // the name of the record
    } cases[] = {
        {"", {QStringLiteral("Doom")}, "Doom"},
        {"", {QStringLiteral("doom")}, "Doom"},
        {"", {QStringLiteral("Anno2")}, "Anno2"},
        {"", {QStringLiteral("anno2")}, "Anno2"},
        {"", {QStringLiteral("Ann")}, "Anno1"},
        {"", {QStringLiteral("z")}, "Zork"},
        {"LabelIndex", {QStringLiteral("CD1"), QStringLiteral("Doom")}, "Doom"},
        {"LabelIndex", {QStringLiteral("cd1"), QStringLiteral("doom")}, "doom"},
        {"LabelIndex", {QStringLiteral("cd1"), QStringLiteral("Alpha")}, "Alpha"},
        {"LabelIndex", {QStringLiteral("cd1"), QStringLiteral("B")}, "doom"},
        {"LabelIndex", {QStringLiteral("Cd1"), QStringLiteral("Doom")}, "Doom"},
        {"LabelIndex", {QStringLiteral("cd2"), QStringLiteral("Z")}, "Zork"},
        {"LabelIndex", {QStringLiteral("CD1"), QString()}, "Anno1"},
        {"DatentraegerNrIndex", {3, QStringLiteral("doom")}, "Doom"},
        {"DatentraegerNrIndex", {3, QStringLiteral("anno2")}, "Anno2"},
        {"DatentraegerNrIndex", {2, QStringLiteral("x")}, "Alpha"},
    };
    Table table;
    table.setTableName(catalogue);
    table.open();
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.index) + " " + c.typed.value(0).toString().toStdString() + " " +
                     c.typed.value(1).toString().toStdString());
        // The index is switched on the open table before each search. An empty name returns to the
        // primary index.
        table.setIndexName(QString::fromLatin1(c.index));
        table.findNearest(c.typed);
        EXPECT_EQ(table.fieldByName(QStringLiteral("Name")).asString(), QString::fromLatin1(c.lands));
    }
}

// An edit that writes every field stores the whole record as written: each column read back from the
// file as it is stored.
TEST_F(TableTest, AnEditWritingEveryFieldStoresTheWholeRecord)
{
    // The values of written follow the order of catalogueFields(), since they are set through
    // fields() by position.
    Table table;
    table.setTableName(catalogue);
    table.open();
    fill(table, {QStringLiteral("Vorher")});
    // A short byte string, taken as given, for the binary column.
    const QByteArray picture = QByteArray::fromHex("89504e470d0a1a0a0000");
    const QVariantList written = {QStringLiteral("Nachher"),
                                  qint64(-32768),
                                  qint64(32767),
                                  qint64(7),
                                  QStringLiteral("CD-ROM"),
                                  QStringLiteral("E"),
                                  QStringLiteral("LABEL_12345"),
                                  QStringLiteral("1A2B3C4D"),
                                  QStringLiteral("650.000.000 Bytes"),
                                  QStringLiteral("0"),
                                  QStringLiteral("Vollversion"),
                                  QStringLiteral("01.02.1999 12:00:00"),
                                  QStringLiteral("Spiele"),
                                  QStringLiteral("Zeile 1\r\nZeile 2 mit Ümläut"),
                                  picture};
    table.edit();
    for (int i = 0; i < written.size(); ++i)
        table.fields()[size_t(i)]->setValue(written[i]);
    table.post();
    table.close();

    // Reads the file directly, bypassing Table, to see the stored form: texts as text, numbers as
    // 64-bit integers, bytes as blob.
    SqliteConnection db(catalogue, SqliteConnection::Mode::ReadOnly);
    QStringList fields; // the record's fields, without the sort columns beside them
    for (const FieldDef &def : catalogueFields())
        fields.append(def.name);
    // Only the catalogue's own columns are selected. The file holds further sort columns beside
    // them that are not part of the record.
    SqliteStatement stored(db, QStringLiteral("SELECT %1 FROM records").arg(fields.join(u',')));
    ASSERT_TRUE(stored.step());
    ASSERT_EQ(stored.columnCount(), written.size());
    for (int i = 0; i < written.size(); ++i)
        EXPECT_EQ(stored.column(i), written[i]) << stored.columnName(i).toStdString();
    // The edit must have changed the one record rather than adding another.
    EXPECT_FALSE(stored.step());
}

TEST_F(TableTest, SecondaryIndexesNeedExclusiveUseAndSwitchOrder)
{
    Table table;
    table.setTableName(catalogue);
    table.open();
    fill(table, {QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B")}); // numbers 1, 2, 3
    // A shared open table may not add a secondary index. After reopening exclusively it may.
    EXPECT_THROW(table.addIndex(QStringLiteral("DatentraegerNrIndex"), QStringLiteral("DatentraegerNr;Name")),
                 Error);
    table.close();
    table.setExclusive(true);
    table.open();
    table.addIndex(QStringLiteral("DatentraegerNrIndex"), QStringLiteral("DatentraegerNr;Name"));
    // Index names compare without regard to case, so this name clashes with the one just added.
    EXPECT_THROW(table.addIndex(QStringLiteral("datentraegernrindex"), QStringLiteral("Name")), Error);
    try {
        table.deleteIndex(QStringLiteral("KategorieIndex"));
        FAIL();
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Index nicht gefunden. Index: KategorieIndex"));
    }
    table.close();
    table.setExclusive(false);
    table.open();
    EXPECT_TRUE(table.hasIndex(QStringLiteral("DatentraegerNrIndex")));
    EXPECT_EQ(namesInOrder(table),
              QStringList({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    table.locate(QStringLiteral("Name"), {QStringLiteral("B")});
    // Switching order keeps the current record. Under the number index the order is C, A, B, so B
    // is at position 3.
    table.setIndexName(QStringLiteral("DatentraegerNrIndex"));
    EXPECT_EQ(table.fieldByName(QStringLiteral("Name")).asString(),
              QStringLiteral("B")); // stays on its record
    EXPECT_EQ(table.recNo(), 3);
    EXPECT_EQ(namesInOrder(table),
              QStringList({QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B")}));
    // The text "2" is converted to the number field of the index and lands on A. "abc" cannot be
    // converted and raises ConversionError.
    table.findNearest({QStringLiteral("2")});
    EXPECT_EQ(table.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("A"));
    EXPECT_THROW(table.findNearest({QStringLiteral("abc")}), ConversionError);
    EXPECT_THROW(table.setIndexName(QStringLiteral("KategorieIndex")), Error);
    EXPECT_EQ(table.indexName(), QStringLiteral("DatentraegerNrIndex")); // the order stays
    table.setIndexName(QString());
    EXPECT_EQ(namesInOrder(table),
              QStringList({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    table.close();
    // Closed tables change their indexes under a lock of their own.
    table.deleteIndex(QStringLiteral("DatentraegerNrIndex"));
    EXPECT_FALSE(table.hasIndex(QStringLiteral("DatentraegerNrIndex")));
    table.rebuildIndexes();
    table.packTable();
    table.open();
    EXPECT_EQ(table.recordCount(), 3);
    table.close();
    table.emptyTable();
    table.open();
    EXPECT_TRUE(table.isEmpty());
}

TEST_F(TableTest, FileListDuplicateRuleUsesExactKeys)
{
    const QString path = env.workDir() + QStringLiteral("KV32LIST.DB");
    createTable(path, fileListFields(), fileListPrimaryFields());
    Table files;
    files.setTableName(path);
    files.open();
    // Returns false when an exact match exists. Otherwise it leaves a new record pending in insert
    // state, which the next locate is expected to post before it searches.
    auto add = [&](const QString &dir, const QString &name, qint64 size, const QString &label) {
        const QVariantList key{dir, name, QStringLiteral("TXT"), size, label, QStringLiteral("0A1B2C3D")};
        if (files.locate(fileListPrimaryFields(), key))
            return false;
        files.append();
        const QStringList fields = fileListPrimaryFields().split(u';');
        for (int i = 0; i < fields.size(); ++i)
            files.fieldByName(fields[i]).setValue(key[i]);
        return true; // stays pending until the next look-up
    };
    EXPECT_TRUE(add(QStringLiteral("C:\\"), QStringLiteral("README.TXT"), 10, QStringLiteral("TOOLS")));
    EXPECT_FALSE(add(QStringLiteral("C:\\"), QStringLiteral("README.TXT"), 10, QStringLiteral("TOOLS")));
    // Differing only in case, only in size, or only by an empty label each counts as a new key.
    // The final post stores the fourth.
    EXPECT_TRUE(add(QStringLiteral("C:\\"), QStringLiteral("readme.txt"), 10, QStringLiteral("TOOLS")));
    EXPECT_TRUE(add(QStringLiteral("C:\\"), QStringLiteral("README.TXT"), 11, QStringLiteral("TOOLS")));
    EXPECT_TRUE(add(QStringLiteral("C:\\"), QStringLiteral("README.TXT"), 10, QString()));
    files.post();
    EXPECT_EQ(files.recordCount(), 4);
}

TEST_F(TableTest, BookmarksReturnAndFailWhenTheRecordIsGone)
{
    Table table;
    table.setTableName(catalogue);
    table.open();
    fill(table, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    table.first();
    table.next();
    // The mark is taken on B, the second record.
    Bookmark mark = table.bookmark();
    ASSERT_TRUE(mark.isValid());
    table.last();
    table.gotoBookmark(mark);
    EXPECT_EQ(table.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("B"));
    EXPECT_EQ(table.recNo(), 2);
    // Deleting B moves the cursor to its successor C and makes the mark invalid.
    table.deleteRecord();
    EXPECT_EQ(table.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("C")); // the successor
    EXPECT_FALSE(table.bookmarkValid(mark));
    try {
        // Going to a deleted record fails and leaves the cursor on C.
        table.gotoBookmark(mark);
        FAIL();
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Datensatz nicht gefunden."));
    }
    EXPECT_EQ(table.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("C"));
    // freeBookmark invalidates the mark object itself.
    table.freeBookmark(mark);
    EXPECT_FALSE(mark.isValid());
    table.deleteRecord(); // the last record: the cursor goes to the one before
    EXPECT_EQ(table.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("A"));
    table.deleteRecord();
    EXPECT_TRUE(table.isEmpty());
    EXPECT_FALSE(table.bookmark().isValid());
    // Deleting from an empty table raises.
    EXPECT_THROW(table.deleteRecord(), Error);
}

// The record before the last one has an empty key, which the index puts first: deleting the last record
// before the order was read puts the cursor there all the same.
TEST_F(TableTest, DeletingTheLastRecordGoesToOneWithAnEmptyKeyBeforeIt)
{
    {
        Table exclusive;
        exclusive.setTableName(catalogue);
        exclusive.setExclusive(true);
        // Index on Kategorie then Name. Anno and Bolo get no Kategorie and sort before Doom with
        // "Spiele": Anno, Bolo, Doom.
        exclusive.addIndex(QStringLiteral("KategorieIndex"), QStringLiteral("Kategorie;Name"));
    }
    {
        Table table;
        table.setTableName(catalogue);
        table.open();
        appendCatalogue(table, QStringLiteral("Anno"));
        appendCatalogue(table, QStringLiteral("Bolo"));
        appendCatalogue(table, QStringLiteral("Doom"), 1, QStringLiteral("Spiele"));
    }
    Table table;
    table.setTableName(catalogue);
    // The index is chosen before open, so last() reaches Doom without the order having been read
    // first.
    table.setIndexName(QStringLiteral("KategorieIndex"));
    table.open();
    table.last();
    ASSERT_EQ(table.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("Doom"));
    table.deleteRecord();
    EXPECT_FALSE(table.eof());
    // The cursor goes to Bolo, the record before Doom in index order, and is not left at eof.
    EXPECT_EQ(table.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("Bolo"));
}

TEST_F(TableTest, ExclusiveUseWithinTheProcess)
{
    // An exclusive open keeps every other Table of this process from opening the file, shared or
    // not, and from deleting it by file.
    Table first;
    first.setTableName(catalogue);
    first.setExclusive(true);
    first.open();
    Table second;
    second.setTableName(catalogue);
    try {
        second.open();
        FAIL();
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Die Tabelle wird bereits verwendet.")));
    }
    // A refused open leaves the Table inactive.
    EXPECT_FALSE(second.active());
    EXPECT_THROW(Table::deleteTableFile(catalogue), Error);
    first.close();
    // Once the exclusive table is closed, shared opens succeed side by side. An exclusive open is
    // then refused because shared ones are open.
    second.open();
    Table third;
    third.setTableName(catalogue);
    third.open(); // shared beside shared
    Table fourth;
    fourth.setTableName(catalogue);
    fourth.setExclusive(true);
    EXPECT_THROW(fourth.open(), Error);
}

TEST_F(TableTest, CopyIsAConsistentSnapshotAndDeleteRemovesTheFile)
{
    const QString copy = env.workDir() + QStringLiteral("backup/KATALOG.db");
    // The copy goes into a subdirectory that must exist first.
    QDir().mkpath(env.workDir() + QStringLiteral("backup"));
    Table table;
    table.setTableName(catalogue);
    table.open();
    fill(table, {QStringLiteral("A"), QStringLiteral("B")});
    table.edit();
    table.fieldByName(QStringLiteral("Memo")).setAsString(QStringLiteral("noch nicht gebucht"));
    // The edit on Memo is still pending, so the copy holds only the posted records and Memo stays
    // null there.
    Table::copyTable(catalogue, copy); // the pending edit is not part of it
    table.cancel();
    {
        Table copied;
        copied.setTableName(copy);
        copied.open();
        EXPECT_EQ(namesInOrder(copied), QStringList({QStringLiteral("A"), QStringLiteral("B")}));
        EXPECT_TRUE(copied.hasPrimaryIndex());
        EXPECT_TRUE(copied.fieldByName(QStringLiteral("Memo")).isNull());
        // The target is held open by copied, so copying over it is refused.
        EXPECT_THROW(Table::copyTable(catalogue, copy), Error); // the target is in use
    }
    // deleteTable needs the table closed. After deletion the file is gone, and both open and a
    // copy from it fail.
    EXPECT_THROW(table.deleteTable(), Error); // open
    table.close();
    table.deleteTable();
    EXPECT_FALSE(QFile::exists(catalogue));
    EXPECT_THROW(table.open(), Error);
    EXPECT_THROW(Table::copyTable(catalogue, copy), Error);
}

TEST_F(TableTest, MisuseIsRefusedWithTheEnginesMessage)
{
    // ohne.db has no primary fields and so no primary index, for the cases that need one.
    createTable(env.workDir() + QStringLiteral("ohne.db"), catalogueFields(), QString());
    Table open;
    open.setTableName(catalogue);
    open.open();
    Table noIndex;
    noIndex.setTableName(env.workDir() + QStringLiteral("ohne.db"));
    noIndex.open();
    // Each action runs once, and its error must carry exactly the given message. An empty message
    // means the action must not raise at all.
    const struct {
        std::function<void()> action;
        QString message;
    } cases[] = {
        {[&] { open.setTableName(QStringLiteral("anders.db")); },
         QStringLiteral("Operation bei geöffneter Datenmenge nicht möglich")},
        {[&] { open.setExclusive(true); },
         QStringLiteral("Operation bei geöffneter Datenmenge nicht möglich")},
        {[&] { open.post(); }, QString()}, // nothing pending: nothing to do
        {[&] { open.updateRecord(); },
         QStringLiteral("Datenmenge befindet sich nicht im Editier- oder Einfügemodus")},
        {[&] { open.deleteRecord(); }, QStringLiteral("Operation bei leerer Datenmenge nicht möglich")},
        {[&] { noIndex.findNearest({QStringLiteral("a")}); },
         QStringLiteral("Die Tabelle hat keinen Primärindex.")},
        {[&] { noIndex.findKey({QStringLiteral("a")}); },
         QStringLiteral("Die Tabelle hat keinen Primärindex.")},
        {[&] { noIndex.setIndexName(QStringLiteral("NameIndex")); },
         QStringLiteral("Index nicht gefunden. Index: NameIndex")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        if (c.message.isEmpty()) {
            EXPECT_NO_THROW(c.action());
            continue;
        }
        try {
            c.action();
            ADD_FAILURE() << "no error";
        } catch (const Error &e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
    open.close();
    // After close, moving the cursor raises.
    EXPECT_THROW(open.first(), Error);
}

TEST_F(TableTest, BatchesGroupAppends)
{
    Table table;
    table.setTableName(catalogue);
    table.open();
    // Ten appends run with 3 passed to beginBatch. After endBatch and a reopen, all ten must be
    // stored.
    table.beginBatch(3);
    for (int i = 0; i < 10; ++i)
        appendCatalogue(table, QStringLiteral("N%1").arg(i, 2, 10, QChar(u'0')), i);
    table.endBatch();
    table.close();
    table.open();
    EXPECT_EQ(table.recordCount(), 10);
    table.last();
    EXPECT_EQ(table.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("N09"));
}

TEST_F(TableTest, MemoAndBinaryFields)
{
    Table table;
    table.setTableName(catalogue);
    table.open();
    table.append();
    table.fieldByName(QStringLiteral("Name")).setAsString(QStringLiteral("Bild"));
    // An empty memo displays as "(Memo)", and one holding text after reopening displays as
    // "(MEMO)".
    EXPECT_EQ(table.fieldByName(QStringLiteral("Memo")).displayText(), QStringLiteral("(Memo)"));
    table.fieldByName(QStringLiteral("Memo")).setAsString(QStringLiteral("Zeile 1\r\nZeile 2"));
    // The length is given explicitly because the bytes start with a zero. A zero and 0xff check
    // that the bytes come back unchanged.
    const QByteArray picture("\x00\x01\xff\x7f", 4);
    table.fieldByName(QStringLiteral("Grafik")).setAsBytes(picture);
    table.post();
    table.close();
    table.open();
    EXPECT_EQ(table.fieldByName(QStringLiteral("Memo")).asString(), QStringLiteral("Zeile 1\r\nZeile 2"));
    EXPECT_EQ(table.fieldByName(QStringLiteral("Memo")).displayText(), QStringLiteral("(MEMO)"));
    EXPECT_EQ(table.fieldByName(QStringLiteral("Grafik")).asBytes(), picture);
    // A binary field holding bytes displays "(BLOB)", not its content.
    EXPECT_EQ(table.fieldByName(QStringLiteral("Grafik")).displayText(), QStringLiteral("(BLOB)"));
}

} // namespace
} // namespace kv::test
