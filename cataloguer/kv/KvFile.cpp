/*
 * Opens KV files for reading through the single global KVFile and reads either their format byte
 * or their whole content. When a read falls short, it raises Error with a message naming the file.
 */
#include "cataloguer/kv/KvFile.h"

#include "cataloguer/kv/KvFormat.h"
#include "platform/Error.h"
#include "platform/StoredFileName.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

kv::KvFile KVFile;

namespace kv {

bool KvFile::open(const QString &path)
{
    // The previous file is closed first, so a failed open leaves none open; m_path is set even
    // then, so later messages name the path asked for.
    m_file.close();
    m_path = path;
    // By its bytes: a name that is not UTF-8 comes in the stored form of file names.
    const int fd = ::open(storedFileName::toNative(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info = {};
    // A directory can be opened read-only, so it is rejected here; until QFile takes the
    // descriptor, it has to be closed by hand.
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode) ||
        !m_file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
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
        throw Error(QStringLiteral("Die Datei %1 kann nicht gelesen werden.").arg(m_path));
    QByteArray bytes = m_file.readAll();
    // A read that returns fewer bytes than the file's size counts as a failure.
    if (bytes.size() != m_file.size())
        throw Error(QStringLiteral("Die Datei %1 kann nicht gelesen werden.").arg(m_path));
    return bytes;
}

} // namespace kv
