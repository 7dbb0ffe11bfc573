#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

namespace kv::test {

enum class Packer { Zip, Arj, Lzh, Arc };
using Members = QList<QPair<QString, QByteArray>>;

// Packs the members with the real packer (zip, arj, lha, arc) in a scratch folder and moves the archive
// to target. True when the packer succeeded.
bool makeArchive(Packer packer, const QString &scratch, const QString &target, const Members &members);

// Every file below a folder with its bytes, to show that a medium stayed as it was.
QMap<QString, QByteArray> snapshot(const QString &folder);

// Puts a folder first in PATH for its lifetime.
class PathFirst {
public:
    explicit PathFirst(const QString &folder);
    ~PathFirst();
    PathFirst(const PathFirst &) = delete;
    PathFirst &operator=(const PathFirst &) = delete;

private:
    QByteArray m_saved;
};

// Makes the folder the whole of PATH for its lifetime.
class PathOnly {
public:
    explicit PathOnly(const QString &folder);
    ~PathOnly();
    PathOnly(const PathOnly &) = delete;
    PathOnly &operator=(const PathOnly &) = delete;

private:
    QByteArray m_saved;
};

// Writes an executable script.
void writeScript(const QString &path, const QByteArray &script);

} // namespace kv::test
