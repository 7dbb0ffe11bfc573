#pragma once

#include <QChar>
#include <QString>

#include <functional>
#include <optional>

namespace kv {

class DriveTable;
struct FoundFile;

// Starting a found file through the desktop ("&Execute"): the file's stored folder, "E:\SPIELE\", is
// found on this system through the drive table of the moment, and the file is handed to the shell's
// open with its folder as working folder. A file that is not there (its medium is not in its drive)
// makes the user insert the medium, naming its label and serial number, and choose the drive that
// holds it now.
class FoundFileLaunch {
public:
    // Shows the drive chooser; the chosen drive's letter, or nothing when it was closed otherwise.
    using DriveChooser = std::function<std::optional<QChar>()>;

    explicit FoundFileLaunch(DriveChooser chooseDrive);

    void ExecFile(const FoundFile &file);

    // The host path of a stored folder (ending in "/"), or empty when its drive is unknown.
    static QString hostFolder(const DriveTable &drives, const QString &storedFolder);
    // The stored folder with its drive letter replaced: "D:\SPIELE\" on E gives "E:\SPIELE\".
    static QString onDrive(const QString &storedFolder, QChar letter);

    static QString cannotRunText();
    static QString insertMediumText(const QString &label, const QString &serial);
    static QString notFoundText();

private:
    // True when the file is there and was handed to the shell (whatever the shell answered).
    bool openIfThere(const QString &storedFolder, const QString &name);

    DriveChooser m_chooseDrive;
};

} // namespace kv
