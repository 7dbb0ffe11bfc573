/*
 * Builds the HTML export's page pieces as code page 1252 bytes and prepares the texts that go into
 * them. addRecordTable encodes its fixed markup once. It then adds one labelled cell per selected,
 * non-empty field, passing values through escaped. linkTo and the letter helpers produce the index
 * cells' targets and the letter pages' names and captions.
 */
#include "cataloguer/export/HtmlPages.h"

#include "cataloguer/export/SizeText.h"
#include "platform/CodePage.h"

#include <algorithm>

namespace kv::html {

namespace {

using F = ExportField;

const QString LabelStart = QStringLiteral("<TR><TD WIDTH=130 VALIGN=\"TOP\" BGCOLOR=SILVER><P><I>");
const QString LabelEnd = QStringLiteral("</I></TD>");
const QString WideCell = QStringLiteral("<TD WIDTH=654 VALIGN=\"TOP\" COLSPAN=1 BGCOLOR=GAINSBORO><P>");
const QString NarrowCell = QStringLiteral("<TD WIDTH=554 VALIGN=\"TOP\" COLSPAN=1 BGCOLOR=GAINSBORO><P>");
const QString CellEnd = QStringLiteral("</TD></TR>");
const QString Eol = QStringLiteral("\r\n");

// ASCII is always present. Any other character counts as present unless encoding it alone gives
// exactly "?".
bool inCodePage1252(char32_t c)
{
    if (c < 0x80)
        return true;
    const QString one = QString::fromUcs4(&c, 1);
    return CodePage::encode(CodePage::Windows1252, one) != "?";
}

QByteArray bytes(const QString &text)
{
    return CodePage::encode(CodePage::Windows1252, text);
}

bool forbiddenInFileName(char32_t c)
{
    // This rejects C0 controls, DEL, the C1 range 0x80–0x9F and the characters Windows forbids in
    // file names.
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) ||
           QStringView(u"\\/:*?\"<>|").contains(QChar(char16_t(c)));
}

} // namespace

QByteArray pageHead()
{
    return QByteArrayLiteral(
        "<HTML>\r\n"
        "<HEAD>\r\n"
        "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1252\">\r\n"
        "<TITLE>Kelvarimondex/32</TITLE>\r\n"
        "</HEAD>\r\n"
        "<BODY LINK=\"#0000ff\" VLINK=\"#800080\" BGCOLOR=\"#ffffff\">\r\n"
        "<FONT SIZE=7 COLOR=\"#0000ff\"><P ALIGN=\"CENTER\">Kelvarimondex/32 Version 3.20</P>\r\n"
        "</B></I></FONT><P ALIGN=\"CENTER\">HTML-Export</P>\r\n"
        "<FONT SIZE=4><P>&nbsp;</P>\r\n"
        "<P>&nbsp;</P></FONT>\r\n");
}

QByteArray letterTableOpening()
{
    return QByteArrayLiteral("<P ALIGN=\"CENTER\"><CENTER><TABLE CELLSPACING=0 BORDER=1 "
                             "BORDERCOLOR=\"#ffffff\" CELLPADDING=4 WIDTH=584>\r\n");
}

QByteArray letterTableClosing()
{
    return QByteArrayLiteral("</TABLE>\r\n</CENTER></P>\r\n");
}

QByteArray pageFooter()
{
    return QByteArrayLiteral("<P ALIGN=\"CENTER\"></P></BODY>\r\n</HTML>\r\n");
}

QByteArray rowStart()
{
    return QByteArrayLiteral("<TR>\r\n");
}

QByteArray rowEnd()
{
    return QByteArrayLiteral("</TR>\r\n");
}

