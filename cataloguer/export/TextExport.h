#pragma once

#include "cataloguer/export/ExportProgress.h"
#include "cataloguer/export/ExportRows.h"
#include "cataloguer/export/ExportSections.h"
#include "cataloguer/export/TextExportWriter.h"

#include <QString>

namespace kv {

class ExportFile;

// Writes the records as the text export's report into the file at path (created or replaced only when
// the whole report is written). kv::Error with a German message on any failure; the file named by path
// is then as it was.
void exportText(ExportRows &rows, const ExportSections &sections, TextExportWriter::Source source,
                const QString &path, const ExportProgress &progress = {});
// The same into a file already created, which it puts in place at the end.
void writeText(ExportFile &file, ExportRows &rows, const ExportSections &sections,
               TextExportWriter::Source source, const ExportProgress &progress = {});

} // namespace kv
