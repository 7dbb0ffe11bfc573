/*
 * Reads PDFs back through poppler's command-line tools, run as child processes, and parses their
 * text output with regular expressions. A tool that times out or exits nonzero adds a test
 * failure, yet its output is still returned.
 */
#include "tests/support/PdfText.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace kv::test {

namespace {

QByteArray run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString() << " did not finish";
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << " (poppler-utils) failed: "
                                     << process.readAllStandardError().constData();
    return process.readAllStandardOutput();
}

QString unescaped(QString text)
{
    // &amp; must be replaced last: replacing it first would turn an escaped "&amp;lt;" into "<"
    // instead of "&lt;".
    return text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}

} // namespace

QString pdfText(const QString &pdf)
{
    // The final "-" sends the text to standard output instead of to a file.
    return QString::fromUtf8(run(QStringLiteral("pdftotext"), {"-layout", "-enc", "UTF-8", pdf, "-"}));
}

QList<PdfWord> pdfWords(const QString &pdf)
{
    const QString html =
        QString::fromUtf8(run(QStringLiteral("pdftotext"), {"-bbox", "-enc", "UTF-8", pdf, "-"}));
    QList<PdfWord> words;
    int page = 0;
    // One alternation matches both page starts and words in document order, so a counter can give
    // each word the page opened last. The first page tag makes page 1.
    static const QRegularExpression tag(
        QStringLiteral("<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" "
                       "xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0) == u"<page ") {
            ++page;
            continue;
        }
        words.append({unescaped(m.captured(5)),
                      QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                             QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())),
                      page});
    }
    return words;
}

int pdfPageCount(const QString &pdf)
{
    const QString info = QString::fromUtf8(run(QStringLiteral("pdfinfo"), {pdf}));
    static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    // A missing Pages line gives an empty capture, which toInt turns into 0.
    return pages.match(info).captured(1).toInt();
}

QSizeF pdfPageSize(const QString &pdf)
{
    const QString info = QString::fromUtf8(run(QStringLiteral("pdfinfo"), {pdf}));
    static const QRegularExpression size(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts"));
    const QRegularExpressionMatch m = size.match(info);
    return {m.captured(1).toDouble(), m.captured(2).toDouble()};
}

QString pdfPageToPng(const QString &pdf, int page, int dpi, const QString &pngBase)
{
    // -singlefile stops pdftoppm from appending a page number, which is why the returned path is
    // just the base plus .png.
    run(QStringLiteral("pdftoppm"), {"-png", "-r", QString::number(dpi), "-f", QString::number(page), "-l",
                                     QString::number(page), "-singlefile", pdf, pngBase});
    return pngBase + QStringLiteral(".png");
}

} // namespace kv::test
