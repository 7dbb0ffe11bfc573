#pragma once

#include <QByteArray>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace kv {

// Writes all the bytes at offset, taking up again after a short write; the error number (ENOSPC when the
// system writes nothing), or 0.
int writeAllAt(int fd, const char *data, qsizetype size, qint64 offset);

// Writes a file chunk by chunk on a thread of its own, so that the caller puts the next chunk together
// meanwhile; each written chunk is handed to the device at once (sync_file_range), so that a sync at the
// end finds little left to wait for. One chunk is in hand at a time.
class BackgroundWrites {
public:
    // The descriptor stays the caller's; it must stay open until finish() or the destructor returned.
    explicit BackgroundWrites(int fd);
    // Waits for the chunk in hand.
    ~BackgroundWrites();
    BackgroundWrites(const BackgroundWrites &) = delete;
    BackgroundWrites &operator=(const BackgroundWrites &) = delete;

    // Waits until the chunk before is written, then hands over the buffer's bytes to be written at
    // offset; buffer comes back empty, with the memory of an earlier chunk. The error number of a chunk
    // before that could not be written (nothing is handed over then), or 0.
    int write(QByteArray &buffer, qint64 offset);
    // Waits until the chunk in hand is written; the error number of the first chunk that could not be
    // written, or 0.
    int finish();

private:
    void run();

    int m_fd;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    QByteArray m_chunk;
    qint64 m_offset = 0;
    bool m_busy = false;
    bool m_stop = false;
    int m_error = 0;
    std::thread m_thread;
};

} // namespace kv
