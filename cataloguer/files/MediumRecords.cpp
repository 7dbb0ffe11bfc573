#include "cataloguer/files/MediumRecords.h"

#include "cataloguer/scan/FileList.h"
#include "engine/Query.h"
#include "engine/Table.h"

#include <QElapsedTimer>

namespace kv::mediumrecords {

namespace {

// How long one group may keep the window still, and the bounds of a group (in record numbers).
constexpr qint64 groupMilliseconds = 40;
constexpr qint64 firstGroup = 8192;
constexpr qint64 smallestGroup = 256;

struct RecordNumbers {
    qint64 first = 0;
    qint64 last = -1;
};

RecordNumbers recordNumbers(Query &query)
{
    query.setSql(QStringLiteral("SELECT MIN(rowid), MAX(rowid) FROM kv32list"));
    query.open();
    RecordNumbers numbers;
    if (!query.fields()[0]->isNull()) {
        numbers.first = query.fields()[0]->asInteger();
        numbers.last = query.fields()[1]->asInteger();
    }
    query.close();
    return numbers;
}

} // namespace

qint64 deleteMediumRecords(const QString &folder, const QString &label, const QString &serial,
                           const std::function<void()> &between)
{
    const QString path = filelist::tablePath(folder);
    if (path.isEmpty() || !Table::tableFileExists(path))
        return 0;
    Query query;
    query.setDatabaseName(folder);
    const RecordNumbers numbers = recordNumbers(query);

    qint64 deleted = 0;
    qint64 group = firstGroup;
    QElapsedTimer clock;
    // Groups by record number: each reads only its own stretch of the file.
    for (qint64 after = numbers.first - 1; after < numbers.last;) {
        const qint64 upTo = std::min(numbers.last, after + group);
        clock.start();
        query.setSql(QStringLiteral("DELETE FROM kv32list WHERE rowid > :Von AND rowid <= :Bis AND "
                                    "IFNULL(Label, '') = :Label AND IFNULL(VolID, '') = :VolID"));
        query.clearParams();
        query.setParam(QStringLiteral("Von"), after);
        query.setParam(QStringLiteral("Bis"), upTo);
        query.setParam(QStringLiteral("Label"), label);
        query.setParam(QStringLiteral("VolID"), serial);
        deleted += query.execSql();
        after = upTo;
        // The next group as large as fits the time, growing or shrinking at most fourfold.
        const qint64 spent = std::max<qint64>(1, clock.elapsed());
        group = std::clamp(group * groupMilliseconds / spent, std::max(smallestGroup, group / 4), group * 4);
        if (between)
            between();
    }
    return deleted;
}

} // namespace kv::mediumrecords
