#pragma once

#include <QString>

namespace kv::test {

// Removes path with everything below it whatever the tests left there: names that are not UTF-8 (taken
// as the bytes they are), folders without rights for their owner, files of another user. True when
// nothing is left.
bool removeTree(const QString &path);

// A folder where a test may put what a process of another user (nobody, see runWithoutRootRights) must
// reach: the temporary folder when others may pass through every folder on its way, otherwise the
// first of /tmp, /var/tmp and /dev/shm that everybody may write to. Empty when there is none.
QString folderOthersCanReach();

// A new folder in parent (the temporary folder when empty) that goes, with all it holds (removeTree),
// when the object goes.
class TempDir {
public:
    explicit TempDir(const QString &parent = QString());
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    bool isValid() const { return !m_path.isEmpty(); }
    // Without "/" at the end.
    QString path() const { return m_path; }

private:
    QString m_path;
};

} // namespace kv::test
