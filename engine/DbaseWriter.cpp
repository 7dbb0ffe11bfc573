/*
 * Writes a dBase table of character fields to a temporary file beside the target and renames it
 * over the target at close. The constructor checks the field list, creates the temporary file and
 * starts the buffer with a header. append encodes each record in code page 850 into the buffer,
 * cutting or padding every value to its field's width, and hands the buffer to background writes
 * once it reaches the flush size. close adds the end marker, waits for the writes, rewrites the
 * header with the final record count, syncs the file and renames it. Any failure goes through
 * fail, which discards the temporary file and throws.
 */
#include "engine/DbaseWriter.h"

#include "platform/BackgroundWrites.h"
#include "platform/CodePage.h"
#include "platform/Error.h"
#include "platform/ReplacementFile.h"
#include "platform/SystemErrorText.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace kv {

namespace {

constexpr int maxFieldCount = 255;
constexpr int maxFieldWidth = 254;
constexpr int maxRecordLength = 4000; // dBase IV's limit
constexpr int descriptorSize = 32;
constexpr char germanCodePage850 = 0x10;
constexpr qsizetype flushSize = 256 * 1024;

bool isValidFieldName(const QString &name)
{
    // Up to 10 characters, starting with a letter below 0x80, so only an ASCII letter passes.
    if (name.isEmpty() || name.size() > 10 || !name[0].isLetter() || name[0].unicode() >= 0x80)
        return false;
    for (QChar c : name) {
        const char16_t u = c.unicode();
        const bool ok =
            (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_';
        if (!ok)
            return false;
    }
    return true;
}

void put16(QByteArray &bytes, int offset, quint32 value)
{
    bytes[offset] = char(value & 0xFF);
    bytes[offset + 1] = char((value >> 8) & 0xFF);
}

void put32(QByteArray &bytes, int offset, quint32 value)
{
    put16(bytes, offset, value & 0xFFFF);
    put16(bytes, offset + 2, value >> 16);
}

} // namespace

DbaseWriter::DbaseWriter(const QString &path, const QList<Field> &fields) : m_path(path), m_fields(fields)
{
    if (fields.isEmpty())
        throw Error(QStringLiteral("Eine dBase-Tabelle braucht mindestens ein Feld."));
    if (fields.size() > maxFieldCount)
        throw Error(QStringLiteral("Eine dBase-Tabelle hat höchstens %1 Felder.").arg(maxFieldCount));
    QStringList names;
    for (const Field &field : fields) {
        if (!isValidFieldName(field.name))
            throw Error(QStringLiteral("Ungültiger Feldname „%1“: bis zu 10 Buchstaben (A–Z), Ziffern oder "
                                       "„_“, beginnend mit einem Buchstaben.")
                            .arg(field.name));
        // Names differing only in case count as duplicates.
        if (names.contains(field.name, Qt::CaseInsensitive))
            throw Error(QStringLiteral("Der Feldname „%1“ kommt doppelt vor.").arg(field.name));
        names.append(field.name);
        if (field.width < 1 || field.width > maxFieldWidth)
            throw Error(QStringLiteral("Das Feld „%1“ hat die ungültige Breite %2 (erlaubt sind 1 bis %3).")
                            .arg(field.name)
                            .arg(field.width)
                            .arg(maxFieldWidth));
        // Example: widths 10 and 20 add 30 to the record length.
        m_recordLength += field.width;
    }
    if (m_recordLength > maxRecordLength)
        throw Error(QStringLiteral("Ein Datensatz wäre %1 Zeichen lang; dBase IV erlaubt höchstens %2.")
                        .arg(m_recordLength)
                        .arg(maxRecordLength));

    // A path ending in a separator has no file name and is rejected as a folder.
    if (QFileInfo(path).fileName().isEmpty())
        fail(QStringLiteral("angelegt"), EISDIR);
    int error = 0;
    m_replaced = replacementFile::replacedPath(QFile::encodeName(path), error);
    if (error != 0)
        fail(QStringLiteral("angelegt"), error);
    // The temporary file lies beside the replaced one, so that the rename at close is atomic.
    const replacementFile::Temporary temporary = replacementFile::createBeside(m_replaced);
    if (temporary.fd < 0)
        fail(QStringLiteral("angelegt"), temporary.error);
    m_fd = temporary.fd;
    m_tempName = temporary.path;
    m_writes = std::make_unique<BackgroundWrites>(m_fd);
    // This header carries the record count so far; close rewrites it at offset 0 with the final
    // count.
    m_buffer = header();
    // Room for a full flush plus one more record.
    m_buffer.reserve(flushSize + m_recordLength);
}

DbaseWriter::~DbaseWriter()
{
    discard();
}

void DbaseWriter::append(const QStringList &values)
{
    if (m_fd < 0)
        throw Error(QStringLiteral("Die dBase-Datei „%1“ ist nicht mehr geöffnet.").arg(m_path));
    if (values.size() != m_fields.size())
        throw Error(QStringLiteral("Ein Datensatz mit %1 Werten passt nicht in eine Tabelle mit %2 Feldern.")
                        .arg(values.size())
                        .arg(m_fields.size()));
    // The first byte of each record is its deletion flag.
    m_buffer.append(' '); // not deleted
    for (qsizetype i = 0; i < values.size(); ++i) {
        // Encoded straight into the buffer, then cut or padded to the field's width there.
        const qsizetype start = m_buffer.size();
        CodePage::append(CodePage::Dos850, values[i], m_buffer);
        const qsizetype end = start + m_fields[i].width;
        // Example: width 5 and value "Müller" encode to 6 bytes and are cut to "Mülle", which
        // counts as one cut value.
        if (m_buffer.size() > end) {
            m_buffer.truncate(end);
            ++m_cutValueCount;
        } else if (m_buffer.size() < end) {
            m_buffer.append(end - m_buffer.size(), ' ');
        }
    }
    ++m_recordCount;
    if (m_buffer.size() >= flushSize)
        writeBuffer();
}

void DbaseWriter::close()
{
    if (m_fd < 0)
        throw Error(QStringLiteral("Die dBase-Datei „%1“ ist nicht mehr geöffnet.").arg(m_path));
    // The end-of-file marker follows the last record.
    m_buffer.append('\x1A');
    writeBuffer();
    if (const int error = m_writes->finish(); error != 0)
        fail(QStringLiteral("geschrieben"), error);
    // Written only after finish, so the header is not overwritten by pending background writes.
    writeAll(header(), 0);
    if (::fsync(m_fd) != 0)
        fail(QStringLiteral("geschrieben"), errno);
    m_writes.reset();
    const int fd = m_fd;
    // Cleared before ::close so a failing close does not make discard close the descriptor again,
    // while m_tempName still lets it remove the temporary file.
    m_fd = -1;
    if (::close(fd) != 0)
        fail(QStringLiteral("geschrieben"), errno);
    if (::rename(m_tempName.constData(), m_replaced.constData()) != 0)
        fail(QStringLiteral("geschrieben"), errno);
    // Cleared so a later discard does not unlink the file now at the replaced path.
    m_tempName.clear();

    // Make the rename itself durable; the file is complete either way.
    const int folder =
        ::open(replacementFile::folderOf(m_replaced).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failing to open the folder is ignored, as the table is already in place.
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

QByteArray DbaseWriter::header() const
{
    // Example: 3 fields give 32 + 96 + 1 = 129 bytes, the last being the 0x0D terminator.
    const int headerLength = 32 + descriptorSize * int(m_fields.size()) + 1;
    QByteArray bytes(32, '\0');
    const QDate today = QDate::currentDate();
    bytes[0] = 0x03; // dBase III/IV table without memo file
    // The year is stored as an offset from 1900, clamped to one byte.
    bytes[1] = char(qBound(0, today.year() - 1900, 255));
    bytes[2] = char(today.month());
    bytes[3] = char(today.day());
    put32(bytes, 4, quint32(m_recordCount));
    put16(bytes, 8, quint32(headerLength));
    put16(bytes, 10, quint32(m_recordLength));
    bytes[29] = germanCodePage850;
    for (const Field &field : m_fields) {
        QByteArray descriptor(descriptorSize, '\0');
        const QByteArray name = field.name.toLatin1();
        // Names are at most 10 ASCII bytes, so the zeroed descriptor leaves them zero-terminated.
        std::memcpy(descriptor.data(), name.constData(), size_t(name.size()));
        descriptor[11] = 'C';
        // Widths are at most 254, so they fit in this one byte.
        descriptor[16] = char(field.width);
        bytes.append(descriptor);
    }
    bytes.append('\x0D');
    return bytes;
}

void DbaseWriter::writeBuffer()
{
    // The records after these are put together while these are written.
    const qsizetype size = m_buffer.size();
    if (const int error = m_writes->write(m_buffer, m_written); error != 0)
        fail(QStringLiteral("geschrieben"), error);
    // m_written is the file offset of the next chunk and advances by the size handed over.
    m_written += size;
    m_buffer.reserve(flushSize + m_recordLength);
}

void DbaseWriter::writeAll(const QByteArray &bytes, qint64 offset)
{
    if (const int error = writeAllAt(m_fd, bytes.constData(), bytes.size(), offset); error != 0)
        fail(QStringLiteral("geschrieben"), error);
}

void DbaseWriter::fail(const QString &what, int errorNumber)
{
    // Cleanup runs before the throw, so a failed writer leaves no temporary file.
    discard();
    throw Error(QStringLiteral("Die dBase-Datei „%1“ kann nicht %2 werden: %3")
                    .arg(m_path, what, systemErrorText(errorNumber)));
}

void DbaseWriter::discard()
{
    // The background writer is dropped before its descriptor is closed.
    m_writes.reset();
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_tempName.isEmpty()) {
        ::unlink(m_tempName.constData());
        m_tempName.clear();
    }
    m_buffer.clear();
}

} // namespace kv
