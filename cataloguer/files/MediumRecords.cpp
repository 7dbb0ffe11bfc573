#include "cataloguer/files/MediumRecords.h"

#include "cataloguer/scan/FileList.h"
#include "engine/Query.h"
#include "engine/Table.h"

#include <chrono>
#include <future>

namespace kv::mediumrecords {

namespace {

// How often the calling thread hears `between` while the records are deleted.
constexpr std::chrono::milliseconds pollInterval(10);

qint64 deleteRecords(const QString &folder, const QString &label, const QString &serial)
{
    // A query of this thread's own: its connection lives and dies here.
    Query query;
    query.setDatabaseName(folder);
    query.setSql(QStringLiteral("DELETE FROM kv32list WHERE IFNULL(Label, '') = :Label AND "
                                "IFNULL(VolID, '') = :VolID"));
    query.setParam(QStringLiteral("Label"), label);
    query.setParam(QStringLiteral("VolID"), serial);
    return query.execSql();
}

} // namespace

qint64 deleteMediumRecords(const QString &folder, const QString &label, const QString &serial,
                           const std::function<void()> &between)
{
    const QString path = filelist::tablePath(folder);
    if (path.isEmpty() || !Table::tableFileExists(path))
        return 0;
    std::future<qint64> deleted = std::async(std::launch::async, deleteRecords, folder, label, serial);
    while (deleted.wait_for(pollInterval) != std::future_status::ready) {
        if (between)
            between();
    }
    if (between)
        between();
    return deleted.get();
}

} // namespace kv::mediumrecords
