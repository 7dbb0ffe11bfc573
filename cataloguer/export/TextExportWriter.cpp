/*
 * Writes the text report's bytes. The header and trailer are fixed ASCII, and each record is
 * assembled as a block in a buffer before one write through writeFully. The expected order of
 * calls is header, then record for each row, then trailer. record numbers the blocks from 1
 * through m_number, counting every call. block builds the same bytes for a given number and
 * returns a copy without writing anything.
 */
#include "cataloguer/export/TextExportWriter.h"

#include "cataloguer/export/ExportFile.h"
#include "cataloguer/export/SizeText.h"

#include <QIODevice>

namespace kv {

namespace {

using F = ExportField;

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
    // The one buffer is reused across records and cleared, so each write carries only this
    // record's block.
    m_block.clear();
    addBlock(m_block, ++m_number, row);
    write(m_block.view());
}

QByteArray TextExportWriter::block(qint64 number, const ExportRow &row) const
{
    ExportBytes bytes;
    addBlock(bytes, number, row);
    return bytes.copy();
}

void TextExportWriter::addBlock(ExportBytes &out, qint64 number, const ExportRow &row) const
{
    // Put together as bytes: the fixed texts are ASCII, only the values need encoding.
    const auto line = [&out](std::string_view label, QStringView value) {
        out.add("       ");
        out.add(label);
        out.addAnsi(value);
        out.add("\r\n");
    };
    // Example: "123456789" is written as "123456789  (117 MByte)", because 9 digits select MByte
    // and 123456789/1048576 = 117.
    const auto sizeLine = [&out](std::string_view label, const QString &text) {
        const qint64 n = exportText::sizeNumber(text);
        const exportText::SizeInUnit size = exportText::sizeInUnit(n);
        out.add("       ");
        out.add(label);
        out.addNumber(n);
        out.add("  (");
        out.addNumber(size.number);
        out.add(' ');
        out.add(size.unit);
        out.add(")\r\n");
    };
    // A line that needs a column the record lacks is left out; the rest of the block is still written.
    const auto filled = [&row](F field) { return !row.text(field).isEmpty(); };

    // Without a Name column the heading line is left out, but record has already advanced the
    // running number.
    if (row.has(F::Name)) {
        // The running number six wide, wider from a million on.
        out.addNumber(number, 6);
        out.add(' ');
        out.addAnsi(row.text(F::Name));
        out.add("\r\n");
    }
    // For Source::Table the line appears even with an empty value. For any other source it needs a
    // value.
    if (m_sections.mediumNumber && row.has(F::DatentraegerNr) &&
        (m_source == Source::Table || filled(F::DatentraegerNr)))
        line("Datentraegernummer: ", row.text(F::DatentraegerNr));
    // Both texts only need to be non-empty, so unlike the HTML export a count of "0" is still
    // written.
    if (m_sections.mediumCount && filled(F::Datentraeger_Anzahl) && filled(F::von)) {
        out.add("       Datentraeger ");
        out.addAnsi(row.text(F::Datentraeger_Anzahl));
        out.add(" von ");
        out.addAnsi(row.text(F::von));
        out.add("\r\n");
    }
    if (m_sections.mediumInfo) {
        if (filled(F::Laufwerk))
            line("Laufwerk: ", row.text(F::Laufwerk));
        if (filled(F::Label))
            line("Label: ", row.text(F::Label));
        if (filled(F::Serien_Nr))
            line("Seriennummer: ", row.text(F::Serien_Nr));
        if (filled(F::Gesamte_Groesse))
            sizeLine("Gesamte Groesse: ", row.text(F::Gesamte_Groesse));
        if (filled(F::Freier_Speicher))
            sizeLine("Freier Speicher: ", row.text(F::Freier_Speicher));
    }
    // The type line only needs the column, so an empty type still prints its label.
    if (m_sections.mediumType && row.has(F::Datentraeger))
        line("Datentraeger: ", row.text(F::Datentraeger));
    if (m_sections.dateTime && filled(F::Datum_Uhrzeit))
        line("Datum/Uhrzeit: ", row.text(F::Datum_Uhrzeit));
    if (m_sections.status && filled(F::Status))
        line("Status: ", row.text(F::Status));
    if (m_sections.category && filled(F::Kategorie))
        line("Kategorie: ", row.text(F::Kategorie));
    // The dashes go in as the label with an empty value, which closes every block with a separator
    // line even when nothing else was written.
    line("-----------------------------------------------------------------------", QStringView());
}

} // namespace kv
