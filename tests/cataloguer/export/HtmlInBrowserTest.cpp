// The HTML pages as a browser reads them (headless Chromium, Debian package chromium, when installed):
// every link of the index page leads to its letter page, every record is one table, and names with
// characters that mean something in HTML appear as they were entered.
#include "tests/cataloguer/support/CatalogueFixture.h"

#include "cataloguer/export/ExportRows.h"
#include "cataloguer/export/HtmlPagesExport.h"
#include "engine/Table.h"
#include "tests/support/TempEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kv::test {
namespace {

// The pages as the browser's documents after parsing them. The browsers run side by side, each with a
// profile of its own (a shared one would hand every page to the first browser): one after the other they
// outlast the test's time limit on a loaded machine.
QStringList documentsOf(const QString &browser, const QStringList &pages, const QString &profiles)
{
    std::vector<std::unique_ptr<QProcess>> browsers;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        auto &chromium = browsers.emplace_back(std::make_unique<QProcess>());
        chromium->start(browser, {"--headless", "--no-sandbox", "--disable-gpu",
                                  "--user-data-dir=" + profiles + QString::number(i), "--dump-dom",
                                  QUrl::fromLocalFile(pages[i]).toString(QUrl::FullyEncoded)});
    }
    QStringList documents;
    for (const auto &chromium : browsers) {
        EXPECT_TRUE(chromium->waitForFinished(90000)) << "chromium did not finish";
        documents.append(QString::fromUtf8(chromium->readAllStandardOutput()));
    }
    return documents;
}

TEST(HtmlInBrowser, LinksLeadToTheirPagesAndNamesShowAsEntered)
{
    const QString browser = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (browser.isEmpty())
        GTEST_SKIP() << "chromium is not installed";
    TempEnvironment env;
    CatalogueText text;
    text.fields = {QStringLiteral("Name"), QStringLiteral("Kategorie")};
    const QStringList names = {"<B>Tom & Jerry", "#1 Hits", "?Frage", "Ähnlich",
                               "Apfel",          "Äpfel",   "Ωmega",  "\"Zitat\""};
    for (const QString &name : names)
        text.records.append({name, QStringLiteral("a < b")});
    createCatalogueFrom(env.workDir() + QStringLiteral("kat.db"), text);
    Table table;
    table.setTableName(env.workDir() + QStringLiteral("kat.db"));
    table.open();
    const QString folder = env.workDir() + QStringLiteral("web #1/");
    QDir().mkpath(folder);
    ExportRows rows(table);
    exportHtml(rows, {}, true, folder + QStringLiteral("Spiele & Co.HTML"));

    const QString profiles = env.workDir() + QStringLiteral("chromium-");
    const QString index =
        documentsOf(browser, {folder + QStringLiteral("Spiele & Co.HTML")}, profiles).first();
    const QRegularExpression link(QStringLiteral("<a href=\"([^\"]*)\">([^<]*)</a>"));
    int links = 0;
    QStringList pages;
    for (auto match = link.globalMatch(index); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        ++links;
        const QString href = found.captured(1).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        const QString page = folder + QUrl::fromPercentEncoding(href.toUtf8());
        ASSERT_TRUE(QFileInfo::exists(page)) << href.toStdString();
        pages.append(page);
    }
    int tables = 0;
    QString shown;
    for (const QString &document : documentsOf(browser, pages, profiles)) {
        tables += int(document.count(QStringLiteral("<table")));
        shown += document;
    }
    EXPECT_EQ(links, 7) << index.toStdString();
    EXPECT_EQ(tables, names.size());
    for (const QString &name : names) {
        QString asText = name;
        asText.replace(u'&', QStringLiteral("&amp;"))
            .replace(u'<', QStringLiteral("&lt;"))
            .replace(u'>', QStringLiteral("&gt;"));
        EXPECT_TRUE(shown.contains(QStringLiteral("<font size=\"4\">") + asText)) << name.toStdString();
    }
    EXPECT_FALSE(shown.contains(QStringLiteral("<b>tom"), Qt::CaseInsensitive))
        << "a name never becomes markup";
}

} // namespace
} // namespace kv::test
