/*
 * Spools query rows into an unnamed temporary file in a compact binary form and reads runs of them
 * back. append encodes the statement's current row into a memory buffer and writes the buffer out
 * with pwrite once it reaches 1 MiB. It also records the byte offset where every 64th row starts.
 * read flushes the buffer and loads the bytes from the mark at or before the first row asked for
 * up to the mark after the last. It then decodes them, skipping the rows ahead of the first.
 */
#include "engine/ResultSpool.h"

#include "engine/EngineError.h"
#include "platform/SystemErrorText.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace kv {

namespace {

// With a mark every 64 rows, a read starting at any row decodes and skips at most 63 rows before
// it.
constexpr qint64 rowsPerMark = 64;
constexpr qsizetype flushSize = 1 << 20;

// Each field is a kind byte followed by 8 bytes in this machine's layout for numbers, a length and
// the bytes for texts and blobs, and nothing for a null.
enum Kind : char { Null, Integer, Real, Text, Blob };

// Appends bytes at the end of a buffer that was made large enough beforehand.
class Out {
public:
    explicit Out(std::vector<char> &buffer) : m_buffer(buffer) {}
    void byte(char value) { m_buffer.push_back(value); }
    void bytes(const void *data, size_t size)
    {
        const size_t at = m_buffer.size();
        m_buffer.resize(at + size);
        if (size > 0)
            std::memcpy(m_buffer.data() + at, data, size);
    }
    // Lengths take 7 bits per byte, lowest first, with the high bit set while more bytes follow:
    // 300 becomes 0xAC 0x02.
    void length(quint64 value)
    {
        while (value >= 0x80) {
            byte(char(value | 0x80));
            value >>= 7;
        }
        byte(char(value));
    }

private:
    std::vector<char> &m_buffer;
};

// An unnamed file in the first temporary folder that takes one: a disk folder before the memory one.
int openUnnamedFile()
{
    const QByteArray folders[] = {QByteArrayLiteral("/var/tmp"), QFile::encodeName(QDir::tempPath())};
    int error = 0;
    for (const QByteArray &folder : folders) {
        // O_TMPFILE makes a file with no name in the folder, so it disappears when the descriptor
        // is closed; a folder whose file system does not support it fails, and the next folder is
        // tried.
        const int fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd >= 0)
            return fd;
        error = errno;
    }
    // Only the last folder's errno reaches the message.
    throw Error(engineMessages::cannotCreate(QDir::tempPath(), systemErrorText(error)));
}

class Reader {
public:
    Reader(const char *p, const char *end) : m_p(p), m_end(end) {}
    bool atEnd() const { return m_p >= m_end; }
    // Reads the length format written by Out::length, stopping at the buffer's end if the last
    // byte still has its high bit set.
    quint64 length()
    {
        quint64 value = 0;
        for (int shift = 0; m_p < m_end; shift += 7) {
            const auto byte = quint8(*m_p++);
            value |= quint64(byte & 0x7f) << shift;
            if (!(byte & 0x80))
                break;
        }
        return value;
    }
    // Steps over one field without building a value; read uses it for the rows ahead of the first
    // one asked for.
    void skip()
    {
        const char kind = *m_p++;
        if (kind == Integer || kind == Real)
            m_p += 8;
        else if (kind == Text || kind == Blob)
            m_p += length();
    }
    QVariant value()
    {
        const char kind = *m_p++;
        switch (kind) {
        case Integer:
        case Real: {
            char bytes[8];
            // A field may start at any offset in the buffer, so its 8 bytes are copied out rather
            // than read in place as a qint64 or double.
            std::memcpy(bytes, m_p, 8);
            m_p += 8;
            if (kind == Integer) {
                qint64 number;
                std::memcpy(&number, bytes, 8);
                return number;
            }
            double number;
            std::memcpy(&number, bytes, 8);
            return number;
        }
        case Text:
        case Blob: {
            const auto size = qsizetype(length());
            const char *data = m_p;
            m_p += size;
            if (kind == Text)
                return QString::fromUtf8(data, size);
            return QByteArray(data, size);
        }
        default:
            // A null field has no bytes after its kind and reads as an invalid QVariant.
            return QVariant();
        }
    }

private:
    const char *m_p;
    const char *m_end;
};

} // namespace

// If no temporary file can be opened, the constructor throws and no spool exists.
ResultSpool::ResultSpool(std::vector<int> columns) : m_columns(std::move(columns)), m_fd(openUnnamedFile())
{
    // The buffer is written out as soon as it reaches 1 MiB, so reserving a little more keeps most
    // appends within its capacity.
    m_buffer.reserve(flushSize + 4096);
}

