#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace kv {

// Writes all the bytes to the device, taking up again after a short write; kv::Error with the device's
// message when it refuses.
void writeFully(QIODevice &device, const QByteArray &bytes);

// One file of an export. It is written under a temporary name beside its target and put in place by
// commit(), so an export that fails or is abandoned never leaves a half-written file and never harms a
// file of the same name that was there before; a target that is a symbolic link is written through (see
// platform/ReplacementFile). Writing may stop and go on later (close() and device() again), so an
// export can come back to a page it left.
//
// Failures raise kv::Error with a German message naming the file and the system's reason; a write
// failure is reported by device().write() returning -1 with that message as its errorString().
class ExportFile {
public:
    // Creates the temporary file (kv::Error when that fails: missing folder, no right, ...).
    explicit ExportFile(const QString &target);
    // Without commit(), removes the temporary file.
    ~ExportFile();
    ExportFile(const ExportFile &) = delete;
    ExportFile &operator=(const ExportFile &) = delete;

    const QString &target() const { return m_target; }

    // The file, open for writing at its end.
    QIODevice &device();
    // Writes bytes; kv::Error when they cannot all be written.
    void write(const QByteArray &bytes);
    // Writes what is buffered and closes the file; kv::Error when that fails.
    void close();
    // Closes and renames the file over its target.
    void commit();

private:
    class Sink;
    [[noreturn]] void fail(const QString &what, int errorNumber);
    void discard();

    QString m_target;
    QByteArray m_replaced; // the file commit() replaces, encoded for the system calls
    QByteArray m_tempName;
    Sink *m_sink = nullptr;
    bool m_committed = false;
};

} // namespace kv
