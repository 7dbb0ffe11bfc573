#pragma once

#include "cataloguer/kv/KvRecord.h"

#include <QByteArrayView>

namespace kv {

// Reads the records of a KV file held in memory, from its first record up to the end of the file; the
// header's record count only sizes a progress display. A record cut short by the end of the file raises
// kv::Error.
class KvReader {
public:
    // bytes: the whole file; format: its format byte, 13 or 14.
    KvReader(QByteArrayView bytes, quint8 format);

    // The count the header announces; kv::Error when the file is shorter than its header.
    qint64 announcedCount() const;
    // The next record, or false at the end of the file.
    bool next(KvRecord &record);

private:
    quint8 byte();
    QByteArrayView take(qsizetype size);
    QString shortText();
    QString fixedText(qsizetype size);

    QByteArrayView m_bytes;
    quint8 m_format;
    qsizetype m_pos;
};

} // namespace kv
