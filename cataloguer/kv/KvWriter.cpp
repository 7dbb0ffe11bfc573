/*
 * Gathers the header and records in m_pending and hands them to the device once 64 KiB is reached
 * and whenever flush is called. The caller has to flush at the end, or the last records stay in
 * the buffer.
 */
#include "cataloguer/kv/KvWriter.h"

#include "cataloguer/kv/KvFormat.h"
#include "platform/CodePage.h"
#include "platform/Error.h"

#include <QIODevice>

namespace kv {

namespace {

constexpr qsizetype FlushSize = 1 << 16;

} // namespace

KvWriter::KvWriter(QIODevice &device) : m_device(device)
{
    // A record takes at most 1118 bytes (four 255-byte texts, plus the medium code, the number and
    // the shorter texts). Since a flush follows once 65536 is reached, the buffer never grows past
    // this reserve.
    m_pending.reserve(FlushSize + 4096);
}

void KvWriter::writeHeader(const QDateTime &when, qint64 recordCount)
{
    m_pending.append(kvformat::encodeHeader(when, recordCount));
}

void KvWriter::write(const KvRecord &record)
{
    shortText(record.name, kvformat::LongTextMax);
    m_pending.append(char(record.mediumCode));
    // This yields exactly five bytes: a shorter number is padded with blanks on the right, and a
    // longer one is cut.
    m_pending.append(record.mediumNumber.leftJustified(kvformat::MediumNumberWidth, ' ', true));
    shortText(record.memo, kvformat::LongTextMax);
    shortText(record.mediaCount, kvformat::SetNumberMax);
    shortText(record.placeInSet, kvformat::SetNumberMax);
    shortText(record.serial, kvformat::SerialMax);
    shortText(record.label, kvformat::LabelMax);
    shortText(record.totalSize, kvformat::SizeMax);
    shortText(record.freeSpace, kvformat::SizeMax);
    shortText(record.category, kvformat::LongTextMax);
    m_pending.append(char(record.drive));
    shortText(record.status, kvformat::LongTextMax);
    shortText(record.dateTime, kvformat::DateTimeMax);
    flushWhenFull();
}

void KvWriter::shortText(const QString &text, int maxLength)
{
    // Code page 1252 uses one byte per character, so cutting bytes cuts characters, and the at
    // most 254 bytes fit the length byte.
    const QByteArray bytes = CodePage::encode(CodePage::Windows1252, text).left(maxLength);
    m_pending.append(char(bytes.size()));
    m_pending.append(bytes);
}

void KvWriter::flushWhenFull()
{
    if (m_pending.size() >= FlushSize)
        flush();
}

void KvWriter::flush()
{
    if (m_pending.isEmpty())
        return;
    // A partial write counts as a failure.
    if (m_device.write(m_pending) != m_pending.size())
        throw Error(
            QStringLiteral("Die Datei kann nicht geschrieben werden: %1").arg(m_device.errorString()));
    // resize(0), not clear(): the buffer keeps its capacity for the next records.
    m_pending.resize(0);
}

} // namespace kv
