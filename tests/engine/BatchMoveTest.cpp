/*
 * Exercises BatchMove between data sets in four ways: AppendUpdate replacing records by exact
 * primary key, plain append stopping at a taken key, field mappings from a query into another
 * table, and refusing a read-only target. The fixture creates two catalogues keyed by Name. The
 * target KATALOG.db holds "Bleibt" and "Tool" in category "alt". The source Undo.db holds "Tool"
 * and "tool" in category "neu", and "tool" also carries the memo "Notiz". afterPost and
 * afterInsert hooks on the target log into events, so a test can check that the move never fires
 * record events.
 */
#include "EngineFixtures.h"

#include "engine/BatchMove.h"
#include "engine/EngineError.h"
#include "engine/Query.h"
#include "engine/Table.h"
#include "tests/support/TempEnvironment.h"

namespace kv::test {
namespace {

class BatchMoveTest : public IsolatedTest {
protected:
    Table target;
    Table source;
    QStringList events;

    void SetUp() override
    {
        createTable(env.workDir() + QStringLiteral("KATALOG.db"), catalogueFields(), QStringLiteral("Name"));
        createTable(env.workDir() + QStringLiteral("Undo.db"), catalogueFields(), QStringLiteral("Name"));
        target.setTableName(env.workDir() + QStringLiteral("KATALOG.db"));
        source.setTableName(env.workDir() + QStringLiteral("Undo.db"));
        target.open();
        source.open();
        appendCatalogue(target, QStringLiteral("Bleibt"), 1, QStringLiteral("alt"));
        appendCatalogue(target, QStringLiteral("Tool"), 1, QStringLiteral("alt"));
        appendCatalogue(source, QStringLiteral("Tool"), 2, QStringLiteral("neu"));
        // "Tool" and "tool" differ only in case, and the move must treat them as two keys.
        appendCatalogue(source, QStringLiteral("tool"), 3, QStringLiteral("neu"));
        // This edits the record just appended, "tool", which becomes the record the move reads
        // last and the one whose memo is checked afterwards.
        source.edit();
        source.fieldByName(QStringLiteral("Memo")).setAsString(QStringLiteral("Notiz"));
        source.post();
        target.afterPost = [this](DataSet &) { events.append(QStringLiteral("afterPost")); };
        target.afterInsert = [this](DataSet &) { events.append(QStringLiteral("afterInsert")); };
    }
    // The target's cursor is left on the found record, so later fieldByName calls on target read
    // that same record.
    QString categoryOf(const QString &name)
    {
        EXPECT_TRUE(target.findKey({name}));
        return target.fieldByName(QStringLiteral("Kategorie")).asString();
    }
};

TEST_F(BatchMoveTest, AppendAndUpdateReplacesByExactPrimaryKeyWithoutRecordEvents)
{
    BatchMove move;
    move.setSource(&source);
    move.setDestination(&target);
    move.setMode(BatchMove::Mode::AppendUpdate);
    // Trace: the source's "Tool" replaces the target's, and "tool" is added, so 2 records move and
    // the target holds 3.
    EXPECT_EQ(move.execute(), 2);
    EXPECT_EQ(target.recordCount(), 3);
    EXPECT_EQ(categoryOf(QStringLiteral("Tool")), QStringLiteral("neu"));
    EXPECT_EQ(categoryOf(QStringLiteral("tool")), QStringLiteral("neu"));
    EXPECT_EQ(target.fieldByName(QStringLiteral("Memo")).asString(), QStringLiteral("Notiz"));
    EXPECT_EQ(categoryOf(QStringLiteral("Bleibt")), QStringLiteral("alt"));
    // No afterPost or afterInsert fired, although records were both replaced and inserted.
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(source.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("tool")); // position kept
}

// Into a catalogue with its sort indexes: a record whose name is there takes the source's medium number
// and stays one record, in its new place in every order; other names are added.
TEST_F(BatchMoveTest, AppendAndUpdateIntoACatalogueWithSortIndexes)
{
    target.close();
    // The sort indexes are added while the table is open exclusively; it is then reopened shared,
    // ordered by DatentraegerNr.
    target.setExclusive(true);
    target.open();
    target.addIndex(QStringLiteral("DatentraegerNrIndex"), QStringLiteral("DatentraegerNr;Name"));
    target.addIndex(QStringLiteral("KategorieIndex"), QStringLiteral("Kategorie;Name"));
    target.addIndex(QStringLiteral("LabelIndex"), QStringLiteral("Label;Name"));
    target.close();
    target.setExclusive(false);
    target.setIndexName(QStringLiteral("DatentraegerNrIndex"));
    target.open();
    appendCatalogue(target, QStringLiteral("Anno"), 4, QStringLiteral("alt"));
    appendCatalogue(source, QStringLiteral("Anno"), 0, QStringLiteral("neu"));
    appendCatalogue(source, QStringLiteral("Zork"), 1, QStringLiteral("neu"));

    BatchMove move;
    move.setSource(&source);
    move.setDestination(&target);
    move.setMode(BatchMove::Mode::AppendUpdate);
    // Four source records move: Tool and tool as before, Anno replacing number 4 with 0, and Zork
    // added.
    EXPECT_EQ(move.execute(), 4);

    const struct {
        const char *name;
        int number;
        const char *category;
    } expected[] = {
        {"Anno", 0, "neu"}, {"Bleibt", 1, "alt"}, {"Zork", 1, "neu"}, {"Tool", 2, "neu"}, {"tool", 3, "neu"}};
    QStringList inOrder;
    for (const auto &e : expected)
        inOrder.append(QString::fromLatin1(e.name));
    EXPECT_EQ(namesInOrder(target), inOrder);
    // Dropping the index name makes findKey search by the primary key Name again.
    target.setIndexName(QString());
    for (const auto &e : expected) {
        SCOPED_TRACE(e.name);
        ASSERT_TRUE(target.findKey({QString::fromLatin1(e.name)}));
        EXPECT_EQ(target.fieldByName(QStringLiteral("DatentraegerNr")).asInteger(), e.number);
        EXPECT_EQ(target.fieldByName(QStringLiteral("Kategorie")).asString(),
                  QString::fromLatin1(e.category));
    }
    // Five records, so Anno was replaced, not duplicated.
    EXPECT_EQ(target.recordCount(), 5);
}

TEST_F(BatchMoveTest, AppendStopsAtATakenKeyAndKeepsWhatWasCopied)
{
    BatchMove move;
    move.setSource(&source);
    move.setDestination(&target);
    // The default mode appends. The target's record count stays 2, so nothing was copied before
    // the first record hit a taken key.
    EXPECT_THROW(move.execute(), KeyViolation); // "Tool" comes first and is taken
    EXPECT_EQ(target.recordCount(), 2);
    source.close();
    source.open();
    // The source becomes "Neu" and "Tool": the last record, "tool", is deleted, the first, "Tool",
    // is renamed, and a new "Tool" is appended.
    source.last();
    source.deleteRecord();
    source.first();
    source.edit();
    source.fieldByName(QStringLiteral("Name")).setAsString(QStringLiteral("Neu"));
    source.post();
    appendCatalogue(source, QStringLiteral("Tool"), 5); // sorts after "Neu"
    EXPECT_THROW(move.execute(), KeyViolation);
    EXPECT_EQ(target.recordCount(), 3); // "Neu" stays
}

TEST_F(BatchMoveTest, MappingsPairFieldsByName)
{
    // The destination has a four-character text field; no key field name is passed to createTable.
    const QString path = env.workDir() + QStringLiteral("ziel.db");
    createTable(path, {FieldDef::text(QStringLiteral("Titel"), 4), FieldDef::smallInt(QStringLiteral("Nr"))},
                QString());
    Table other;
    other.setTableName(path);
    Query query;
    query.setDatabaseName(env.workDir());
    // The query reads KATALOG from the directory set as its database name; the fixture filled it
    // with Bleibt and Tool.
    query.setSql(QStringLiteral("SELECT Name, DatentraegerNr FROM KATALOG ORDER BY Name"));
    BatchMove move;
    move.setSource(&query);
    move.setDestination(&other);
    // Each entry pairs a destination field with a source field, destination first.
    move.setMappings({QStringLiteral("Titel=Name"), QStringLiteral("Nr=DatentraegerNr")});
    EXPECT_EQ(move.execute(), 2);
    // Neither data set was open before the move, and both are closed again after it.
    EXPECT_FALSE(query.active());
    EXPECT_FALSE(other.active());
    other.open();
    EXPECT_EQ(namesInOrder(other, QStringLiteral("Titel")),
              QStringList({QStringLiteral("Blei"), QStringLiteral("Tool")}));
    // A destination field that does not exist makes execute throw.
    move.setMappings({QStringLiteral("Fehlt=Name")});
    EXPECT_THROW(move.execute(), Error);
}

} // namespace
} // namespace kv::test

namespace kv::test {
namespace {

// A target that may only be read (read-only media) takes no records: the move says so before copying.
TEST_F(BatchMoveTest, ATargetForReadingOnlyIsRefused)
{
    target.close();
    // Read-only is set while the table is closed, so it applies when the move opens it.
    target.setReadOnly(true);
    BatchMove move;
    move.setSource(&source);
    move.setDestination(&target);
    try {
        move.execute();
        FAIL() << "moved records into a table opened for reading";
    } catch (const Error &e) {
        // The message is the engine's write-protected text for the target's file path.
        EXPECT_EQ(e.message(), engineMessages::writeProtected(target.filePath()));
    }
    EXPECT_FALSE(target.active());
    target.setReadOnly(false);
    target.open();
    // Reopened for writing, the target still holds only the fixture's two records.
    EXPECT_EQ(target.recordCount(), 2);
}

} // namespace
} // namespace kv::test
