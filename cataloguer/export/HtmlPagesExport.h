#pragma once

#include "cataloguer/export/ExportProgress.h"
#include "cataloguer/export/ExportRows.h"
#include "cataloguer/export/ExportSections.h"

#include <QString>

namespace kv {

class ExportFile;

// Writes the records as HTML pages: all into the page at path, or, split, an index page at path with one
// link per initial letter and the records of each letter in a page of their own beside it (the chosen
// name without its last five characters, "_", the letter, ".HTML"). The records come in the order given;
// a letter that comes back after another one adds its records to its own page, which keeps one cell in
// the index.
//
// The pages are put in place together at the end: kv::Error with a German message on any failure, and
// then every file named by the export is as it was.
void exportHtml(ExportRows &rows, const ExportSections &sections, bool split, const QString &path,
                const ExportProgress &progress = {});
// The same with the chosen page already created; it is put in place at the end with the letter pages.
void writeHtml(ExportFile &chosen, ExportRows &rows, const ExportSections &sections, bool split,
               const ExportProgress &progress = {});

// The letter page of a letter token beside the chosen index page path.
QString htmlLetterPagePath(const QString &indexPath, const QString &letterToken);

} // namespace kv
