/*
 * Tests the file search's substring query against a file list built by scanning one folder drive.
 * The first test checks that upperCased folds only a-z and the umlauts. The fixture's found helper
 * opens the file list read-only and has prepareSubstringQuery fill a Query on the data folder. It
 * then runs the query and collects the Dateiname column. The remaining tests check case folding,
 * the % and _ wildcards, quotes in the typed text, and the four QueryOrder sort keys.
 */
#include "cataloguer/files/FileSearchQuery.h"
#include "cataloguer/scan/FileList.h"
#include "cataloguer/settings/Settings.h"
#include "engine/Query.h"
#include "engine/Table.h"
#include "tests/cataloguer/files/FilesFixture.h"

#include <gtest/gtest.h>

using namespace kv;
using filesearch::QueryOrder;

TEST(FileSearchQuery, UpperCasesAToZAndTheUmlautsOnly)
{
    // Only a-z and the umlauts change, so ß and é stay as typed. % and _ pass through, and the
    // empty text stays empty.
    const QList<QPair<QString, QString>> cases = {
        {"readme", "README"}, {"öl", "ÖL"},     {"Ärger", "ÄRGER"}, {"müll.ÜBER", "MÜLL.ÜBER"},
        {"straße", "STRAßE"}, {"café", "CAFé"}, {"%_x", "%_X"},     {"", ""},
    };
    for (const auto &[typed, compared] : cases)
        EXPECT_EQ(filesearch::upperCased(typed), compared) << typed.toStdString();
}

class FileSearchQueryTest : public test::FilesTest {
protected:
    void SetUp() override
    {
        // Each file's size is the count of its contents' bytes, from 1 to 9, so the Groesse order
        // has no ties: README.TXT is 1 byte and axb.txt is 9.
        addMedium('E', "TOOLS", "0A1B2C3D",
                  {{"README.TXT", "1"},
                   {"XREADME.DOC", "22"},
                   {"docs/read.me", "333"},
                   {"Öl.txt", "4444"},
                   {"heizöl.doc", "55555"},
                   {"Übung.TXT", "666666"},
                   {"it's.txt", "7777777"},
                   {"a_b.txt", "88888888"},
                   {"axb.txt", "999999999"}});
        scan('E');
    }

    // The file names the search finds, in the order of the result.
    QStringList found(const QString &text, QueryOrder order = QueryOrder::None)
    {
        // The file list table is opened read-only and passed in, because prepareSubstringQuery
        // builds the statement against it.
        Table fileList;
        fileList.setTableName(filelist::tablePath(DatenbankPfad));
        fileList.setReadOnly(true);
        fileList.open();
        Query query;
        query.setDatabaseName(DatenbankPfad);
        filesearch::prepareSubstringQuery(query, text, order, fileList);
        query.open();
        QStringList names;
        for (query.first(); !query.eof(); query.next())
            names.append(query.fieldByName(QStringLiteral("Dateiname")).asString());
        // Without an order the rows come back in no fixed sequence, so they are sorted by code
        // point to compare; e.g. "heizöl.doc" sorts before "Öl.txt" because 'h' is below 'Ö'.
        if (order == QueryOrder::None)
            names.sort();
        return names;
    }
};

TEST_F(FileSearchQueryTest, FindsAPartOfTheNameWithoutRegardToCaseUmlautsIncluded)
{
    EXPECT_EQ(found("readme"), QStringList({"README.TXT", "XREADME.DOC"}));
    EXPECT_EQ(found("ÖL"), QStringList({"heizöl.doc", "Öl.txt"}));
    EXPECT_EQ(found("öl"), QStringList({"heizöl.doc", "Öl.txt"}));
    EXPECT_EQ(found("üBUNG"), QStringList({"Übung.TXT"}));
    EXPECT_EQ(found(".doc"), QStringList({"XREADME.DOC", "heizöl.doc"}));
    EXPECT_EQ(found("nirgends"), QStringList());
}

TEST_F(FileSearchQueryTest, PercentAndUnderscoreKeepTheirPatternMeaning)
{
    // A lone % matches every one of the nine names.
    EXPECT_EQ(found("%").size(), 9);
    // The _ matches any single character, so "a_b" also finds axb.txt.
    EXPECT_EQ(found("a_b"), QStringList({"a_b.txt", "axb.txt"}));
    EXPECT_EQ(found("x%me"), QStringList({"XREADME.DOC"}));
}

TEST_F(FileSearchQueryTest, NothingTypedChangesTheStatement)
{
    // A lone quote is matched as a character of the name, so only it's.txt is found.
    EXPECT_EQ(found("'"), QStringList({"it's.txt"}));
    EXPECT_EQ(found("' OR 1=1 --"), QStringList());
    EXPECT_EQ(found("x'; DELETE FROM kv32list; --"), QStringList());
    // The file list still holds all nine rows, so the typed DELETE text never ran.
    EXPECT_EQ(fileListRows().size(), 9);
}

TEST_F(FileSearchQueryTest, TheFourOrdersSortTheResult)
{
    // Names compare without case, and Öl sorts between it's and README.
    EXPECT_EQ(found("t", QueryOrder::Dateiname),
              QStringList({"a_b.txt", "axb.txt", "it's.txt", "Öl.txt", "README.TXT", "Übung.TXT"}));
    EXPECT_EQ(found("txt", QueryOrder::Groesse),
              QStringList({"README.TXT", "Öl.txt", "Übung.TXT", "it's.txt", "a_b.txt", "axb.txt"}));
    // The two files in the medium's root folder come before read.me in its docs folder.
    EXPECT_EQ(found("read", QueryOrder::Verzeichnis), QStringList({"README.TXT", "XREADME.DOC", "read.me"}));
    // The four matches sort by extension, so DOC comes before me and me before TXT.
    EXPECT_EQ(found("e", QueryOrder::Erweiterung),
              QStringList({"XREADME.DOC", "heizöl.doc", "read.me", "README.TXT"}));
}
