/*
 * Tests for Query, which runs SQL over the table files of the folder given to setDatabaseName.
 * Each test starts from a folder holding a catalogue table and a file list table with three
 * records each. Statements may name these files quoted or bare, in any case and with or without
 * the extension; TableNameRewriter turns such names into the records table of an attached schema.
 * The tests cover joins, bound parameters, the engine's collation, read-only results, execSql
 * counts, and German error messages. They also cover confinement to one table or to the folder,
 * which refuses a statement before it runs, whether it is opened or executed.
 */
#include "EngineFixtures.h"

#include "engine/EngineError.h"
#include "engine/Query.h"
#include "engine/Table.h"
#include "engine/TableNameRewriter.h"
#include "tests/support/TempEnvironment.h"

#include <QFile>
#include <QFileInfo>

namespace kv::test {
namespace {

class QueryTest : public IsolatedTest {
protected:
    // File names are appended to this directly, so it already ends with a separator.
    QString folder = env.workDir();
    Query query;

    void SetUp() override
    {
        createTable(folder + QStringLiteral("Mein Katalog.DB"), catalogueFields(), QStringLiteral("Name"));
        createTable(folder + QStringLiteral("KV32LIST.DB"), fileListFields(), fileListPrimaryFields());
        Table catalogue;
        catalogue.setTableName(folder + QStringLiteral("Mein Katalog.DB"));
        catalogue.open();
        // Two records carry TOOLS and one GAMES. A join on Label with the three TOOLS file rows
        // therefore gives 2×3 = 6 rows, and a self-join gives 2×2 + 1×1 = 5. The quote characters
        // test binding and the leading ä tests upper-casing.
        for (const auto &[name, label] : {std::pair{"O'Brien \"Tools\"", "TOOLS"},
                                          std::pair{"äDOS-Spiele", "GAMES"}, std::pair{"Zip", "TOOLS"}}) {
            catalogue.append();
            catalogue.fieldByName(QStringLiteral("Name")).setAsString(QString::fromUtf8(name));
            catalogue.fieldByName(QStringLiteral("Label")).setAsString(QString::fromUtf8(label));
            catalogue.fieldByName(QStringLiteral("Kategorie")).setAsString(QStringLiteral("Tools"));
            catalogue.post();
        }
        Table files;
        files.setTableName(folder + QStringLiteral("KV32LIST.DB"));
        files.open();
        // README.TXT and XREADME.DOC both contain README. Lower-case setup.exe sorts last in an
        // exact comparison but between the other two under KVSORT.
        for (const char *name : {"README.TXT", "XREADME.DOC", "setup.exe"}) {
            files.append();
            files.fieldByName(QStringLiteral("Verzeichnis")).setAsString(QStringLiteral("C:\\"));
            files.fieldByName(QStringLiteral("Dateiname")).setAsString(QString::fromLatin1(name));
            files.fieldByName(QStringLiteral("Groesse")).setAsInteger(1);
            files.fieldByName(QStringLiteral("Label")).setAsString(QStringLiteral("TOOLS"));
            files.post();
        }
        // Set only after both files exist and hold their records.
        query.setDatabaseName(folder);
    }
    // Values of one field over every row of the query, in its current order.
    QStringList column(const QString &field) { return namesInOrder(query, field); }

