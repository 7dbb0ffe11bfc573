#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace kv::test {

// Reading a PDF file back with poppler's tools (Debian package poppler-utils), as a reader would.
struct PdfWord {
    QString text;
    QRectF box; // in points from the page's top left
    int page;   // from 1
};

// The text of every page, in reading order ("pdftotext -layout").
QString pdfText(const QString &pdf);
// Every word with its place ("pdftotext -bbox").
QList<PdfWord> pdfWords(const QString &pdf);
// The number of pages and the size of the first, in points ("pdfinfo").
int pdfPageCount(const QString &pdf);
QSizeF pdfPageSize(const QString &pdf);
// Renders one page to a PNG file at the given resolution ("pdftoppm"); returns the PNG's path.
QString pdfPageToPng(const QString &pdf, int page, int dpi, const QString &pngBase);

} // namespace kv::test
