#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace kv {

class BackgroundWrites;

// Writes a dBase IV table of character fields, for exports that other database and spreadsheet
// programs read. Independent of the table engine: the caller gives the fields and then the rows.
//
// The file: version byte 0x03 (no memo), date of the last update, record count, header and record
// length, language driver 0x10 (German, DOS code page 850), one 32-byte descriptor per field, 0x0D,
// fixed-width records each starting with the blank deletion flag, and the end mark 0x1A. Values are
// stored in code page 850 (a character without a place there becomes "?", see CodePage), padded with
// blanks; a value longer than its field is cut to the field's width and counted in cutValueCount().
//
// The table is written to a temporary file beside the target and renamed over it only by close(), so a
// failed or abandoned export never leaves a half-written file and never harms an existing one; a target
// that is a symbolic link is written through (see platform/ReplacementFile). Every
// failure raises kv::Error with a German message. After a failure of the file system the writer is
// finished and its temporary file is gone; a row with the wrong number of values is refused alone.
class DbaseWriter {
public:
    struct Field {
        QString name; // 1 to 10 ASCII letters, digits or "_", starting with a letter; stored as given
        int width;    // 1 to 254 characters
    };

    // Checks the fields and starts the temporary file.
    DbaseWriter(const QString &path, const QList<Field> &fields);
    // Without close(), discards the temporary file: the target stays as it was.
    ~DbaseWriter();
    DbaseWriter(const DbaseWriter &) = delete;
    DbaseWriter &operator=(const DbaseWriter &) = delete;

    // One value per field, in field order.
    void append(const QStringList &values);
    // Completes the header, writes the end mark and puts the file in place, replacing an existing one.
    void close();

    qint64 recordCount() const { return m_recordCount; }
    int cutValueCount() const { return m_cutValueCount; }

private:
    QByteArray header() const;
    void writeBuffer();
    void writeAll(const QByteArray &bytes, qint64 offset);
    [[noreturn]] void fail(const QString &what, int errorNumber);
    void discard();

    QString m_path;
    QList<Field> m_fields;
    int m_recordLength = 1;
    QByteArray m_replaced; // the file close() replaces, encoded for the system calls
    QByteArray m_tempName;
    int m_fd = -1;
    std::unique_ptr<BackgroundWrites> m_writes; // while m_fd is open
    QByteArray m_buffer;
    qint64 m_written = 0;
    qint64 m_recordCount = 0;
    int m_cutValueCount = 0;
};

} // namespace kv
