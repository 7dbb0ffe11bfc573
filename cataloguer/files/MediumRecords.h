#pragma once

#include <QString>

#include <functional>

namespace kv::mediumrecords {

// Deletes the file-list records of one medium: those whose Label equals the label (a blank Label
// equals an empty label) and whose VolID equals the serial number, exactly. The deletion is one
// statement on a connection of its own, run beside the calling thread, which meanwhile calls `between`
// every few milliseconds (to let queued messages run) until it is done, so the window stays responsive
// however large the file list. Either all of the medium's records go or, after a failure, none. A
// missing file list holds no records. Returns how many records were deleted; kv::Error when the file
// list cannot be read or written. The caller keeps every table object off the file meanwhile.
qint64 deleteMediumRecords(const QString &folder, const QString &label, const QString &serial,
                           const std::function<void()> &between = {});

} // namespace kv::mediumrecords
