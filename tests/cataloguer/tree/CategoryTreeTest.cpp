// The one-pass category tree against the old two-step build (category list, then one walk of the record
// list per category), on the cases worth naming and on random catalogues.
#include "cataloguer/tree/CategoryTree.h"
#include "engine/SortCollation.h"
#include "platform/Error.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// A catalogue record reduced to the two fields the tree uses.
struct Record {
    QString name;
    QString category;
};

using Tree = std::vector<kv::CategoryTreeNode>;

// Renders each node as "text [child, child] " for failure messages.
std::string describe(const Tree &tree)
{
    std::string out;
    for (const kv::CategoryTreeNode &node : tree)
        out += node.text.toStdString() + " [" + node.children.join(QStringLiteral(", ")).toStdString() + "] ";
    return out;
}

// Two trees are equal only when their node counts, node order, texts and child lists all match.
bool sameTree(const Tree &a, const Tree &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].text != b[i].text || a[i].children != b[i].children)
            return false;
    return true;
}

// Feeds the records to the builder in the order given; sorting them by name is left to the
// builder.
Tree onePass(const QList<Record> &records)
{
    kv::CategoryTreeBuilder builder;
    for (const Record &r : records)
        builder.add(r.name, r.category);
    return builder.build();
}

// The old build, step by step: the records in "Name" order; a category list in the order of first
// acceptance, searched from its start; the list sorted; every category walking the whole record list.
Tree twoStep(QList<Record> records)
{
    // Stable sort by SortCollation::compare on the UTF-8 bytes, so names that compare equal keep
    // their input order.
    std::stable_sort(records.begin(), records.end(), [](const Record &a, const Record &b) {
        return kv::SortCollation::compare(a.name.toUtf8(), b.name.toUtf8()) < 0;
    });
    QStringList categoryList;
    QList<Record> recordList;
    for (const Record &r : records) {
        // Records without a category appear in no node.
        if (r.category.isEmpty())
            continue;
        // Both values are cut to 254 characters, so a 255-character category is stored cut.
        const QString name = r.name.left(254);
        const QString category = r.category.left(254);
        recordList.append({name, category});
        qsizetype found = -1;
        // A linear search from the start that upper-cases only a to z before comparing; the first
        // match wins.
        for (qsizetype i = 0; i < categoryList.size() && found < 0; ++i)
            if (kv::upperAToZ(categoryList[i]) == kv::upperAToZ(category))
                found = i;
        // A category is appended when no variant exists, or when the first variant found differs
        // from the record's uncut category. For "Spiele", "SPIELE", "SPIELE", both SPIELE records
        // find "Spiele" first, so SPIELE is appended twice. A 255-character category never equals
        // its stored cut form, so it is appended once per record.
        if (found < 0 || categoryList[found] != r.category)
            categoryList.append(category);
    }
    // The stable sort by compareFolded keeps duplicates and folded-equal variants in the order
    // they were accepted.
    std::stable_sort(categoryList.begin(), categoryList.end(), [](const QString &a, const QString &b) {
        return kv::SortCollation::compareFolded(a.toUtf8(), b.toUtf8()) < 0;
    });
    Tree tree;
    for (const QString &category : categoryList) {
        kv::CategoryTreeNode node{category, {}};
        // Every node walks the whole record list and matches the exact cut category, so duplicate
        // nodes get the same children.
        for (const Record &r : recordList)
            if (r.category == category)
                node.children.append(r.name);
        tree.push_back(node);
    }
    return tree;
}

struct NamedCase {
    const char *title;
    QList<Record> records;
    Tree expected;
};

TEST(CategoryTree, TheCasesWorthNaming)
{
    // long255 has 255 characters, and cut is what is left of it after cutting to 254.
    const QString long255 = QString(254, u'K') + u'x';
    const QString cut = QString(254, u'K');
    const NamedCase cases[] = {
        {"no category anywhere", {{"A", ""}, {"B", ""}}, {}},
        {"case variants, the first writing again",
         {{"a", "Spiele"}, {"b", "SPIELE"}, {"c", "Spiele"}},
         {{"Spiele", {"a", "c"}}, {"SPIELE", {"b"}}}},
        {"case variants, the second writing again",
         {{"a", "Spiele"}, {"b", "SPIELE"}, {"c", "SPIELE"}},
         {{"Spiele", {"a"}}, {"SPIELE", {"b", "c"}}, {"SPIELE", {"b", "c"}}}},
        {"records in any order come in name order",
         {{"Zork", "Spiele"}, {"Doom", "Spiele"}, {"Ärger", "Spiele"}, {"Bücher", "Bücher"}},
         {{"Bücher", {"Bücher"}}, {"Spiele", {"Ärger", "Doom", "Zork"}}}},
        {"a category of 255 characters is listed once per record",
         {{"a", long255}, {"b", long255}},
         {{cut, {"a", "b"}}, {cut, {"a", "b"}}}},
        {"umlauts are no case variants",
         {{"a", "Übung"}, {"b", "übung"}},
         {{"Übung", {"a"}}, {"übung", {"b"}}}},
        // The first writing found is searched with a to z folded, z included: ZIP differs from zip,
        // so it is listed for both of its records.
        {"z is folded like every letter",
         {{"a", "zip"}, {"b", "ZIP"}, {"c", "ZIP"}},
         {{"zip", {"a"}}, {"ZIP", {"b", "c"}}, {"ZIP", {"b", "c"}}}},
        {"a is folded like every letter",
         {{"a", "abc"}, {"b", "ABC"}, {"c", "ABC"}},
         {{"abc", {"a"}}, {"ABC", {"b", "c"}}, {"ABC", {"b", "c"}}}},
        // ü is not folded: ÜBER is no variant of über, and its second record finds the first ÜBER.
        {"umlauts are not folded",
         {{"a", "über"}, {"b", "ÜBER"}, {"c", "ÜBER"}},
         {{"über", {"a"}}, {"ÜBER", {"b", "c"}}}},
        {"a name of 255 characters is shown cut", {{QString(255, u'n'), "X"}}, {{"X", {QString(254, u'n')}}}},
    };
    for (const NamedCase &c : cases) {
        SCOPED_TRACE(c.title);
        const Tree built = onePass(c.records);
        EXPECT_TRUE(sameTree(built, c.expected)) << describe(built);
        // Each case is also checked against the two-step build, so the reference model must agree
        // with the named expectation.
        EXPECT_TRUE(sameTree(built, twoStep(c.records))) << describe(twoStep(c.records));
    }
}

