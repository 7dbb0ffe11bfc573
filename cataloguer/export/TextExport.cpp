/*
 * Drives the text report. The writer writes the header, one block per record and the trailer to
 * the file's device, and the file is committed only at the end.
 */
#include "cataloguer/export/TextExport.h"

#include "cataloguer/export/ExportFile.h"

namespace kv {

void exportText(ExportRows &rows, const ExportSections &sections, TextExportWriter::Source source,
                const QString &path, const ExportProgress &progress)
{
    ExportFile file(path);
    writeText(file, rows, sections, source, progress);
}

void writeText(ExportFile &file, ExportRows &rows, const ExportSections &sections,
               TextExportWriter::Source source, const ExportProgress &progress)
{
    TextExportWriter writer(file.device(), sections, source);
    writer.header();
    ExportRow row;
    // Both progress callbacks are optional, and recordDone receives the count of records written
    // so far, starting at 1.
    for (int done = 0; rows.next(row);) {
        if (progress.beforeRecord)
            progress.beforeRecord();
        writer.record(row);
        if (progress.recordDone)
            progress.recordDone(++done);
    }
    writer.trailer();
    // The commit is reached only when every record and the trailer were written, because a failure
    // above never gets here.
    file.commit();
}

} // namespace kv
