/*
 * Writes an export into a temporary file beside its target, and commit() renames it over the
 * target. ExportFile owns a Sink: a QIODevice over the raw descriptor with a 256 KiB buffer of its
 * own, which keeps errno for the message. close() flushes and frees the Sink, device() reopens the
 * temporary file for appending, and commit() closes and then renames. Errors become kv::Error with
 * a German message. The destructor removes a temporary file that was never committed.
 */
#include "cataloguer/export/ExportFile.h"

#include "platform/Error.h"
#include "platform/ReplacementFile.h"
#include "platform/SystemErrorText.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {

namespace {

// Bytes reach the system only once this many have gathered, or when the file is finished.
constexpr qsizetype bufferSize = 256 * 1024;

QString cannotWrite(const QString &target, int errorNumber)
{
    return QStringLiteral("Die Datei „%1“ kann nicht geschrieben werden: %2")
        .arg(target, systemErrorText(errorNumber));
}

} // namespace

void writeFully(QIODevice &device, const QByteArray &bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        // After a short write, done moves on and the rest is written again. A result of 0 or -1
        // throws with the device's errorString.
        const qint64 n = device.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0)
            throw Error(device.errorString());
        done += n;
    }
}

// A write-only device on a file descriptor with a buffer of its own, so a failure keeps the system's
// error number for the message.
class ExportFile::Sink : public QIODevice {
public:
    Sink(int fd, const QString &target) : m_fd(fd), m_target(target)
    {
        m_buffer.reserve(bufferSize);
        // Unbuffered makes QIODevice pass every write straight to writeData, so m_buffer is the
        // only buffer.
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    ~Sink() override
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    bool isSequential() const override { return true; }

    // Writes what is buffered; false (with the error kept) when the system refuses.
    bool flushBuffer()
    {
        qsizetype done = 0;
        while (done < m_buffer.size()) {
            const ssize_t n = ::write(m_fd, m_buffer.constData() + done, size_t(m_buffer.size() - done));
            // EINTR means the call was interrupted before writing anything, so the same bytes are
            // tried again.
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                m_error = errno;
                setErrorString(cannotWrite(m_target, m_error));
                // The buffered bytes are dropped. m_error stays set, so every later writeData
                // returns -1 at once.
                m_buffer.resize(0);
                return false;
            }
            done += n;
        }
        // resize(0), not clear(): the buffer keeps its capacity for the next writes.
        m_buffer.resize(0);
        return true;
    }

    // Writes the rest and closes the descriptor; false when either fails.
    bool finish()
    {
        // After an earlier error nothing more is flushed, but the descriptor is still closed.
        const bool flushed = m_error == 0 && flushBuffer();
        const int result = ::close(m_fd);
        // Setting m_fd to -1 keeps the destructor from closing the descriptor a second time.
        m_fd = -1;
        // A close error is recorded only when the flush succeeded, so the message of the first
        // failure is the one kept.
        if (flushed && result != 0) {
            m_error = errno;
            setErrorString(cannotWrite(m_target, m_error));
        }
        QIODevice::close();
        return m_error == 0;
    }

    int error() const { return m_error; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 length) override
    {
        if (m_error != 0)
            return -1;
        m_buffer.append(data, length);
        // For example, three writes of 100 KiB are held until the third brings the buffer to 300
        // KiB; then all of it is written in one flush.
        if (m_buffer.size() >= bufferSize && !flushBuffer())
            return -1;
        return length;
    }

private:
    int m_fd;
    QString m_target;
    QByteArray m_buffer;
    int m_error = 0;
};

ExportFile::ExportFile(const QString &target) : m_target(target)
{
    // A target ending in a separator has no file name, and it is reported as a directory.
    if (QFileInfo(target).fileName().isEmpty())
        fail(QStringLiteral("angelegt"), EISDIR);
    int error = 0;
    m_replaced = replacementFile::replacedPath(QFile::encodeName(target), error);
    if (error != 0)
        fail(QStringLiteral("angelegt"), error);
    // The temporary file is created beside the file to be replaced, so rename() works within one
    // folder.
    replacementFile::Temporary temporary = replacementFile::createBeside(m_replaced);
    if (temporary.fd < 0)
        fail(QStringLiteral("angelegt"), temporary.error);
    m_tempName = temporary.path;
    m_sink = new Sink(temporary.fd, target);
}

ExportFile::~ExportFile()
{
    discard();
}

QIODevice &ExportFile::device()
{
    if (m_sink == nullptr) {
        // After commit(), or once the temporary name is cleared, there is no file left to reopen.
        if (m_committed || m_tempName.isEmpty())
            throw Error(QStringLiteral("Die Datei „%1“ ist nicht mehr geöffnet.").arg(m_target));
        // O_APPEND continues after the bytes written before an earlier close().
        const int fd = ::open(m_tempName.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (fd < 0)
            fail(QStringLiteral("geschrieben"), errno);
        m_sink = new Sink(fd, m_target);
    }
    return *m_sink;
}

void ExportFile::write(const QByteArray &bytes)
{
    writeFully(device(), bytes);
}

void ExportFile::close()
{
    if (m_sink == nullptr)
        return;
    const bool ok = m_sink->finish();
    // The message is read before the Sink is deleted. The Sink is freed even on failure, and the
    // temporary file remains until the destructor removes it.
    const QString message = m_sink->errorString();
    delete m_sink;
    m_sink = nullptr;
    if (!ok)
        throw Error(message);
}

void ExportFile::commit()
{
    close();
    // A second commit() only closes, which returns at once because there is no Sink.
    if (m_committed)
        return;
    if (::rename(m_tempName.constData(), m_replaced.constData()) != 0)
        fail(QStringLiteral("geschrieben"), errno);
    m_committed = true;
    // Clearing the name keeps discard() from unlinking the file that is now the target.
    m_tempName.clear();
}

void ExportFile::fail(const QString &what, int errorNumber)
{
    throw Error(QStringLiteral("Die Datei „%1“ kann nicht %2 werden: %3")
                    .arg(m_target, what, systemErrorText(errorNumber)));
}

void ExportFile::discard()
{
    delete m_sink;
    m_sink = nullptr;
    if (!m_committed && !m_tempName.isEmpty())
        ::unlink(m_tempName.constData());
    m_tempName.clear();
}

} // namespace kv
