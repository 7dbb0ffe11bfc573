#include "cataloguer/export/TextExport.h"

#include "cataloguer/export/ExportFile.h"

namespace kv {

void exportText(const ExportRows &rows, const ExportSections &sections, TextExportWriter::Source source,
                const QString &path, const ExportProgress &progress)
{
    ExportFile file(path);
    writeText(file, rows, sections, source, progress);
}

void writeText(ExportFile &file, const ExportRows &rows, const ExportSections &sections,
               TextExportWriter::Source source, const ExportProgress &progress)
{
    TextExportWriter writer(file.device(), sections, source);
    writer.header();
    const int count = rows.count();
    for (int i = 0; i < count; ++i) {
        if (progress.beforeRecord)
            progress.beforeRecord();
        writer.record(rows.row(i));
        if (progress.recordDone)
            progress.recordDone(i + 1);
    }
    writer.trailer();
    file.commit();
}

} // namespace kv
