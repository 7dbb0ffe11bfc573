/*
 * Finds a found file on this system and hands it to the shell. hostFolder maps the stored
 * drive-letter folder through the drive table, and openIfThere checks that a regular file stands
 * there before opening it. When it does not, ExecFile asks the user to insert the medium and
 * choose a drive, then tries once more with the letter swapped by onDrive. The shell's answer only
 * decides whether the cannot-run notice appears.
 */
#include "cataloguer/files/FoundFileLaunch.h"

#include "cataloguer/files/FoundFile.h"
#include "platform/DialogService.h"
#include "platform/DriveTable.h"
#include "platform/ShellOpen.h"
#include "platform/StoredFileName.h"

#include <sys/stat.h>

namespace kv {

namespace {

// A result below 33 is the shell's failure.
constexpr int firstSuccess = 33;

bool isRegularFile(const QByteArray &path)
{
    struct stat info;
    return ::stat(path.constData(), &info) == 0 && S_ISREG(info.st_mode);
}

bool hasDriveLetter(const QString &storedFolder)
{
    // Only an ASCII letter followed by a colon counts, so "E:\SPIELE\" passes while "\\SERVER\" or
    // a one-character folder gives no host folder.
    return storedFolder.size() >= 2 && storedFolder[1] == u':' && storedFolder[0].isLetter() &&
           storedFolder[0].unicode() < 128;
}

} // namespace

FoundFileLaunch::FoundFileLaunch(DriveChooser chooseDrive) : m_chooseDrive(std::move(chooseDrive)) {}

QString FoundFileLaunch::cannotRunText()
{
    return QStringLiteral("Die Datei kann nicht ausgeführt werden!\r\n\r\nMögliche Erklärungen:\r\n\r\n"
                          "1. Arbeiten Sie unter Windows NT, sind bestimmte Dateien auf diese Art nicht "
                          "ausführbar.\r\n2. Die Datei ist mit keiner Anwendung verknüpft.");
}

QString FoundFileLaunch::insertMediumText(const QString &label, const QString &serial)
{
    return QStringLiteral("Die Datei konnte nicht gefunden werden! Bitte legen Sie den Datenträger mit dem "
                          "Label ") +
           label + QStringLiteral(" und der Seriennummer ") + serial + QStringLiteral(" ein!");
}

QString FoundFileLaunch::notFoundText()
{
    return QStringLiteral("Die Datei konnte nicht gefunden werden!");
}

QString FoundFileLaunch::hostFolder(const DriveTable &drives, const QString &storedFolder)
{
    if (!hasDriveLetter(storedFolder))
        return {};
    QString folder = drives.hostPath(storedFolder);
    // An empty result (drive unknown) stays empty so the caller can tell it apart; any other
    // result ends in "/" so the name can be appended directly.
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

QString FoundFileLaunch::onDrive(const QString &storedFolder, QChar letter)
{
    if (storedFolder.isEmpty())
        return {};
    QString folder = storedFolder;
    // Only the first character changes: "d:\X\" with 'e' gives "E:\X\".
    folder[0] = letter.toUpper();
    return folder;
}

bool FoundFileLaunch::openIfThere(const QString &storedFolder, const QString &name)
{
    // The drive table of this moment: the medium may have been inserted just now.
    const QString folder = hostFolder(DriveTable::load(), storedFolder);
    if (folder.isEmpty() || name.isEmpty())
        return false;
    // stat on the native name decides; a folder of that name does not count as the file.
    if (!isRegularFile(storedFileName::toNative(folder) + storedFileName::toNative(name)))
        return false;
    if (shell::shellOpen(name, folder) < firstSuccess)
        dialogs().showBox(MessageBoxKind::Notice, cannotRunText());
    return true;
}

void FoundFileLaunch::ExecFile(const FoundFile &file)
{
    if (openIfThere(file.folder, file.name))
        return;
    if (dialogs().showBox(MessageBoxKind::ErrorOkCancel, insertMediumText(file.label, file.serial)) !=
        MessageBoxButton::Ok)
        return;
    // The chooser is asked for only after the user pressed OK on the insert notice.
    const std::optional<QChar> letter = m_chooseDrive();
    if (!letter)
        return;
    if (!openIfThere(onDrive(file.folder, *letter), file.name))
        dialogs().showBox(MessageBoxKind::Notice, notFoundText());
}

} // namespace kv
