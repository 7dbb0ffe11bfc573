#include "cataloguer/export/TextExportWriter.h"

#include "cataloguer/export/ExportFile.h"
#include "cataloguer/export/SizeText.h"
#include "platform/CodePage.h"

#include <QIODevice>

namespace kv {

namespace {

using F = ExportField;

QByteArray ansi(const QString &text)
{
    return CodePage::encode(CodePage::Windows1252, text);
}

// The block is put together as bytes: the fixed texts are ASCII, only the values need encoding.
class Block {
public:
    Block() { m_bytes.reserve(1024); }

    void line(const char *label, const QString &value)
    {
        m_bytes.append("       ");
        m_bytes.append(label);
        m_bytes.append(ansi(value));
        m_bytes.append("\r\n");
    }
    void raw(const QByteArray &bytes) { m_bytes.append(bytes); }
    void sizeLine(const char *label, const QString &text)
    {
        const int n = exportText::sizeNumber(text);
        m_bytes.append("       ");
        m_bytes.append(label);
        m_bytes.append(QByteArray::number(n));
        m_bytes.append("  (");
        m_bytes.append(exportText::sizeUnitText(n).toLatin1());
        m_bytes.append(")\r\n");
    }
    QByteArray take() { return std::move(m_bytes); }

private:
    QByteArray m_bytes;
};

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
    Block block;
    // A line that needs a column the record lacks is left out; the rest of the block is still written.
    const auto has = [&row](F field) { return row.value(field).has_value(); };
    const auto filled = [&row](F field) { return !row.text(field).isEmpty(); };

    if (has(F::Name)) {
        QByteArray first = QByteArray::number(number).rightJustified(6, ' ');
        first.append(' ');
        first.append(ansi(row.text(F::Name)));
        first.append("\r\n");
        block.raw(first);
    }
    if (m_sections.mediumNumber && has(F::DatentraegerNr) &&
        (m_source == Source::Table || filled(F::DatentraegerNr)))
        block.line("Datentraegernummer: ", row.text(F::DatentraegerNr));
    if (m_sections.mediumCount && filled(F::Datentraeger_Anzahl) && filled(F::von))
        block.line("Datentraeger ",
                   row.text(F::Datentraeger_Anzahl) + QStringLiteral(" von ") + row.text(F::von));
    if (m_sections.mediumInfo) {
        if (filled(F::Laufwerk))
            block.line("Laufwerk: ", row.text(F::Laufwerk));
        if (filled(F::Label))
            block.line("Label: ", row.text(F::Label));
        if (filled(F::Serien_Nr))
            block.line("Seriennummer: ", row.text(F::Serien_Nr));
        if (filled(F::Gesamte_Groesse))
            block.sizeLine("Gesamte Groesse: ", row.text(F::Gesamte_Groesse));
        if (filled(F::Freier_Speicher))
            block.sizeLine("Freier Speicher: ", row.text(F::Freier_Speicher));
    }
    if (m_sections.mediumType && has(F::Datentraeger))
        block.line("Datentraeger: ", row.text(F::Datentraeger));
    if (m_sections.dateTime && filled(F::Datum_Uhrzeit))
        block.line("Datum/Uhrzeit: ", row.text(F::Datum_Uhrzeit));
    if (m_sections.status && filled(F::Status))
        block.line("Status: ", row.text(F::Status));
    if (m_sections.category && filled(F::Kategorie))
        block.line("Kategorie: ", row.text(F::Kategorie));
    block.line("-----------------------------------------------------------------------", QString());
    return block.take();
}

} // namespace kv