    // A statement of a confined query and what it gives: a number of rows, or refused (-1 with the
    // confinement's message, -2 by SQLite as a table it does not know) before it runs, for its rows or for
    // its changes alike. `placeholder` in a statement stands for `path`.
    struct ConfinedCase {
        const char *sql;
        int rows;
    };
    // For each case the placeholder text is replaced by the path first, so a statement can name a
    // file outside the folder by its absolute path.
    void expectConfined(const QList<ConfinedCase> &cases, const QString &refused, const QString &placeholder,
                        const QString &path)
    {
        for (const ConfinedCase &c : cases) {
            query.setSql(QString::fromUtf8(c.sql).replace(placeholder, path));
            // A case with rows is opened and counted, then closed so that the next setSql starts
            // from an inactive query.
            if (c.rows >= 0) {
                query.open();
                EXPECT_EQ(query.recordCount(), c.rows) << c.sql;
                query.close();
                continue;
            }
            try {
                query.open();
                ADD_FAILURE() << "ran: " << c.sql;
            } catch (const Error &e) {
                if (c.rows == -1)
                    EXPECT_EQ(e.message(), refused) << c.sql;
                else
                    EXPECT_TRUE(e.message().contains(QStringLiteral("no such table")))
                        << e.message().toStdString();
            }
            // A refused statement leaves the query inactive, and execSql must refuse it as well,
            // so neither way of running it gets through.
            EXPECT_FALSE(query.active()) << c.sql;
            EXPECT_THROW(query.execSql(), Error) << c.sql;
        }
    }
};

TEST_F(QueryTest, JoinsTwoTableFilesNamedQuotedAndBareWithBoundValues)
{
    // "mein katalog.db" matches "Mein Katalog.DB" without regard to case, and bare kv32list
    // matches KV32LIST.DB without its extension. Only the O'Brien record has the label TOOLS
    // joined here, giving 3 rows.
    query.setSql(QStringLiteral("SELECT k.Name, f.Dateiname FROM \"mein katalog.db\" k JOIN kv32list AS f "
                                "ON f.Label = k.Label WHERE k.Name = :name ORDER BY f.Dateiname"));
    query.setParam(QStringLiteral("name"), QStringLiteral("O'Brien \"Tools\""));
    query.open();
    EXPECT_EQ(query.recordCount(), 3);
    // SQL compares exactly unless a statement asks for the engine's order.
    EXPECT_EQ(column(QStringLiteral("Dateiname")),
              QStringList({QStringLiteral("README.TXT"), QStringLiteral("XREADME.DOC"),
                           QStringLiteral("setup.exe")}));
    EXPECT_EQ(query.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("O'Brien \"Tools\""));
    // The result column reports the type and size of the table field it comes from.
    EXPECT_EQ(query.fieldByName(QStringLiteral("Dateiname")).dataType(), FieldType::Text);
    EXPECT_EQ(query.fieldByName(QStringLiteral("Dateiname")).size(), 255);
    query.close();
    // With COLLATE KVSORT the order ignores case: README.TXT, setup.exe, XREADME.DOC.
    query.setSql(query.sql().replace(QStringLiteral("ORDER BY f.Dateiname"),
                                     QStringLiteral("ORDER BY f.Dateiname COLLATE KVSORT")));
    query.open();
    EXPECT_EQ(column(QStringLiteral("Dateiname")),
              QStringList({QStringLiteral("README.TXT"), QStringLiteral("setup.exe"),
                           QStringLiteral("XREADME.DOC")}));
    query.close();
    // This replacement adds a second COLLATE KVSORT after the first one, and the order stays the
    // same.
    query.setSql(query.sql().replace(QStringLiteral("ORDER BY f.Dateiname"),
                                     QStringLiteral("ORDER BY f.Dateiname COLLATE KVSORT")));
    query.open();
    EXPECT_EQ(column(QStringLiteral("Dateiname")),
              QStringList({QStringLiteral("README.TXT"), QStringLiteral("setup.exe"),
                           QStringLiteral("XREADME.DOC")}));
    // A joined result has no single table to write back to, so editing, appending and deleting all
    // throw.
    EXPECT_FALSE(query.canModify());
    EXPECT_THROW(query.edit(), Error);
    EXPECT_THROW(query.append(), Error);
    EXPECT_THROW(query.deleteRecord(), Error);
}

TEST_F(QueryTest, SubstringSearchUpperCasesOnlyAToZ)
{
    // README matches README.TXT and XREADME.DOC, so 2 rows. The six columns are every field of the
    // file list.
    query.setSql(QStringLiteral("SELECT * FROM kv32list WHERE UPPER(Dateiname) LIKE '%' || :text || '%'"));
    query.setParam(QStringLiteral("text"), QStringLiteral("README"));
    query.open();
    EXPECT_EQ(query.recordCount(), 2);
    EXPECT_EQ(query.fieldCount(), 6);
    query.close();
    // The bound % is not escaped, so the pattern becomes %%% and matches all 3 rows.
    query.setParam(QStringLiteral("text"), QStringLiteral("%"));
    query.open();
    EXPECT_EQ(query.recordCount(), 3);

    // UPPER turns only a to z into capitals, so "äDOS-Spiele" becomes "äDOS-SPIELE". It is the
    // only name that contains DOS.
    query.setSql(
        QStringLiteral("SELECT UPPER(Name) AS U FROM \"Mein Katalog.DB\" WHERE UPPER(Name) LIKE :p"));
    query.setParam(QStringLiteral("p"), QStringLiteral("%DOS%"));
    query.open();
    ASSERT_EQ(query.recordCount(), 1);
    EXPECT_EQ(query.fieldByName(QStringLiteral("U")).asString(), QStringLiteral("äDOS-SPIELE"));
}

TEST_F(QueryTest, TableNamesOnlyAtTablePositions)
{
    TableNameRewriter rewriter(folder);
    // Only the name after FROM is rewritten. The string literal, the alias in the select list, the
    // quoted column and the comment stay as written. The new reference takes the alias "kv32list",
    // so the old name still qualifies columns.
    const QString sql = rewriter.rewrite(
        QStringLiteral("SELECT 'FROM kv32list' AS kv32list, \"kv32list\" FROM kv32list -- FROM kv32list\n"));
    EXPECT_EQ(sql, QStringLiteral("SELECT 'FROM kv32list' AS kv32list, \"kv32list\" FROM kvt1.\"records\" AS "
                                  "\"kv32list\" -- FROM kv32list\n"));
    // One attachment, holding the file's real name as it is in the folder.
    ASSERT_EQ(rewriter.attachments().size(), 1);
    EXPECT_EQ(rewriter.attachments()[0].path, folder + QStringLiteral("KV32LIST.DB"));
    // A name that is no file of the folder stays as written.
    EXPECT_EQ(rewriter.rewrite(QStringLiteral("SELECT * FROM nichtda, KV32LIST.db x")),
              QStringLiteral("SELECT * FROM nichtda, kvt1.\"records\" x"));

    // The string literal survives the rewriting and comes back unchanged.
    query.setSql(QStringLiteral("SELECT 'FROM kv32list' AS t FROM KV32LIST.DB"));
    query.open();
    EXPECT_EQ(query.fieldByName(QStringLiteral("t")).asString(), QStringLiteral("FROM kv32list"));
}

TEST_F(QueryTest, UserStatementWithTheDefaultText)
{
    query.setSql(
        QStringLiteral("SELECT Name, Datentraeger, DatentraegerNr, Kategorie FROM \"Mein Katalog.DB\" "
                       "where Kategorie<>''"));
    query.open();
    EXPECT_EQ(query.fieldCount(), 4);
    EXPECT_EQ(query.recordCount(), 3);
    // After last the record number is 3 and eof already reports true.
    query.last();
    EXPECT_EQ(query.recNo(), 3);
    EXPECT_TRUE(query.eof());
    query.first();
    // With both options set, "zi" finds "Zip", the third record, so this search ignores case and
    // matches a prefix.
    EXPECT_TRUE(query.locate(QStringLiteral("Name"), {QStringLiteral("zi")}, {true, true}));
    EXPECT_EQ(query.recNo(), 3);
}

TEST_F(QueryTest, ExecChangesTheFilesAndErrorsAreReported)
{
    query.setSql(QStringLiteral("UPDATE \"Mein Katalog.db\" SET Status = :s WHERE Label = :l"));
    // Text that looks like SQL is bound as a plain value and stored verbatim, as the locate below
    // confirms. Both TOOLS records change.
    query.setParam(QStringLiteral("s"), QStringLiteral("'); DROP TABLE records; --"));
    query.setParam(QStringLiteral("l"), QStringLiteral("TOOLS"));
    EXPECT_EQ(query.execSql(), 2);
    query.setSql(QStringLiteral("DELETE FROM kv32list WHERE Dateiname = :n"));
    query.setParam(QStringLiteral("n"), QStringLiteral("setup.exe"));
    EXPECT_EQ(query.execSql(), 1);
    // Without parameters the statement runs as written. The file list ends with 3 − 1 + 1 = 3
    // rows.
    query.setSql(QStringLiteral("INSERT INTO kv32list (Verzeichnis, Dateiname) VALUES ('D:\\', 'neu.txt')"));
    EXPECT_EQ(query.execSql(), 1);

    Table catalogue;
    catalogue.setTableName(folder + QStringLiteral("Mein Katalog.DB"));
    catalogue.open();
    EXPECT_TRUE(catalogue.locate(QStringLiteral("Status"), {QStringLiteral("'); DROP TABLE records; --")}));

    struct Bad {
        const char *sql;
        const char *message; // how the message begins
    };
    for (const Bad &bad :
         {Bad{"SELECT * FROM nichtda",
              "Die Tabelle „nichtda“ gibt es nicht. (SQLite: no such table: nichtda)"},
          Bad{"SELECT * FROM kv32list WHERE Label = :fehlt", "Kein Wert für den Parameter 'fehlt'"},
          Bad{"SELECT 1; DELETE FROM kv32list", "Es ist nur eine SQL-Anweisung erlaubt."},
          Bad{"DELETE FROM kv32list WHERE 0", "Die Abfrage liefert keine Ergebnismenge."}}) {
        query.setSql(QString::fromUtf8(bad.sql));
        // Drops the values bound above, so that :fehlt really has none.
        query.clearParams();
        try {
            query.open();
            FAIL() << bad.sql;
        } catch (const Error &e) {
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(bad.message))) << e.message().toStdString();
        }
        EXPECT_FALSE(query.active());
    }
    // A fresh query still counts 3 rows, so none of the refused statements ran, including the
    // DELETE after SELECT 1.
    Query check;
    check.setDatabaseName(folder);
    check.setSql(QStringLiteral("SELECT count(*) AS n FROM kv32list"));
    check.open();
    EXPECT_EQ(check.fieldByName(QStringLiteral("n")).asInteger(), 3);
}

