/*
 * Holds a shared or exclusive flock on a read-only descriptor of the table file from construction
 * until destruction. isFree probes the exclusive lock on a descriptor of its own, closing it at
 * once.
 */
#include "engine/FileLock.h"

#include "engine/EngineError.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kv {

FileLock::FileLock(const QString &path, Kind kind)
{
    m_fd = ::open(path.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0)
        throw Error(engineMessages::tableNotFound(path));
    // LOCK_NB makes a conflicting holder fail the call at once with the in-use error instead of
    // waiting.
    if (::flock(m_fd, (kind == Kind::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        ::close(m_fd);
        m_fd = -1;
        throw Error(engineMessages::tableInUse(path));
    }
}

FileLock::~FileLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // releases the flock
}

bool FileLock::isFree(const QString &path)
{
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
    // A file that cannot be opened counts as free.
    if (fd < 0)
        return true;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

} // namespace kv
