/*
 * Opens the folder and tries a non-blocking exclusive flock on it every 10 ms until it is granted,
 * another error occurs, or waitMilliseconds have passed. Only a granted lock keeps the descriptor,
 * and the destructor's close releases it.
 */
#include "platform/FolderLock.h"

#include "platform/StoredFileName.h"

#include <QElapsedTimer>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kv {

FolderLock::FolderLock(const QString &folder, int waitMilliseconds)
{
    const int fd = ::open(storedFileName::toNative(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            m_fd = fd;
            return;
        }
        // EINTR is retried like EWOULDBLOCK.
        if ((errno != EWOULDBLOCK && errno != EINTR) || waited.elapsed() >= waitMilliseconds)
            break;
        QThread::msleep(10);
    }
    ::close(fd);
}

FolderLock::~FolderLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace kv