TEST_F(QueryTest, ReadsATableThatIsOpenExclusively)
{
    Table files;
    files.setTableName(folder + QStringLiteral("KV32LIST.DB"));
    files.setExclusive(true);
    // An exclusive Table in the same process does not stop the query from reading the file.
    files.open();
    query.setSql(QStringLiteral("SELECT * FROM kv32list"));
    query.open();
    EXPECT_EQ(query.recordCount(), 3);
}

// The user's own statement may only read the one table it was given; everything else is refused before
// it runs, and the files stay as they were.
TEST_F(QueryTest, AConfinedStatementOnlyReadsItsTable)
{
    // Lies beside the catalogue in the same folder. The placeholder kopie.db in the cases below is
    // replaced by this path.
    const QString catalogue = folder + QStringLiteral("Mein Katalog.DB");
    const QString outside = env.workDir() + QStringLiteral("kopie.db");
    query.confineTo(catalogue);
    expectConfined(
        {
            {"SELECT * FROM \"mein katalog.db\"", 3},
            {"SELECT k.Name FROM \"Mein Katalog.DB\" k JOIN \"Mein Katalog.DB\" j ON j.Label = k.Label", 5},
            {"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4) SELECT * FROM n",
             4},
            {"SELECT upper(Name), length(Name) FROM \"Mein Katalog.DB\" WHERE Name LIKE '%o%'", 2},
            {"SELECT * FROM kv32list", -1},
            {"SELECT k.Name FROM \"Mein Katalog.DB\" k, kv32list f", -1},
            {"UPDATE \"Mein Katalog.DB\" SET Status = 'weg' RETURNING Name", -1},
            {"DELETE FROM \"Mein Katalog.DB\" RETURNING *", -1},
            {"INSERT INTO \"Mein Katalog.DB\" (Name) VALUES ('neu') RETURNING Name", -1},
            {"ATTACH DATABASE 'kopie.db' AS x", -1},
            {"VACUUM INTO 'kopie.db'", -1},
            {"SELECT load_extension('/usr/lib/x86_64-linux-gnu/libsqlite3.so.0')", -1},
            {"PRAGMA writable_schema = 1", -1},
            {"CREATE TEMP TABLE t AS SELECT * FROM \"Mein Katalog.DB\"", -1},
            {"BEGIN", -1},
        },
        engineMessages::onlyReading(QStringLiteral("Mein Katalog.DB")), QStringLiteral("kopie.db"), outside);
    // VACUUM INTO was refused before it could create the file.
    EXPECT_FALSE(QFileInfo::exists(outside));
    Table check;
    check.setTableName(catalogue);
    check.open();
    EXPECT_EQ(namesInOrder(check), QStringList({QStringLiteral("äDOS-Spiele"),
                                                QStringLiteral("O'Brien \"Tools\""), QStringLiteral("Zip")}));
    // The UPDATE with RETURNING did not change any record.
    EXPECT_FALSE(check.locate(QStringLiteral("Status"), {QStringLiteral("weg")}));
    Table files;
    files.setTableName(folder + QStringLiteral("KV32LIST.DB"));
    files.open();
    EXPECT_EQ(files.recordCount(), 3);

    // Lifting the confinement lets the statements of the program's own commands through again.
    query.confineTo(QString());
    query.setSql(QStringLiteral("SELECT * FROM kv32list"));
    query.open();
    EXPECT_EQ(query.recordCount(), 3);
}

