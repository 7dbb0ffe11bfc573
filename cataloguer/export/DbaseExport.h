#pragma once

#include "cataloguer/export/ExportProgress.h"
#include "cataloguer/export/ExportRows.h"

#include <QString>

namespace kv {

// Copies the records into a new dBase IV table at path (code page 850), with the fourteen columns from
// "Name" to "Memo". The file is put in place only when complete; kv::Error with a German message on any
// failure, the file named by path then as it was. Returns how many values were longer than their
// column and were cut to fit.
int exportDbase(ExportRows &rows, const QString &path, const ExportProgress &progress = {});

} // namespace kv
