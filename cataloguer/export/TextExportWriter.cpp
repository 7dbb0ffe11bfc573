#include "cataloguer/export/TextExportWriter.h"

#include "cataloguer/export/ExportFile.h"
#include "cataloguer/export/SizeText.h"
#include "platform/CodePage.h"

#include <QIODevice>

namespace kv {

namespace {

using F = ExportField;

const QString Indent = QStringLiteral("       "); // 7 blanks

QString sizeLine(const QString &label, const QString &text)
{
    const int n = exportText::sizeNumber(text);
    return Indent + label + QString::number(n) + QStringLiteral("  (") + exportText::sizeUnitText(n) + u')';
}

} // namespace

TextExportWriter::TextExportWriter(QIODevice &out, const ExportSections &sections, Source source)
    : m_out(out), m_sections(sections), m_source(source)
{
}

void TextExportWriter::write(const QByteArray &bytes)
{
    writeFully(m_out, bytes);
}

void TextExportWriter::header()
{
    write(QByteArrayLiteral("\r\n"
                            "                          Kelvarimondex Export-Tool\r\n"
                            "                                 Version 3.20\r\n"
                            "\r\n"
                            "\r\n"));
}

void TextExportWriter::trailer()
{
    write(QByteArrayLiteral("\r\n"
                            "                  >>>>>>>>>>>>>>  Datei Ende  <<<<<<<<<<<<<< \r\n"));
}

void TextExportWriter::record(const ExportRow &row)
{
    write(block(++m_number, row));
}

QByteArray TextExportWriter::block(qint64 number, const ExportRow &row) const
{
    QString text;
    const auto line = [&text](const QString &content) {
        text += content;
        text += QStringLiteral("\r\n");
    };
    // A line that needs a column the record lacks is left out; the rest of the block is still written.
    const auto has = [&row](F field) { return row.value(field).has_value(); };
    const auto filled = [&row](F field) { return !row.text(field).isEmpty(); };

    if (has(F::Name))
        line(QStringLiteral("%1 ").arg(number, 6) + row.text(F::Name));
    if (m_sections.mediumNumber && has(F::DatentraegerNr) &&
        (m_source == Source::Table || filled(F::DatentraegerNr)))
        line(Indent + QStringLiteral("Datentraegernummer: ") + row.text(F::DatentraegerNr));
    if (m_sections.mediumCount && filled(F::Datentraeger_Anzahl) && filled(F::von))
        line(Indent + QStringLiteral("Datentraeger ") + row.text(F::Datentraeger_Anzahl) +
             QStringLiteral(" von ") + row.text(F::von));
    if (m_sections.mediumInfo) {
        if (filled(F::Laufwerk))
            line(Indent + QStringLiteral("Laufwerk: ") + row.text(F::Laufwerk));
        if (filled(F::Label))
            line(Indent + QStringLiteral("Label: ") + row.text(F::Label));
        if (filled(F::Serien_Nr))
            line(Indent + QStringLiteral("Seriennummer: ") + row.text(F::Serien_Nr));
        if (filled(F::Gesamte_Groesse))
            line(sizeLine(QStringLiteral("Gesamte Groesse: "), row.text(F::Gesamte_Groesse)));
        if (filled(F::Freier_Speicher))
            line(sizeLine(QStringLiteral("Freier Speicher: "), row.text(F::Freier_Speicher)));
    }
    if (m_sections.mediumType && has(F::Datentraeger))
        line(Indent + QStringLiteral("Datentraeger: ") + row.text(F::Datentraeger));
    if (m_sections.dateTime && filled(F::Datum_Uhrzeit))
        line(Indent + QStringLiteral("Datum/Uhrzeit: ") + row.text(F::Datum_Uhrzeit));
    if (m_sections.status && filled(F::Status))
        line(Indent + QStringLiteral("Status: ") + row.text(F::Status));
    if (m_sections.category && filled(F::Kategorie))
        line(Indent + QStringLiteral("Kategorie: ") + row.text(F::Kategorie));
    line(Indent + QString(71, u'-'));
    return CodePage::encode(CodePage::Windows1252, text);
}

} // namespace kv