// The user's own statement may read every table file of the database folder, and nothing else: no file
// outside it (by a path, or by a link in the folder), no attaching, no writing, no extension.
TEST_F(QueryTest, AStatementConfinedToTheFolderReadsItsTableFilesAndNothingElse)
{
    // A table outside the folder, holding a record that must stay unreadable. It is reached from
    // inside the folder through the link Verweis.db.
    const QString outside = env.dataDir() + QStringLiteral("Fremd.db");
    createTable(outside, catalogueFields(), QStringLiteral("Name"));
    Table foreign;
    foreign.setTableName(outside);
    foreign.open();
    appendCatalogue(foreign, QStringLiteral("Geheim"));
    foreign.close();
    ASSERT_TRUE(QFile::link(outside, folder + QStringLiteral("Verweis.db")));
    const QString copy = env.dataDir() + QStringLiteral("kopie.db");
    query.confineToDatabaseFolder();
    // The link Verweis is refused with the confinement's message. Relative paths and the bare name
    // Fremd are not found among the folder's files, so they stay as written and SQLite reports no
    // such table. DATA/ is replaced by the absolute data directory. The join gives 2 TOOLS records
    // × 3 files = 6 rows.
    expectConfined(
        {
            {"SELECT * FROM kv32list", 3},
            {"SELECT k.Name, f.Dateiname FROM \"Mein Katalog.DB\" k JOIN KV32LIST.DB f ON f.Label = k.Label",
             6},
            {"SELECT * FROM Verweis", -1},
            {"SELECT * FROM \"../data/Fremd.db\"", -2},
            {"SELECT * FROM \"DATA/Fremd.db\"", -2},
            {"SELECT * FROM Fremd", -2},
            {"UPDATE kv32list SET Label = 'weg' RETURNING Label", -1},
            {"DELETE FROM \"Mein Katalog.DB\" RETURNING *", -1},
            {"ATTACH DATABASE 'DATA/Fremd.db' AS x", -1},
            {"VACUUM INTO 'DATA/kopie.db'", -1},
            {"SELECT load_extension('/usr/lib/x86_64-linux-gnu/libsqlite3.so.0')", -1},
        },
        engineMessages::onlyReadingFolder(folder), QStringLiteral("DATA/"), env.dataDir());
    // The refused VACUUM INTO did not create the copy.
    EXPECT_FALSE(QFileInfo::exists(copy));
    Table files;
    files.setTableName(folder + QStringLiteral("KV32LIST.DB"));
    files.open();
    EXPECT_FALSE(files.locate(QStringLiteral("Label"), {QStringLiteral("weg")}));
    EXPECT_EQ(files.recordCount(), 3);
}

