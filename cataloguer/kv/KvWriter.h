#pragma once

#include "cataloguer/kv/KvRecord.h"

#include <QByteArray>
#include <QDateTime>

class QIODevice;

namespace kv {

// Writes a KV file of format 14 to a device: the header, then one record after another. Texts are cut to
// the format's maxima after they are put into code page 1252. Writes are gathered and handed to the
// device in large pieces; a device that refuses a write raises kv::Error.
class KvWriter {
public:
    explicit KvWriter(QIODevice &device);

    void writeHeader(const QDateTime &when, qint64 recordCount);
    void write(const KvRecord &record);
    // Hands what is gathered to the device.
    void flush();

private:
    void shortText(const QString &text, int maxLength);
    void flushWhenFull();

    QIODevice &m_device;
    QByteArray m_pending;
};

} // namespace kv