// Closing the descriptor discards the unnamed file and everything in it.
ResultSpool::~ResultSpool()
{
    ::close(m_fd);
}

void ResultSpool::append(sqlite3_stmt *statement)
{
    // Rows 0, 64, 128 and so on record where they begin: the bytes already in the file plus those
    // waiting in the buffer.
    if (m_rows % rowsPerMark == 0)
        m_marks.push_back(m_flushed + qint64(m_buffer.size()));
    Out out(m_buffer);
    for (const int i : m_columns) {
        switch (sqlite3_column_type(statement, i)) {
        case SQLITE_INTEGER: {
            const qint64 number = sqlite3_column_int64(statement, i);
            out.byte(Integer);
            out.bytes(&number, 8);
            break;
        }
        case SQLITE_FLOAT: {
            const double number = sqlite3_column_double(statement, i);
            out.byte(Real);
            out.bytes(&number, 8);
            break;
        }
        case SQLITE_TEXT: {
            const unsigned char *text = sqlite3_column_text(statement, i);
            const int size = sqlite3_column_bytes(statement, i);
            out.byte(Text);
            out.length(quint64(size));
            out.bytes(text, size_t(size));
            break;
        }
        case SQLITE_BLOB: {
            const void *data = sqlite3_column_blob(statement, i);
            const int size = sqlite3_column_bytes(statement, i);
            out.byte(Blob);
            out.length(quint64(size));
            out.bytes(data, size_t(size));
            break;
        }
        default:
            out.byte(Null);
        }
    }
    ++m_rows;
    if (m_buffer.size() >= size_t(flushSize))
        flush();
}

void ResultSpool::flush()
{
    size_t done = 0;
    while (done < m_buffer.size()) {
        const ssize_t written =
            ::pwrite(m_fd, m_buffer.data() + done, m_buffer.size() - done, off_t(m_flushed + qint64(done)));
        // An interrupted write is retried, and a write of zero bytes is reported as a full disk.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            throw Error(QStringLiteral("Das Ergebnis der Abfrage kann nicht zwischengespeichert werden. %1")
                            .arg(systemErrorText(written < 0 ? errno : ENOSPC)));
        done += size_t(written);
    }
    // Everything that was in the buffer now lies below m_flushed in the file, so the next flush
    // writes on from there.
    m_flushed += qint64(m_buffer.size());
    m_buffer.clear();
}

std::vector<QVariantList> ResultSpool::read(qint64 first, qint64 count)
{
    std::vector<QVariantList> rows;
    if (first < 0 || first >= m_rows || count <= 0)
        return rows;
    // Rows still in the buffer must be in the file before pread can see them.
    flush();
    const qint64 last = std::min(m_rows, first + count);
    // Example: first = 130 and count = 10 give last = 140 and mark 2, so bytes are read from the
    // start of row 128 to the start of row 192, or to the file's end when that mark does not
    // exist; rows 128 and 129 are skipped and rows 130 to 139 are returned.
    const size_t mark = size_t(first / rowsPerMark);
    const qint64 from = m_marks[mark];
    const qint64 to =
        size_t(last / rowsPerMark) + 1 < m_marks.size() ? m_marks[size_t(last / rowsPerMark) + 1] : m_flushed;
    QByteArray bytes(to - from, Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t got =
            ::pread(m_fd, bytes.data() + done, size_t(bytes.size() - done), off_t(from + done));
        // An interrupted read is retried, and reading nothing before the range ends is reported as
        // an I/O error.
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            throw Error(QStringLiteral("Das Ergebnis der Abfrage kann nicht gelesen werden. %1")
                            .arg(systemErrorText(got < 0 ? errno : EIO)));
        done += got;
    }
    Reader reader(bytes.constData(), bytes.constData() + bytes.size());
    rows.reserve(size_t(last - first));
    for (qint64 row = qint64(mark) * rowsPerMark; row < last && !reader.atEnd(); ++row) {
        const int columns = int(m_columns.size());
        if (row < first) {
            for (int i = 0; i < columns; ++i)
                reader.skip();
            continue;
        }
        QVariantList values;
        values.reserve(columns);
        for (int i = 0; i < columns; ++i)
            values.append(reader.value());
        rows.push_back(std::move(values));
    }
    return rows;
}

} // namespace kv
