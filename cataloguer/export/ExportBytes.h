#pragma once

#include <QByteArray>
#include <QStringView>

#include <string>
#include <string_view>

namespace kv {

// The bytes of an export put together piece by piece: fixed ASCII texts as they are, values in code
// page 1252. A writer keeps one and clears it for each record, so its memory is taken once.
class ExportBytes {
public:
    void clear() { m_bytes.clear(); }
    void add(std::string_view ascii) { m_bytes.append(ascii); }
    void addBytes(const QByteArray &bytes) { m_bytes.append(bytes.constData(), size_t(bytes.size())); }
    void add(char c) { m_bytes.push_back(c); }
    void addAnsi(QStringView text);
    // The decimal digits, right-aligned in width characters (wider when they need more).
    void addNumber(qint64 number, int width = 0);
    // The bytes so far, valid until the next change.
    QByteArray view() const { return QByteArray::fromRawData(m_bytes.data(), qsizetype(m_bytes.size())); }
    QByteArray copy() const { return QByteArray(m_bytes.data(), qsizetype(m_bytes.size())); }
    qsizetype size() const { return qsizetype(m_bytes.size()); }

private:
    std::string m_bytes;
};

} // namespace kv