TEST(CategoryTree, OnlyTheLettersAToZAreUpperCased)
{
    // Only ASCII a to z change. The neighbours '@', '[', '`', '{', umlauts, ß and accented letters
    // stay as they are.
    EXPECT_EQ(kv::upperAToZ(QStringLiteral("zip ZIP az AZ @[`{ äöüß éñ 09")),
              QStringLiteral("ZIP ZIP AZ AZ @[`{ äöüß éñ 09"));
}

TEST(CategoryTree, RandomCataloguesGiveTheSameNodesInTheSameOrderAsTheTwoStepBuild)
{
    // The fixed seed 42 makes every round reproducible.
    QRandomGenerator random(42);
    // Case variants, umlaut variants, two empty entries (which make records without a category
    // more frequent), and the 255-, 254- and lowercase 255-character forms that test the cut.
    const QStringList categories = {
        "Spiele",          "SPIELE", "spiele", "Bücher", "BÜCHER",           "Büro",
        "Tools",           "tools",  "",       "",       QString(255, u'L'), QString(254, u'L'),
        QString(255, u'l')};
    // Names drawn from umlauts, ß and a blank, to test the name collation.
    const QString letters = QStringLiteral("aAbBäÄoOöÖsSß ");
    for (int round = 0; round < 200; ++round) {
        QList<Record> records;
        QStringList used;
        const int count = 1 + random.bounded(40);
        while (records.size() < count) {
            QString name;
            for (int i = 1 + random.bounded(5); i > 0; --i)
                name.append(letters[random.bounded(int(letters.size()))]);
            // Names are kept unique within a round; a repeated draw is thrown away and drawn
            // again.
            if (used.contains(name))
                continue;
            used.append(name);
            records.append({name, categories[random.bounded(int(categories.size()))]});
        }
        const Tree built = onePass(records);
        const Tree expected = twoStep(records);
        // ASSERT stops at the first round that differs, and the message names that round.
        ASSERT_TRUE(sameTree(built, expected))
            << "round " << round << ": " << describe(built) << " / " << describe(expected);
    }
}

// Names as SQLite's json_group_array gives them, escapes included, build the same tree as single records.
TEST(CategoryTree, NamesGroupedAsJsonArraysGiveTheSameTree)
{
    // Holds a quote, backslash, slash, tab, CR, LF, U+0001, an umlaut and an emoji outside the
    // BMP.
    const QString odd = QStringLiteral("Quote\" Back\\ Slash/ \t\r\n \u0001 Ä \U0001F600");
    const QList<Record> records = {
        {"Zork", "Spiele"}, {odd, "Spiele"}, {"Doom", "SPIELE"}, {"Ärger", "Büro"}};
    kv::CategoryTreeBuilder fromJson;
    // The JSON escapes the quote, backslash, slash, tab, CR, LF and U+0001, and carries Ä and the
    // emoji as raw UTF-8. Decoded, the second name must equal odd.
    fromJson.addJsonNames(QStringLiteral("Spiele"),
                          QByteArray("[\"Zork\", \"Quote\\\" Back\\\\ Slash\\/ \\t\\r\\n \\u0001 ") +
                              QStringLiteral("Ä \U0001F600\"]").toUtf8());
    fromJson.addJsonNames(QStringLiteral("SPIELE"), QByteArray("[\"Doom\"]"));
    fromJson.addJsonNames(QStringLiteral("Büro"), QStringLiteral("[\"Ärger\"]").toUtf8());
    // An empty array adds no node: the records passed to twoStep have no "Leer" category.
    fromJson.addJsonNames(QStringLiteral("Leer"), QByteArray("[]"));
    const Tree built = fromJson.build();
    EXPECT_TRUE(sameTree(built, twoStep(records))) << describe(built);

    for (const char *bad : {"", "[", "[\"a\"", "[\"a\",]", "[a]", "[\"\\x\"]", "[\"\\u12\"]"}) {
        kv::CategoryTreeBuilder broken;
        EXPECT_THROW(broken.addJsonNames(QStringLiteral("K"), QByteArray(bad)), kv::Error) << bad;
    }
}

} // namespace
