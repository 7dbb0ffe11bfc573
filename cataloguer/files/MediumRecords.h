#pragma once

#include <QString>

#include <functional>

namespace kv::mediumrecords {

// Deletes the file-list records of one medium: those whose Label equals the label (a blank Label
// equals an empty label) and whose VolID equals the serial number, exactly. The file list in the
// folder is worked through in groups of records, each written when done, and `between` runs after
// each group (queued messages), so a large file list never holds the window still for long. The
// records of groups already done stay deleted when a later group fails. A missing file list holds no
// records. Returns how many records were deleted; kv::Error when the file list cannot be read or
// written. The caller keeps every table object off the file meanwhile.
qint64 deleteMediumRecords(const QString &folder, const QString &label, const QString &serial,
                           const std::function<void()> &between = {});

} // namespace kv::mediumrecords
