/*
 * Walks a KV file in memory with a cursor that starts just past the header. Format 14 reads all
 * fields, and every other format reads the format-13 layout. take() checks each read against the
 * end of the bytes and raises Error rather than reading past it.
 */
#include "cataloguer/kv/KvReader.h"

#include "cataloguer/kv/KvFormat.h"
#include "platform/CodePage.h"
#include "platform/Error.h"

namespace kv {

namespace {

Error beyondEnd()
{
    return Error(QStringLiteral("Lesen über Dateiende hinaus."));
}

} // namespace

KvReader::KvReader(QByteArrayView bytes, quint8 format)
    : m_bytes(bytes), m_format(format), m_pos(kvformat::HeaderSize)
{
}

qint64 KvReader::announcedCount() const
{
    if (m_bytes.size() < kvformat::HeaderSize)
        throw beyondEnd();
    return kvformat::decodeRecordCount(m_bytes);
}

bool KvReader::next(KvRecord &record)
{
    // This is checked on each call, so an empty or cut header fails on the first next().
    if (m_bytes.size() < kvformat::HeaderSize)
        throw beyondEnd();
    // Only an end that falls exactly between records ends the read; leftover bytes that are too
    // few for a record raise Error further on.
    if (m_pos >= m_bytes.size())
        return false;
    record.name = shortText();
    if (m_format == kvformat::CurrentFormat) {
        record.mediumCode = byte();
        record.mediumNumber = take(kvformat::MediumNumberWidth).toByteArray();
        record.memo = shortText();
        record.mediaCount = shortText();
        record.placeInSet = shortText();
        record.serial = shortText();
        record.label = shortText();
        record.totalSize = shortText();
        record.freeSpace = shortText();
        record.category = shortText();
        record.drive = byte();
        record.status = shortText();
        record.dateTime = shortText();
    } else {
        record.mediumTypeText = fixedText(kvformat::OldMediumTypeWidth);
        record.mediumNumber = take(kvformat::MediumNumberWidth).toByteArray();
        record.memo = shortText();
    }
    return true;
}

quint8 KvReader::byte()
{
    // take(1) throws at the end before the index is read.
    return quint8(take(1)[0]);
}

QByteArrayView KvReader::take(qsizetype size)
{
    // Comparing the bytes left with size keeps the test from adding to m_pos.
    if (m_bytes.size() - m_pos < size)
        throw beyondEnd();
    const QByteArrayView part = m_bytes.sliced(m_pos, size);
    m_pos += size;
    return part;
}

QString KvReader::shortText()
{
    // The length byte allows 0 to 255 bytes, and 0 gives an empty text.
    const quint8 length = byte();
    return CodePage::decode(CodePage::Windows1252, take(length));
}

QString KvReader::fixedText(qsizetype size)
{
    return CodePage::decode(CodePage::Windows1252, take(size));
}

} // namespace kv