void addRecordTable(ExportBytes &page, const ExportRow &row, const ExportSections &sections)
{
    // Put together as bytes: the fixed texts once encoded, only the values each time.
    static const QByteArray labelStart = bytes(LabelStart);
    static const QByteArray labelEnd = bytes(LabelEnd + Eol);
    static const QByteArray wide = bytes(WideCell);
    static const QByteArray narrow = bytes(NarrowCell);
    static const QByteArray cellEnd = bytes(CellEnd + Eol);
    // This label holds "ö" and "ß", so it is encoded to 1252 bytes once and passed raw at the size
    // field. The other labels spell umlauts as entities because add writes labels unescaped.
    static const QByteArray size = bytes(QStringLiteral("gesamte Größe: "));
    page.add(
        "<P ALIGN=\"CENTER\"><CENTER><TABLE CELLSPACING=0 BORDER=1 BORDERCOLOR=\"#ffffff\" CELLPADDING=4 "
        "WIDTH=684>\r\n"
        "<TR><TD WIDTH=\"100%\" VALIGN=\"TOP\" COLSPAN=2 BGCOLOR=GAINSBORO >\r\n"
        "<P><B><I><FONT SIZE=4>");
    // The name heading is written for every record, even with an empty name.
    page.addAnsi(escaped(row.text(F::Name)));
    page.add("</B></I></FONT></TD></TR>\r\n");

    const auto field = [&page](std::string_view label, const QByteArray &cell, const QString &value) {
        page.addBytes(labelStart);
        page.add(label);
        page.addBytes(labelEnd);
        page.addBytes(cell);
        page.addAnsi(escaped(value));
        page.addBytes(cellEnd);
    };
    const auto filled = [&row](F f) { return !row.text(f).isEmpty(); };
    const auto counted = [&row](F f) {
        const QString &text = row.text(f);
        // A count of "0" counts as absent. Both the count and its total must be present, or
        // neither line appears.
        return !text.isEmpty() && text != u"0";
    };
    // A size in its unit, written as bytes: only ASCII digits and the unit's name.
    const auto sizeField = [&page, &row](std::string_view label, F f) {
        // Example: "2048000" has 7 digits, so it is shown as 2048000/1024 = 2000 KByte. The number
        // goes through addNumber, so it needs no escaping.
        const exportText::SizeInUnit size = exportText::sizeInUnit(exportText::sizeNumber(row.text(f)));
        page.addBytes(labelStart);
        page.add(label);
        page.addBytes(labelEnd);
        page.addBytes(narrow);
        page.addNumber(size.number);
        page.add(' ');
        page.add(size.unit);
        page.addBytes(cellEnd);
    };
    // The medium number and type are written even when empty, unlike the fields below, which need
    // a value.
    if (sections.mediumNumber)
        field("Datentr&auml;gernr.: ", wide, row.text(F::DatentraegerNr));
    if (sections.mediumType)
        field("Datentr&auml;ger.: ", wide, row.text(F::Datentraeger));
    if (sections.category && filled(F::Kategorie))
        field("Kategorie: ", wide, row.text(F::Kategorie));
    if (sections.status && filled(F::Status))
        field("Status: ", narrow, row.text(F::Status));
    if (sections.mediumCount && counted(F::Datentraeger_Anzahl) && counted(F::von)) {
        field("Datentr&auml;ger ", narrow, row.text(F::Datentraeger_Anzahl));
        field("von ", narrow, row.text(F::von));
    }
    if (sections.mediumInfo) {
        if (filled(F::Gesamte_Groesse))
            sizeField(std::string_view(size.constData(), size_t(size.size())), F::Gesamte_Groesse);
        if (filled(F::Freier_Speicher))
            sizeField("freier Speicher: ", F::Freier_Speicher);
        if (filled(F::Laufwerk))
            field("Laufwerk: ", narrow, row.text(F::Laufwerk));
        if (filled(F::Label))
            field("Label: ", narrow, row.text(F::Label));
        if (filled(F::Serien_Nr))
            field("Seriennummer: ", narrow, row.text(F::Serien_Nr));
    }
    if (sections.dateTime && filled(F::Datum_Uhrzeit))
        field("Datum/Uhrzeit: ", narrow, row.text(F::Datum_Uhrzeit));
    if (sections.memo && filled(F::Memo))
        field("Memo: ", narrow, row.text(F::Memo));

    page.add("</TABLE>\r\n</CENTER></P>\r\n");
}

QByteArray indexCell(const QString &pageFileName, const QString &cellText)
{
    // The file name goes through linkTo and the caption through escaped before the whole cell is
    // encoded.
    return bytes(QStringLiteral("<TD WIDTH=\"10%\" VALIGN=\"TOP\" BGCOLOR=GAINSBORO><P><CENTER><A HREF=\"") +
                 linkTo(pageFileName) + QStringLiteral("\">") + escaped(cellText) +
                 QStringLiteral("</A></CENTER></TD>") + Eol);
}

