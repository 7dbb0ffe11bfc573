#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace kv {

// The one file through which KV files are read; at most one is open at a time. It is opened for reading
// only, so that old KV files on CDs and write-protected shares can be opened and imported.
class KvFile {
public:
    // False when the file does not exist or cannot be opened so. The path is in the stored form of file
    // names (storedFileName).
    bool open(const QString &path);
    bool isOpen() const { return m_file.isOpen(); }
    qint64 size() const { return m_file.size(); }
    // The byte at offset 22; kv::Error for a file shorter than the header.
    quint8 formatByte();
    // The whole file, from offset 0; kv::Error when it cannot be read.
    QByteArray readAll();
    void close() { m_file.close(); }

private:
    QFile m_file;
    QString m_path;
};

} // namespace kv

extern kv::KvFile KVFile;
