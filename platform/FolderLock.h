#pragma once

#include <QString>

namespace kv {

// One process at a time in a step on a folder's files, such as making a file there anew while another
// program (also another user's, or one with settings of its own) may do the same at that moment: an
// flock on the folder itself, which every process sharing the folder meets. Waits for the holder up to
// the given time; where the folder cannot be locked (it is not there, its file system keeps no such
// locks, the wait ran out) the step goes on unguarded, as it would without this lock.
class FolderLock {
public:
    FolderLock(const QString &folder, int waitMilliseconds);
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

} // namespace kv
