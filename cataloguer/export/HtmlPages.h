#pragma once

#include "cataloguer/export/ExportBytes.h"
#include "cataloguer/export/ExportRows.h"
#include "cataloguer/export/ExportSections.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The pieces of the HTML export's pages as bytes: lines end in CR LF, characters are code page 1252 as
// the pages declare. Texts from the catalogue are escaped where they would break the page ("&", "<",
// ">"), and a character that code page 1252 lacks is written as a numeric character reference, so every
// name and memo appears in the browser as it was entered.
namespace kv::html {

// The head of every page (the single page, the index page, each letter page).
QByteArray pageHead();
// The line that opens the index page's table of letters.
QByteArray letterTableOpening();
// The lines that close the index page's table of letters.
QByteArray letterTableClosing();
// The two lines that end every page.
QByteArray pageFooter();
// One record as a table of labels and values, added to the page.
void addRecordTable(ExportBytes &page, const ExportRow &row, const ExportSections &sections);
// One cell of the index page linking to a letter page.
QByteArray indexCell(const QString &pageFileName, const QString &cellText);
QByteArray rowStart();
QByteArray rowEnd();

// A text for the page: "&", "<" and ">" as entities, characters outside code page 1252 as "&#n;", line
// breaks of any kind as CR LF.
QString escaped(const QString &text);
// A file name as the link of an A HREF: characters that would end the attribute or change the link's
// meaning ('"', "#", "%", "?", "&", "\", control characters) and characters outside code page 1252 are
// percent-encoded (as UTF-8); the rest stays as it is.
QString linkTo(const QString &fileName);

// The initial letter of a Name: its first character, a to z upper-cased, every other character as it
// is; none for an empty Name.
std::optional<QString> initialLetter(const QString &name);
// The part of a letter page's file name that stands for its letter: the letter itself, or "x" and its
// code in hexadecimal for a letter that cannot stand in a file name (\ / : * ? " < > | and control
// characters). Records without a Name go to the page "ohneNamen".
QString letterFileToken(const std::optional<QString> &letter);
// The index cell's text: the letter, or "ohne Namen".
QString letterCellText(const std::optional<QString> &letter);

} // namespace kv::html
