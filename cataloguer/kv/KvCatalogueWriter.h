#pragma once

#include <QDateTime>

#include <functional>

class QIODevice;

namespace kv {

class Table;

// What an export reports while it runs: the number of records before the first one is written, and each
// record written.
struct KvExportProgress {
    std::function<void(qint64 recordCount)> started;
    std::function<void()> step;
};

// Writes an open catalogue table as a KV file of format 14: a record still pending is posted first, the
// table is reopened on its primary index (the records come in "Name" order, and the table stays in that
// order afterwards) and every record is written with the writer's rules. Errors go to the caller.
void writeCatalogueAsKv(Table &catalogue, QIODevice &device, const QDateTime &now,
                        const KvExportProgress &progress);

} // namespace kv