QString escaped(const QString &text)
{
    // Text of plain ASCII with nothing to escape is returned unchanged, without normalising.
    const bool plain = std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.unicode() < 0x80 && c != u'&' && c != u'<' && c != u'>' && c != u'\r' && c != u'\n';
    });
    if (plain)
        return text;
    QString out;
    out.reserve(text.size());
    // NFC joins a base letter and a combining mark into one character where a precomposed form
    // exists. For example, "e" followed by U+0301 becomes "é", which 1252 holds, instead of a
    // reference for the mark.
    const QString composed = text.normalized(QString::NormalizationForm_C);
    for (qsizetype i = 0; i < composed.size(); ++i) {
        const QChar c = composed[i];
        switch (c.unicode()) {
        case u'&':
            out += QStringLiteral("&amp;");
            continue;
        case u'<':
            out += QStringLiteral("&lt;");
            continue;
        case u'>':
            out += QStringLiteral("&gt;");
            continue;
        case u'\r':
            out += Eol;
            // A CR LF pair yields a single CR LF, and a lone CR or LF also becomes CR LF. So
            // "a\nb" and "a\r\nb" both give "a\r\nb".
            if (i + 1 < composed.size() && composed[i + 1] == u'\n')
                ++i;
            continue;
        case u'\n':
            out += Eol;
            continue;
        default:
            break;
        }
        if (c.unicode() < 0x80) {
            out += c;
            continue;
        }
        char32_t code = c.unicode();
        // A surrogate pair is joined into one code point, so U+1F600 becomes "&#128512;" rather
        // than two references.
        if (c.isHighSurrogate() && i + 1 < composed.size() && composed[i + 1].isLowSurrogate())
            code = QChar::surrogateToUcs4(c, composed[++i]);
        if (inCodePage1252(code))
            out += QString::fromUcs4(&code, 1);
        else
            out += QStringLiteral("&#%1;").arg(quint32(code));
    }
    return out;
}

QString linkTo(const QString &fileName)
{
    QString out;
    const QList<uint> codes = fileName.toUcs4();
    // Each code point is kept if it is printable, not one of the breaking characters, in 1252 and
    // outside 0x80–0x9F. Otherwise its UTF-8 bytes are percent-encoded, so "ł" becomes "%C5%82",
    // while "€", which 1252 holds, stays.
    for (uint code : codes) {
        const bool breaks =
            code < 0x20 || code == 0x7F || QStringView(u"\"#%?&\\").contains(QChar(char16_t(code)));
        if (!breaks && inCodePage1252(char32_t(code)) && !(code >= 0x80 && code < 0xA0)) {
            out += QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
            continue;
        }
        const QByteArray utf8 = QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1).toUtf8();
        for (char byte : utf8)
            out += QStringLiteral("%%1").arg(uint(uchar(byte)), 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

std::optional<QString> initialLetter(const QString &name)
{
    if (name.isEmpty())
        return std::nullopt;
    const QChar first = name[0];
    // Only ASCII a–z is upper-cased. "äpfel" and "Äpfel" therefore get different letters and
    // different pages.
    if (first >= u'a' && first <= u'z')
        return QString(QChar(first.unicode() - u'a' + u'A'));
    // A surrogate pair is kept whole, so the letter can be two UTF-16 units long.
    if (first.isHighSurrogate() && name.size() > 1 && name[1].isLowSurrogate())
        return name.left(2);
    return QString(first);
}

QString letterFileToken(const std::optional<QString> &letter)
{
    if (!letter)
        return QStringLiteral("ohneNamen");
    const char32_t code = letter->toUcs4().value(0);
    // Example: "?" (0x3F) gives "x3f", toUpper makes it "X3F", and the replace restores the
    // lower-case "x", giving "x3F".
    if (forbiddenInFileName(code))
        return QStringLiteral("x%1").arg(quint32(code), 0, 16).toUpper().replace(0, 1, u'x');
    return *letter;
}

QString letterCellText(const std::optional<QString> &letter)
{
    return letter ? *letter : QStringLiteral("ohne Namen");
}

} // namespace kv::html
