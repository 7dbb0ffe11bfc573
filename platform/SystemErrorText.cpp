/*
 * Maps an errno value to a German sentence for the user. Common file and device failures get fixed
 * texts, several numbers sharing one, and any other number falls back to the C library's own
 * description.
 */
#include "platform/SystemErrorText.h"

#include <cerrno>
#include <cstring>

namespace kv {

QString systemErrorText(int errorNumber)
{
    switch (errorNumber) {
    case ENOSPC:
        return QStringLiteral("Auf dem Datenträger ist kein Platz mehr frei.");
    case EDQUOT:
        return QStringLiteral("Das Speicherkontingent ist erschöpft.");
    case EFBIG:
        return QStringLiteral("Die Datei wird zu groß.");
    case EACCES:
    case EPERM:
        return QStringLiteral("Zugriff verweigert.");
    // ENOENT is worded as a missing folder, whichever part of the path was absent.
    case ENOENT:
        return QStringLiteral("Der Ordner existiert nicht.");
    case ENOTDIR:
        return QStringLiteral("Ein Teil des Pfades ist kein Ordner.");
    case EISDIR:
        return QStringLiteral("Unter diesem Namen gibt es einen Ordner.");
    case EROFS:
        return QStringLiteral("Der Datenträger ist schreibgeschützt.");
    case ENAMETOOLONG:
        return QStringLiteral("Der Name ist zu lang.");
    case EIO:
        return QStringLiteral("Ein-/Ausgabefehler des Datenträgers.");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("Es sind zu viele Dateien geöffnet.");
    case ELOOP:
        return QStringLiteral("Zu viele symbolische Verknüpfungen im Pfad.");
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
        return QStringLiteral("Kein Datenträger eingelegt.");
    case EBUSY:
        return QStringLiteral("Die Datei ist belegt.");
    default:
        // The fallback keeps both the number and strerror's wording, decoded from the local 8-bit
        // encoding, so an unlisted error still tells the user something.
        return QStringLiteral("Systemfehler %1 (%2).")
            .arg(errorNumber)
            .arg(QString::fromLocal8Bit(std::strerror(errorNumber)));
    }
}

} // namespace kv
