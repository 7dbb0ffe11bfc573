/*
 * Checks the SQL that the search commands build by running it against a real catalogue file made
 * from Records. Each case builds a statement with a kv::search builder, and found() applies it to
 * a Query confined to that file and returns the Name values sorted. The case tables then compare
 * those names with the expected ones. Records keeps sizes as text with blanks, a hexadecimal
 * value, a negative value, an overflowing value and empty fields, so the cases show which texts
 * count as numbers. The last test checks userStatement's %1 substitution on its own, with no
 * database.
 */
#include "SearchFixture.h"

#include "cataloguer/search/SearchStatements.h"
#include "engine/Query.h"
#include "tests/support/TempEnvironment.h"

#include <gtest/gtest.h>

namespace {

using kv::search::MediaCriteria;
using kv::search::SizeComparison;
using kv::test::CatalogueRow;

// Numbers are stored as text; some texts are no whole numbers, some fields are empty.
const QList<CatalogueRow> Records = {
    {.name = "MS-DOS 6.22",
     .mediumNumber = 1,
     .medium = "Diskette",
     .drive = "A",
     .label = "DOS622",
     .serial = "1A2B3C4D",
     .totalSize = "1457664",
     .freeSpace = "0",
     .status = "Standard",
     .category = "Betriebssystem"},
    {.name = "Dosbox",
     .mediumNumber = 2,
     .medium = "CDROM",
     .drive = "D",
     .label = "DOSBOX",
     .serial = "0000ABCD",
     .totalSize = "650000000",
     .freeSpace = "100001",
     .status = "Neueste Version",
     .category = "Spiel, Emulator"},
    {.name = "Müller Büro",
     .mediumNumber = 3,
     .medium = "CD-R",
     .drive = "E",
     .label = "BUERO",
     .serial = "FFFF0001",
     .totalSize = "700000000",
     .freeSpace = "99999999",
     .status = "Ältere Version",
     .category = "Büro-Software"},
    {.name = "MÜLLER Spiele",
     .mediumNumber = 3,
     .medium = "CD-R",
     .drive = "E",
     .label = "SPIELE",
     .serial = "FFFF0002",
     .totalSize = "700000000",
     .freeSpace = "999",
     .status = "Überaltert",
     .category = "Spiel"},
    {.name = "100% Pure",
     .mediumNumber = 4,
     .medium = "ZIP",
     .drive = "F",
     .label = "PURE",
     .serial = "12345678",
     .totalSize = "100000000",
     .freeSpace = "$186A0",
     .status = "Verkauft",
     .category = "Sound"},
    {.name = "A_B Tool",
     .mediumNumber = 5,
     .medium = "Festplatte",
     .drive = "C",
     .totalSize = "abc",
     .freeSpace = "12 345"},
    {.name = "AxB Tool",
     .mediumNumber = 5,
     .medium = "Festplatte",
     .drive = "C",
     .label = "WIN",
     .totalSize = " 5000 ",
     .freeSpace = "5000",
     .status = "Standard",
     .category = "Tools"},
    {.name = "Netz",
     .mediumNumber = 10,
     .medium = "Netzwerk",
     .totalSize = "-5",
     .freeSpace = "99999999999999999999999"},
    {.name = "Große Platte",
     .mediumNumber = 11,
     .medium = "Festplatte",
     .drive = "G",
     .label = "DATEN",
     .serial = "5555AAAA",
     .totalSize = "270553174016",
     .freeSpace = "4294967296"},
};

// The fixture catalogue, with a blank in its file name, searched as the commands search it.
class SearchStatementsTest : public kv::test::IsolatedTest {
protected:
    // Runs before each TEST_F, so every test starts from the same nine records no matter what an
    // earlier test did.
    void SetUp() override { kv::test::writeCatalogue(path(), Records); }
    // The blank in the file name makes every case depend on the builders quoting the table file.
    // path() is where the file is written and what the query is confined to; file() is the bare
    // name the builders receive.
    QString path() const { return env.workDir() + QStringLiteral("Mein Katalog.db"); }
    QString file() const { return QStringLiteral("Mein Katalog.db"); }