// Mistakes in a statement the user wrote are said in German, SQLite's own text after it.
TEST_F(QueryTest, MistakesInAStatementAreSaidInGerman)
{
    // 300 nested parentheses around a single literal, which makes the SQLite parser report a stack
    // overflow.
    const QString deep = QString(300, u'(') + u'1' + QString(300, u')');
    const struct {
        QString sql;
        QString message;
    } cases[] = {
        {QStringLiteral("SELECT * FROM kv32list WHERE"),
         QStringLiteral("Die SQL-Anweisung ist unvollständig. (SQLite: incomplete input)")},
        {QStringLiteral("SELEKT * FROM kv32list"),
         QStringLiteral("Die SQL-Anweisung hat bei „SELEKT“ einen Syntaxfehler. (SQLite: near \"SELEKT\": "
                        "syntax error)")},
        {QStringLiteral("SELECT * FROM KV32LISTE"),
         QStringLiteral("Die Tabelle „KV32LISTE“ gibt es nicht. (SQLite: no such table: KV32LISTE)")},
        {QStringLiteral("SELECT Nichtda FROM kv32list"),
         QStringLiteral("Die Spalte „Nichtda“ gibt es nicht. (SQLite: no such column: Nichtda)")},
        {QStringLiteral("SELECT Label FROM kv32list a, kv32list b"),
         QStringLiteral("Der Spaltenname „Label“ ist mehrdeutig. (SQLite: ambiguous column name: Label)")},
        {QStringLiteral("SELECT gross(Label) FROM kv32list"),
         QStringLiteral("Die Funktion „gross“ gibt es nicht. (SQLite: no such function: gross)")},
        {QStringLiteral("SELECT 1 UNION SELECT 1, 2"),
         QStringLiteral(
             "Die SELECT-Anweisungen links und rechts von UNION liefern verschieden viele Spalten. "
             "(SQLite: SELECTs to the left and right of UNION do not have the same number of "
             "result columns)")},
        {QStringLiteral("SELECT ") + deep,
         QStringLiteral("Die SQL-Anweisung ist zu tief verschachtelt. (SQLite: parser stack overflow)")},
        {QStringLiteral("SELECT Label, VolID FROM kv32list ORDER BY 3"),
         QStringLiteral("Die 1. Angabe nach ORDER BY ist keine Spaltennummer zwischen 1 und 2. (SQLite: 1st "
                        "ORDER BY term out of range - should be between 1 and 2)")},
    };
    // Each message must equal the German text exactly, with SQLite's own text in parentheses after
    // it. The query stays inactive after each failure.
    for (const auto &c : cases) {
        query.setSql(c.sql);
        try {
            query.open();
            ADD_FAILURE() << "ran: " << c.sql.toStdString();
        } catch (const Error &e) {
            EXPECT_EQ(e.message(), c.message);
        }
        EXPECT_FALSE(query.active());
    }
}

} // namespace
} // namespace kv::test
