#include "platform/SystemErrorText.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace kv;

// Every error number the function knows has its German sentence; none falls to the general text with
// the system's (English) words.
TEST(SystemErrorTextTest, EveryKnownErrorNumberHasItsOwnGermanText)
{
    const struct {
        int number;
        const char *text;
    } cases[] = {
        {ENOSPC, "Auf dem Datenträger ist kein Platz mehr frei."},
        {EDQUOT, "Das Speicherkontingent ist erschöpft."},
        {EFBIG, "Die Datei wird zu groß."},
        {EACCES, "Zugriff verweigert."},
        {EPERM, "Zugriff verweigert."},
        {ENOENT, "Der Ordner existiert nicht."},
        {ENOTDIR, "Ein Teil des Pfades ist kein Ordner."},
        {EISDIR, "Unter diesem Namen gibt es einen Ordner."},
        {EROFS, "Der Datenträger ist schreibgeschützt."},
        {ENAMETOOLONG, "Der Name ist zu lang."},
        {EIO, "Ein-/Ausgabefehler des Datenträgers."},
        {EMFILE, "Es sind zu viele Dateien geöffnet."},
        {ENFILE, "Es sind zu viele Dateien geöffnet."},
        {ELOOP, "Zu viele symbolische Verknüpfungen im Pfad."},
        {ENXIO, "Kein Datenträger eingelegt."},
        {ENODEV, "Kein Datenträger eingelegt."},
        {ENOMEDIUM, "Kein Datenträger eingelegt."},
        {EBUSY, "Die Datei ist belegt."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(systemErrorText(c.number), QString::fromUtf8(c.text));
    }
    // Any other number is named with the system's own words.
    EXPECT_TRUE(systemErrorText(EPIPE).startsWith(QStringLiteral("Systemfehler %1 (").arg(EPIPE)));
}
