#include "cataloguer/kv/KvFile.h"

#include "cataloguer/kv/KvFormat.h"
#include "platform/Error.h"

kv::KvFile KVFile;

namespace kv {

bool KvFile::open(const QString &path)
{
    m_file.close();
    m_file.setFileName(path);
    return m_file.open(QIODevice::ReadOnly | QIODevice::ExistingOnly);
}

quint8 KvFile::formatByte()
{
    char format = 0;
    if (!m_file.seek(kvformat::FormatOffset) || m_file.read(&format, 1) != 1)
        throw Error(QStringLiteral("Lesen über Dateiende hinaus."));
    return quint8(format);
}

QByteArray KvFile::readAll()
{
    if (!m_file.seek(0))
        throw Error(QStringLiteral("Die Datei %1 kann nicht gelesen werden.").arg(m_file.fileName()));
    QByteArray bytes = m_file.readAll();
    if (bytes.size() != m_file.size())
        throw Error(QStringLiteral("Die Datei %1 kann nicht gelesen werden.").arg(m_file.fileName()));
    return bytes;
}

} // namespace kv
