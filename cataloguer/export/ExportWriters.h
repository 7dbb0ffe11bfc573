#pragma once

#include "cataloguer/export/ExportSections.h"

#include <QString>

namespace kv {

// The writers the export dialogs end in, each into the file at path: the catalogue as text (ASCII) or
// HTML pages (HTML, split by initial letter or not), or the current query's result as text (ASCIISQL).
// The main window carries them out; each reports its own failures.
class ExportWriters {
public:
    virtual ~ExportWriters() = default;

    virtual void ASCII(const ExportSections &sections, const QString &path) = 0;
    virtual void ASCIISQL(const ExportSections &sections, const QString &path) = 0;
    virtual void HTML(const ExportSections &sections, bool split, const QString &path) = 0;
};

} // namespace kv
