/*
 * Checks the help pages and list files as the build leaves them in the program folder. Each page
 * the programs open must be UTF-8 HTML with the expected head, every local link and anchor must
 * resolve, and every page must be reachable from index.html. The two list files must hold their
 * entries as Windows-1252 text with CR LF. Small helpers read the bytes, decode UTF-8, and pull id
 * values and local href or src targets out with regular expressions; brokenLinksIn ties them
 * together, and one test runs it on a made-up folder to show it reports what it should.
 */
#include "tests/support/TempEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QUrl>

#include <gtest/gtest.h>

// The help pages and list files are copied beside the programs by the build; these tests look at the copies
// in the build's program folder, which is what the programs open.
namespace {

const QString binDir = QStringLiteral(KV32_BIN_DIR);
// KV32_BIN_DIR is set by the build, and the help pages are looked up in its hilfe subfolder.
const QString helpDir = binDir + QStringLiteral("/hilfe");

// Gives an empty array when the file can't be opened, so a missing file reads as empty instead of
// failing here.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Reports through ok whether all bytes were valid UTF-8; the text is returned either way, with
// invalid bytes replaced.
QString utf8Text(const QString &path, bool *ok)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(fileBytes(path));
    *ok = !decoder.hasError();
    return text;
}

QSet<QString> anchorsOf(const QString &html)
{
    // Only double-quoted id values are found; an id in single quotes or without quotes is not
    // seen.
    static const QRegularExpression idPattern(QStringLiteral(R"re(\bid\s*=\s*"([^"]+)")re"));
    QSet<QString> ids;
    for (const auto &match : idPattern.globalMatch(html))
        ids.insert(match.captured(1));
    return ids;
}

struct LocalLink {
    QString file;     // target file relative to the page's folder; empty for "#anchor" on the same page
    QString fragment; // anchor inside the target, or empty
};

// Every href and src that does not name a scheme (http:, mailto:, ...) points at a shipped file.
QList<LocalLink> localLinksOf(const QString &html)
{
    // Only double-quoted values count; an empty value gives an empty file and fragment, which is
    // then checked as the page itself.
    static const QRegularExpression linkPattern(QStringLiteral(R"re(\b(?:href|src)\s*=\s*"([^"]*)")re"));
    // A letter followed by letters, digits, +, . or - and then a colon is a scheme such as http:
    // or mailto:, and such targets are skipped.
    static const QRegularExpression schemePattern(QStringLiteral(R"(^[A-Za-z][A-Za-z0-9+.-]*:)"));
    QList<LocalLink> links;
    for (const auto &match : linkPattern.globalMatch(html)) {
        const QString target = match.captured(1);
        if (schemePattern.match(target).hasMatch())
            continue;
        const qsizetype hash = target.indexOf(QLatin1Char('#'));
        LocalLink link;
        // The part before # is percent-decoded, so href="a%20b.html" looks for a file named "a
        // b.html"; the fragment is kept as written.
        link.file = QUrl::fromPercentEncoding(target.left(hash < 0 ? target.size() : hash).toUtf8());
        link.fragment = hash < 0 ? QString() : target.mid(hash + 1);
        links.append(link);
    }
    return links;
}

// Returns one line per broken link of the HTML pages in folder: a missing file, or a missing anchor.
QStringList brokenLinksIn(const QString &folder)
{
    QStringList problems;
    const QDir dir(folder);
    for (const QString &page : dir.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name)) {
        bool ok = false;
        const QString html = utf8Text(dir.filePath(page), &ok);
        for (const LocalLink &link : localLinksOf(html)) {
            // An empty file part means the anchor is on the same page, so the page's own path is
            // checked.
            const QString targetPath = link.file.isEmpty() ? dir.filePath(page) : dir.filePath(link.file);
            const QString shown = link.file + (link.fragment.isEmpty() ? QString() : "#" + link.fragment);
            // A missing target is reported once, and its anchor is then not looked for.
            if (!QFileInfo(targetPath).isFile()) {
                problems << page + ": " + shown + " (Datei fehlt)";
                continue;
            }
            if (link.fragment.isEmpty())
                continue;
            bool targetOk = false;
            if (!anchorsOf(utf8Text(targetPath, &targetOk)).contains(link.fragment))
                problems << page + ": " + shown + " (Anker fehlt)";
        }
    }
    return problems;
}

// The pages the programs open by name: the help menu, each window's help button, and the Start-menu entry.
const char *const openedPages[] = {
    "index.html",           "h_deinstallation.html", "h_haftung.html",      "h_lizenz.html",
    "h_faq.html",           "h_hard.html",           "h_old_version.html",  "h_autor.html",
    "e_einstellungen.html", "b_undo.html",           "b_eingabe.html",      "s_datei_suchen.html",
    "daten_entfernen.html", "datei_ascii_exp.html",  "datei_html_exp.html", "b_db_uebersicht.html",
    "s_suchen.html",        "s_freespace.html",      "s_bereich.html",
};

class OpenedHelpPage : public ::testing::TestWithParam<const char *> {};

// Each page must open with the doctype and carry the UTF-8 charset meta, German as its language,
// the hilfe.css stylesheet, and both a title and an h1.
TEST_P(OpenedHelpPage, IsShippedAsUtf8PageWithDeclaredCharsetAndStylesheet)
{
    const QString path = helpDir + "/" + QString::fromLatin1(GetParam());
    ASSERT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
    bool ok = false;
    const QString html = utf8Text(path, &ok);
    EXPECT_TRUE(ok) << "not valid UTF-8";
    EXPECT_TRUE(html.startsWith(QStringLiteral("<!DOCTYPE html>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<meta charset=\"utf-8\">")));
    EXPECT_TRUE(html.contains(QStringLiteral("<html lang=\"de\">")));
    EXPECT_TRUE(html.contains(QStringLiteral("<link rel=\"stylesheet\" href=\"hilfe.css\">")));
    EXPECT_TRUE(html.contains(QStringLiteral("<title>")) && html.contains(QStringLiteral("<h1>")));
}

INSTANTIATE_TEST_SUITE_P(Help, OpenedHelpPage, ::testing::ValuesIn(openedPages));

TEST(HelpPages, EveryLocalLinkAndAnchorResolves)
{
    ASSERT_TRUE(QFileInfo(helpDir + "/index.html").isFile());
    const QStringList problems = brokenLinksIn(helpDir);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

// Walks breadth first from index.html over links to .html files; link file names are compared as
// written with the names in the folder.
TEST(HelpPages, EveryPageIsReachableFromTheIndex)
{
    const QDir dir(helpDir);
    QSet<QString> reached{QStringLiteral("index.html")};
    QStringList queue{QStringLiteral("index.html")};
    while (!queue.isEmpty()) {
        bool ok = false;
        const QString html = utf8Text(dir.filePath(queue.takeFirst()), &ok);
        for (const LocalLink &link : localLinksOf(html)) {
            // A page is queued only the first time it is seen, so pages linking to each other
            // still end the walk.
            if (link.file.endsWith(QStringLiteral(".html")) && !reached.contains(link.file)) {
                reached.insert(link.file);
                queue.append(link.file);
            }
        }
    }
    for (const QString &page : dir.entryList({QStringLiteral("*.html")}, QDir::Files))
        EXPECT_TRUE(reached.contains(page)) << page.toStdString() << " is not linked from the index";
}

// The checker itself must notice what it is there to notice.
TEST(HelpPages, LinkCheckReportsMissingFilesAndAnchors)
{
    // a.html holds two good links (b.html#da and #oben), two links with a scheme that must be
    // skipped, and three broken ones; the expected list follows the order of the links on the
    // page.
    kv::test::TempEnvironment env;
    env.writeFile(QStringLiteral("hilfe/a.html"),
                  R"(<a href="b.html#da">ok</a> <a href="b.html#weg">anchor</a> <a href="c.html">file</a>
                     <a href="#oben">same page</a> <a id="oben"></a> <a href="https://example.org/">web</a>
                     <a href="mailto:x@example.org">mail</a> <img src="fehlt.png">)");
    env.writeFile(QStringLiteral("hilfe/b.html"), R"(<h2 id="da">Da</h2>)");
    const QStringList problems = brokenLinksIn(env.workDir() + "hilfe");
    EXPECT_EQ(problems, QStringList({QStringLiteral("a.html: b.html#weg (Anker fehlt)"),
                                     QStringLiteral("a.html: c.html (Datei fehlt)"),
                                     QStringLiteral("a.html: fehlt.png (Datei fehlt)")}));
}

struct ListFileCase {
    const char *name;
    int entries;
    const char *first;
    const char *last;
    const char *withUmlaut;
};

// Names the parameter by its file name in failure output.
void PrintTo(const ListFileCase &c, std::ostream *os)
{
    *os << c.name;
}

class ShippedListFile : public ::testing::TestWithParam<ListFileCase> {};

// The lists are Windows-1252 text with CR LF after every entry, so the cataloguer's readers see exactly the
// entries that its boxes offer before a file is loaded.
TEST_P(ShippedListFile, HoldsTheBuiltInEntriesAsWindows1252WithCrLf)
{
    const ListFileCase &c = GetParam();
    const QByteArray bytes = fileBytes(binDir + "/" + QString::fromLatin1(c.name));
    ASSERT_FALSE(bytes.isEmpty()) << c.name;
    EXPECT_FALSE(bytes.contains('\0'));
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_EQ(bytes.count('\r'), bytes.count("\r\n"));
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));

    // Stops when Qt has no Windows-1252 decoder here, rather than checking text it cannot decode.
    QStringDecoder decoder("windows-1252");
    ASSERT_TRUE(decoder.isValid());
    const QString text = decoder.decode(bytes);
    EXPECT_FALSE(decoder.hasError());
    QStringList entries = text.split(QStringLiteral("\r\n"));
    entries.removeLast(); // the final line end closes the last entry
    EXPECT_EQ(entries.size(), c.entries);
    // Putting the entries into a set makes it smaller whenever an entry appears twice.
    EXPECT_EQ(QSet<QString>(entries.begin(), entries.end()).size(), entries.size()) << "duplicate entries";
    EXPECT_FALSE(entries.contains(QString())) << "empty entry";
    EXPECT_EQ(entries.first(), QString::fromUtf8(c.first));
    EXPECT_EQ(entries.last(), QString::fromUtf8(c.last));
    EXPECT_TRUE(entries.contains(QString::fromUtf8(c.withUmlaut))) << c.withUmlaut;
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ShippedListFile,
    ::testing::Values(ListFileCase{"KATLIST.TXT", 209, "Anti-Virus", "Wissenschaftliche Software",
                                   "Büro-Software"},
                      ListFileCase{"STATLIST.TXT", 13, "Ältere Version", "Verliehen", "Ungewiß"}),
    [](const auto &info) {
        // Names each test instance by the file name up to the dot, e.g. KATLIST, since gtest
        // allows only letters, digits and underscores there.
        return std::string(info.param.name).substr(0, std::string(info.param.name).find('.'));
    });

} // namespace
