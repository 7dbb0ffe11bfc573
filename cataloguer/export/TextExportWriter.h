#pragma once

#include "cataloguer/export/ExportBytes.h"
#include "cataloguer/export/ExportRows.h"
#include "cataloguer/export/ExportSections.h"

#include <QByteArray>

class QIODevice;

namespace kv {

// The text export's report: a header, one block of lines per record, a trailer. Lines end in CR LF and
// are written in code page 1252. Every failure of the device raises kv::Error with its message.
class TextExportWriter {
public:
    // The table export writes the medium number line always; the query export only when it has a text.
    enum class Source { Table, Query };

    TextExportWriter(QIODevice &out, const ExportSections &sections, Source source);

    void header();
    // The next record's block; records are numbered 1, 2, 3 ... in the order they are written.
    void record(const ExportRow &row);
    void trailer();

    // The block of one record as bytes, without writing it.
    QByteArray block(qint64 number, const ExportRow &row) const;

private:
    void write(const QByteArray &bytes);
    void addBlock(ExportBytes &out, qint64 number, const ExportRow &row) const;

    QIODevice &m_out;
    ExportSections m_sections;
    Source m_source;
    qint64 m_number = 0;
    ExportBytes m_block; // taken again for each record
};

} // namespace kv
