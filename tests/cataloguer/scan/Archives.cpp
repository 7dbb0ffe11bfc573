/*
 * Test helpers that build real archives with an external packer, record a folder tree's contents,
 * change PATH for a scope and write executable scripts. makeArchive clears a scratch folder,
 * writes the members into it, runs the packer there with the member names as arguments, then moves
 * the archive to the target and clears the scratch folder again. snapshot maps each entry below a
 * folder to its bytes, so two calls around an action can be compared. PathFirst and PathOnly save
 * PATH when made and put it back when destroyed.
 */
#include "tests/cataloguer/scan/Archives.h"

#include "platform/ChildProcess.h"
#include "tests/cataloguer/support/Media.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace kv::test {

bool makeArchive(Packer packer, const QString &scratch, const QString &target, const Members &members)
{
    // Clearing first keeps files from an earlier call out of the new archive.
    QDir(scratch).removeRecursively();
    QStringList names;
    for (const auto &[member, bytes] : members) {
        makeFile(scratch + member, bytes);
        names.append(member);
    }
    QString program;
    QStringList arguments;
    QString archive;
    switch (packer) {
    case Packer::Zip:
        program = QStringLiteral("zip");
        archive = QStringLiteral("archive.zip");
        arguments = {QStringLiteral("-q"), QStringLiteral("-X"), archive};
        break;
    case Packer::Arj:
        program = QStringLiteral("arj");
        archive = QStringLiteral("archive.arj");
        arguments = {QStringLiteral("a"), QStringLiteral("-y"), archive};
        break;
    case Packer::Lzh:
        // lha is preferred; jlha is used only when no lha can be found.
        program = ChildProcess::findProgram(QStringLiteral("lha")).isEmpty() ? QStringLiteral("jlha")
                                                                             : QStringLiteral("lha");
        archive = QStringLiteral("archive.lzh");
        arguments = {QStringLiteral("a"), archive};
        break;
    case Packer::Arc:
        program = QStringLiteral("arc");
        archive = QStringLiteral("archive.arc");
        arguments = {QStringLiteral("a"), archive};
        break;
    }
    // The packer runs in the scratch folder, so the member names and the archive name are resolved
    // there.
    const ProcessResult packed = ChildProcess::run(program, arguments + names, {scratch, 30000, false});
    // The rename is tried only after the packer succeeded; QFile::rename does not overwrite, so an
    // existing target also gives false.
    const bool moved = packed.succeeded() && QFile::rename(scratch + archive, target);
    // The scratch folder is removed on success and failure alike.
    QDir(scratch).removeRecursively();
    return moved;
}

QMap<QString, QByteArray> snapshot(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        // Whatever cannot be opened for reading, such as a folder, is recorded as "<folder>"; keys
        // are full paths.
        files.insert(path, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<folder>"));
    }
    return files;
}

PathFirst::PathFirst(const QString &folder) : m_saved(qgetenv("PATH"))
{
    // The folder comes first, so its programs are found before any of the same name further on.
    qputenv("PATH", QFile::encodeName(folder) + ':' + m_saved);
}

PathFirst::~PathFirst()
{
    qputenv("PATH", m_saved);
}

PathOnly::PathOnly(const QString &folder) : m_saved(qgetenv("PATH"))
{
    // Only programs in this folder can be found by name while the object lives.
    qputenv("PATH", QFile::encodeName(folder));
}

PathOnly::~PathOnly()
{
    qputenv("PATH", m_saved);
}

void writeScript(const QString &path, const QByteArray &script)
{
    makeFile(path, script);
    // The owner may read, write and run the script, others may read and run it; the group gets no
    // rights.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                    QFile::ExeOther);
}

} // namespace kv::test
