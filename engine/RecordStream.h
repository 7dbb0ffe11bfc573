#pragma once

#include <QList>
#include <QString>
#include <QVariantList>
#include <memory>

namespace kv {

class DataSet;
class SqliteStatement;

// The records of a data set in its current order, read one after the other from the first without
// moving its cursor: for writing a whole table or result into a file. Valid while the data set stays
// open; a change to the data set meanwhile may or may not be seen.
class RecordStream {
public:
    virtual ~RecordStream() = default;
    // The values of the next record (of the fields asked for, in that order); false after the last.
    virtual bool next(QVariantList &values) = 0;
    // The same as texts, as a file shows them: a number as its digits (a fraction in its shortest form),
    // bytes read as UTF-8, an empty field as the empty text. The strings given are written over, their
    // memory taken again where nothing else shares it.
    virtual bool nextTexts(QList<QString> &texts);

    // Reads through the data set's places in windows.
    static std::unique_ptr<RecordStream> inWindows(DataSet &data, const QList<int> &fields);
    // Steps a statement whose columns are the fields asked for, in the order of the records. cacheKiB:
    // the page cache its connection may grow to while the stream lives (0: as it is).
    static std::unique_ptr<RecordStream> ofStatement(std::unique_ptr<SqliteStatement> statement,
                                                     int cacheKiB = 0);
};

} // namespace kv