    // The query is confined to the fixture file before the statement fills it, and the statement
    // is applied before open() so that the open runs it. Every statement must return all 15 fields
    // with Name first. The names come back sorted, so row order never affects a comparison.
    QStringList found(const kv::search::SearchStatement &statement)
    {
        kv::Query query;
        query.setDatabaseName(env.workDir());
        query.confineTo(path());
        statement.applyTo(query);
        query.open();
        // Every field of the record, in the table's order.
        EXPECT_EQ(query.fieldCount(), 15);
        EXPECT_EQ(query.fields().front()->fieldName(), "Name");
        return kv::test::sortedNames(query);
    }
};

// Expected names are converted from UTF-8 so that the umlauts match the stored text. They are
// sorted the same way as found(), so a case can list its names in any order.
QStringList names(std::initializer_list<const char *> list)
{
    QStringList result;
    for (const char *name : list)
        result.append(QString::fromUtf8(name));
    result.sort();
    return result;
}

// Every filled criterion must hold at once, and empty ones are ignored. The cases show several
// rules. ASCII letters match regardless of case ("dos" finds MS-DOS and Dosbox), but umlauts do
// not ("müller" misses "MÜLLER Spiele"). % and _ act as wildcards, so "A_B" also finds "AxB Tool".
// A medium number is compared as a number, so "03" finds 3. An empty field never matches, so label
// "%" drops A_B Tool and Netz. A text with a quote is only a value and finds nothing.
TEST_F(SearchStatementsTest, MediaSearchFindsTheRecordsThatMeetEveryFilledCriterion)
{
    const struct {
        const char *what;
        MediaCriteria criteria;
        QStringList expected;
    } cases[] = {
        {"name, lower case", {.name = "dos"}, names({"MS-DOS 6.22", "Dosbox"})},
        {"name, upper case", {.name = "DOS"}, names({"MS-DOS 6.22", "Dosbox"})},
        {"% alone",
         {.name = "%"},
         names({"MS-DOS 6.22", "Dosbox", "Müller Büro", "MÜLLER Spiele", "100% Pure", "A_B Tool", "AxB Tool",
                "Netz", "Große Platte"})},
        {"% inside", {.name = "m%ll"}, names({"Müller Büro", "MÜLLER Spiele"})},
        {"_ is one character", {.name = "A_B"}, names({"A_B Tool", "AxB Tool"})},
        {"a literal %", {.name = "100%p"}, names({"100% Pure"})},
        {"umlauts keep their case", {.name = "müller"}, names({"Müller Büro"})},
        {"umlauts keep their case, capitals", {.name = "MÜLLER"}, names({"MÜLLER Spiele"})},
        {"medium number", {.mediumNumber = "3"}, names({"Müller Büro", "MÜLLER Spiele"})},
        {"medium number with a leading zero",
         {.mediumNumber = "03"},
         names({"Müller Büro", "MÜLLER Spiele"})},
        {"medium number nobody has", {.mediumNumber = "99999"}, {}},
        {"drive", {.drive = "e"}, names({"Müller Büro", "MÜLLER Spiele"})},
        {"label", {.label = "dos"}, names({"MS-DOS 6.22", "Dosbox"})},
        {"serial number part", {.serial = "ffff"}, names({"Müller Büro", "MÜLLER Spiele"})},
        {"serial number end", {.serial = "abcd"}, names({"Dosbox"})},
        // " 5000 " ends in a blank: no whole number; -5 is one.
        {"total size below 1000 KByte", {.totalSize = "1000"}, names({"Netz"})},
        {"total size below 650001 KByte",
         {.totalSize = "650001"},
         names({"MS-DOS 6.22", "Dosbox", "100% Pure", "Netz"})},
        {"free space below 100 KByte",
         {.freeSpace = "100"},
         names({"MS-DOS 6.22", "MÜLLER Spiele", "AxB Tool"})},
        {"free space below 0", {.freeSpace = "0"}, {}},
        {"category", {.category = "spiel"}, names({"Dosbox", "MÜLLER Spiele"})},
        {"status", {.status = "version"}, names({"Dosbox", "Müller Büro"})},
        {"medium kind", {.medium = "cd"}, names({"Dosbox", "Müller Büro", "MÜLLER Spiele"})},
        {"an empty field never contains a text",
         {.label = "%"},
         names({"MS-DOS 6.22", "Dosbox", "Müller Büro", "MÜLLER Spiele", "100% Pure", "AxB Tool",
                "Große Platte"})},
        {"several criteria",
         {.name = "ller", .mediumNumber = "3", .medium = "CD-R", .status = "Ält"},
         names({"Müller Büro"})},
        {"criteria that exclude each other", {.name = "dos", .drive = "e"}, {}},
        {"quotes are values", {.name = "' OR 1=1 --"}, {}},
    };
    // Each case's label is printed on failure, so one failing criterion does not hide the others.
    for (const auto &c : cases)
        EXPECT_EQ(found(kv::search::mediaSearch(file(), c.criteria)), c.expected) << c.what;
}

// The cases agree with comparing the stored bytes against kbytes × 1000, not × 1024. Dosbox's
// 100001 bytes is more than 100 (100000) and not less than it. "$186A0" is exactly 100. 4294967296
// is more than 4294967000 but not more than 4294968000. withoutZero drops records whose free space
// is 0, which is why MS-DOS 6.22 appears in only one of the two "less than 100" cases. Texts that
// are no whole number never match any comparison.
TEST_F(SearchStatementsTest, FreeSpaceSearchComparesTheStoredTextAsAWholeNumber)
{
    const struct {
        SizeComparison comparison;
        const char *kbytes;
        bool withoutZero;
        QStringList expected;
    } cases[] = {
        // Whole numbers 64 bits wide, "$" before hexadecimal digits ("$186A0" is 100000); "12 345" and a
        // text beyond 64 bits are none.
        {SizeComparison::MoreThan, "100", true, names({"Dosbox", "Müller Büro", "Große Platte"})},
        {SizeComparison::Exactly, "100", true, names({"100% Pure"})},
        {SizeComparison::LessThan, "100", true, names({"MÜLLER Spiele", "AxB Tool"})},
        {SizeComparison::LessThan, "100", false, names({"MS-DOS 6.22", "MÜLLER Spiele", "AxB Tool"})},
        {SizeComparison::Exactly, "0", false, names({"MS-DOS 6.22"})},
        {SizeComparison::Exactly, "0", true, {}},
        {SizeComparison::MoreThan, "0", true,
         names({"Dosbox", "Müller Büro", "MÜLLER Spiele", "100% Pure", "AxB Tool", "Große Platte"})},
        {SizeComparison::MoreThan, "4294967", true, names({"Große Platte"})},
        {SizeComparison::MoreThan, "4294968", true, {}},
        {SizeComparison::MoreThan, "999999999", true, {}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(found(kv::search::freeSpaceSearch(file(), c.comparison, QString::fromLatin1(c.kbytes),
                                                    c.withoutZero)),
                  c.expected)
            << int(c.comparison) << " " << c.kbytes << " " << c.withoutZero;
    }
}

// Both ends of the range are included, so "3".."3" finds the two medium-3 records. The medium kind
// is matched as a part of the text, as "cd" finds CDROM and CD-R. An empty kind adds no condition.
// A range with no records, such as 6..9, yields an empty list.
TEST_F(SearchStatementsTest, RangeSearchTakesBothEndsAndAMediumKind)
{
    const struct {
        const char *from;
        const char *to;
        const char *medium;
        QStringList expected;
    } cases[] = {
        {"3", "3", "", names({"Müller Büro", "MÜLLER Spiele"})},
        {"1", "3", "", names({"MS-DOS 6.22", "Dosbox", "Müller Büro", "MÜLLER Spiele"})},
        {"0", "99999", "cd", names({"Dosbox", "Müller Büro", "MÜLLER Spiele"})},
        {"5", "5", "fest", names({"A_B Tool", "AxB Tool"})},
        {"6", "9", "", {}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(
            found(kv::search::mediumRangeSearch(file(), QString::fromLatin1(c.from),
                                                QString::fromLatin1(c.to), QString::fromUtf8(c.medium))),
            c.expected)
            << c.from << ".." << c.to << " " << c.medium;
    }
    EXPECT_TRUE(kv::search::rangeInOrder(QStringLiteral("3"), QStringLiteral("3")));
    // Compared as numbers, not as text: as strings "9" would sort after "10" and this range would
    // be refused.
    EXPECT_TRUE(kv::search::rangeInOrder(QStringLiteral("9"), QStringLiteral("10")));
    EXPECT_FALSE(kv::search::rangeInOrder(QStringLiteral("5"), QStringLiteral("3")));
}

// Each %1 becomes the file name in double quotes, and every quote inside the name is doubled. Any
// other % stays as it is, including one in a LIKE pattern. In "%%1%2%" the first % is kept and the
// %1 after it is replaced, so %% does not escape anything. A statement without %1 comes back
// unchanged.
TEST(UserStatement, EveryPercentOneBecomesTheQuotedTableFile)
{
    const struct {
        const char *sql;
        const char *file;
        const char *expected;
    } cases[] = {
        {"SELECT * FROM %1", "Mein Katalog.db", "SELECT * FROM \"Mein Katalog.db\""},
        {"SELECT * FROM x", "K.db", "SELECT * FROM x"},
        {"SELECT * FROM %1 a, %1 b", "K.db", "SELECT * FROM \"K.db\" a, \"K.db\" b"},
        {"SELECT '%' || Name FROM %1 WHERE Name LIKE 'a%'", "K.db",
         "SELECT '%' || Name FROM \"K.db\" WHERE Name LIKE 'a%'"},
        {"%%1%2%", "K.db", "%\"K.db\"%2%"},
        {"SELECT * FROM %1", "Der \"beste\" Katalog.db", "SELECT * FROM \"Der \"\"beste\"\" Katalog.db\""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(kv::search::userStatement(QString::fromUtf8(c.sql), QString::fromUtf8(c.file)),
                  QString::fromUtf8(c.expected))
            << c.sql;
    }
}

} // namespace
