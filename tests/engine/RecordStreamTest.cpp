#include "EngineFixtures.h"

#include "engine/Query.h"
#include "engine/RecordStream.h"
#include "tests/support/TempEnvironment.h"

namespace kv::test {
namespace {

class RecordStreamTest : public IsolatedTest {
protected:
    void SetUp() override
    {
        createTable(path(), catalogueFields(), QStringLiteral("Name"));
        table.setTableName(path());
        table.addIndex(QStringLiteral("KategorieIndex"), QStringLiteral("Kategorie"));
        table.open();
        const struct {
            const char *name;
            int medium;
            const char *category;
        } records[] = {{"beta", 4, "Kb"},
                       {"Äpfel", 6, "Kä"},
                       {"alpha", 5, "Ka"},
                       {"Zebra", 5, "Kz"},
                       {"apfel", 5, "Ka"}};
        for (const auto &record : records)
            appendCatalogue(table, QString::fromUtf8(record.name), record.medium,
                            QString::fromUtf8(record.category));
        table.first();
        table.edit();
        table.fieldByName(QStringLiteral("Memo")).setAsString(QStringLiteral("Zeile 1\r\nZeile 2"));
        table.post();
    }
    QString path() const { return env.workDir() + QStringLiteral("KATALOG.db"); }
    // Every record the stream gives, its texts joined.
    static QStringList textsOf(RecordStream &stream)
    {
        QStringList rows;
        for (QList<QString> texts; stream.nextTexts(texts);)
            rows.append(QStringList(texts).join(u'|'));
        return rows;
    }
    QList<int> fields(const QStringList &names)
    {
        QList<int> indexes;
        for (const QString &name : names)
            indexes.append(table.fieldByName(name).index());
        return indexes;
    }

    Table table;
};

// The records come in the current order with the fields asked for, numbers as digits and empty fields as
// empty texts; the cursor stays where it was.
TEST_F(RecordStreamTest, ATableGivesItsRecordsInTheCurrentOrder)
{
    table.last();
    const QString current = table.fieldByName(QStringLiteral("Name")).asString();
    const auto names = fields({"Name", "DatentraegerNr", "Laufwerk", "Memo"});
    EXPECT_EQ(textsOf(*table.recordsInOrder(names)), QStringList({"alpha|5||Zeile 1\r\nZeile 2", "apfel|5||",
                                                                  "Äpfel|6||", "beta|4||", "Zebra|5||"}));
    QVariantList values;
    auto stream = table.recordsInOrder(fields({"DatentraegerNr", "Laufwerk"}));
    ASSERT_TRUE(stream->next(values));
    EXPECT_EQ(values, QVariantList({qint64(5), QVariant()}));

    table.setIndexName(QStringLiteral("KategorieIndex"));
    EXPECT_EQ(textsOf(*table.recordsInOrder(fields({"Kategorie", "Name"}))),
              QStringList({"Ka|alpha", "Ka|apfel", "Kä|Äpfel", "Kb|beta", "Kz|Zebra"}));
    EXPECT_EQ(table.fieldByName(QStringLiteral("Name")).asString(), current);
}

// A query read from the start: rows fetched before come from its store, the rest as the statement gives
// them, and the cursor sees all of them afterwards, also those it fetched meanwhile.
TEST_F(RecordStreamTest, AQueryGivesEveryRowOnceAndKeepsItsCursor)
{
    Query query;
    query.setDatabaseName(env.workDir());
    query.setSql(QStringLiteral("SELECT Name, DatentraegerNr * 1.5 AS Halb FROM KATALOG ORDER BY Name"));
    query.open();
    query.next(); // rows 0 and 1 fetched
    auto stream = query.recordsInOrder({1, 0});
    QStringList rows;
    QList<QString> texts;
    for (int i = 0; i < 3 && stream->nextTexts(texts); ++i)
        rows.append(QStringList(texts).join(u'|'));
    EXPECT_EQ(query.recordAt(4).value(0).toString(), QStringLiteral("Äpfel")); // fetches rows 3 and 4
    while (stream->nextTexts(texts))
        rows.append(QStringList(texts).join(u'|'));
    EXPECT_EQ(rows, QStringList({"7.5|Zebra", "7.5|alpha", "7.5|apfel", "6|beta", "9|Äpfel"}));
    EXPECT_EQ(query.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("alpha"));
    EXPECT_EQ(query.recordCount(), 5);
    EXPECT_EQ(query.recordAt(2).value(0).toString(), QStringLiteral("apfel"));
}

} // namespace
} // namespace kv::test
