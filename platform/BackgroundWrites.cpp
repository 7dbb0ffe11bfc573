/*
 * Runs a writer thread that takes one chunk at a time from the caller. write swaps a buffer in
 * under the mutex and sets m_busy; run writes it with pwrite, starts its writeback, then clears
 * m_busy. finish and the destructor wait on the same condition variable. The first error sticks
 * and refuses every later chunk.
 */
#include "platform/BackgroundWrites.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace kv {

int writeAllAt(int fd, const char *data, qsizetype size, qint64 offset)
{
    while (size > 0) {
        const ssize_t done = ::pwrite(fd, data, size_t(size), off_t(offset));
        // An interrupted pwrite is simply retried.
        if (done < 0 && errno == EINTR)
            continue;
        // A write of zero bytes is reported as ENOSPC, so the loop cannot spin forever.
        if (done <= 0)
            return done < 0 ? errno : ENOSPC;
        data += done;
        size -= done;
        offset += done;
    }
    return 0;
}

// m_thread is declared last, so every other member is initialised before run starts.
BackgroundWrites::BackgroundWrites(int fd) : m_fd(fd), m_thread([this] { run(); }) {}

BackgroundWrites::~BackgroundWrites()
{
    {
        const std::lock_guard lock(m_mutex);
        // m_stop is set under the lock so run cannot miss the wake-up. A chunk in hand is still
        // written first, as run returns only when m_busy is false.
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

int BackgroundWrites::write(QByteArray &buffer, qint64 offset)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_busy; });
    if (m_error != 0)
        return m_error;
    // The swap hands the bytes over without a copy and returns the earlier chunk's buffer, which
    // is then emptied.
    m_chunk.swap(buffer);
    buffer.resize(0);
    m_offset = offset;
    m_busy = true;
    lock.unlock();
    m_changed.notify_all();
    return 0;
}

int BackgroundWrites::finish()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_busy; });
    return m_error;
}

void BackgroundWrites::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_busy || m_stop; });
        if (!m_busy)
            return;
        // The chunk is this thread's until it is marked written.
        lock.unlock();
        int error = writeAllAt(m_fd, m_chunk.constData(), m_chunk.size(), m_offset);
        if (error == 0)
            ::sync_file_range(m_fd, m_offset, m_chunk.size(), SYNC_FILE_RANGE_WRITE);
        lock.lock();
        // Only the first error is kept; later chunks do not overwrite it.
        if (m_error == 0)
            m_error = error;
        m_busy = false;
        m_changed.notify_all();
    }
}

} // namespace kv
