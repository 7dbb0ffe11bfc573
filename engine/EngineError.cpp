#include "engine/EngineError.h"

namespace kv {

KeyViolation::KeyViolation() : Error(engineMessages::keyViolation()) {}

namespace engineMessages {

QString keyViolation()
{
    return QStringLiteral("Schlüsselverletzung.");
}
QString notANumber(const QString &text)
{
    return QStringLiteral("'%1' ist kein gültiger Integerwert").arg(text);
}
QString outOfRange(qint64 value, const QString &field, qint64 min, qint64 max)
{
    return QStringLiteral("%1 ist kein gültiger Wert für das Feld '%2'. Der erlaubte Bereich ist %3 bis %4")
        .arg(value)
        .arg(field)
        .arg(min)
        .arg(max);
}
QString fieldNotFound(const QString &field)
{
    return QStringLiteral("Feld '%1' nicht gefunden").arg(field);
}
QString indexNotFound(const QString &index)
{
    return QStringLiteral("Index nicht gefunden. Index: %1").arg(index);
}
QString indexExists(const QString &index)
{
    return QStringLiteral("Index existiert bereits. Index: %1").arg(index);
}
QString tableNotFound(const QString &path)
{
    return QStringLiteral("Tabelle nicht gefunden. Tabelle: %1").arg(path);
}
QString tableInUse(const QString &path)
{
    return QStringLiteral("Die Tabelle wird bereits verwendet. Tabelle: %1").arg(path);
}
QString notExclusive(const QString &path)
{
    return QStringLiteral("Die Tabelle ist nicht exklusiv geöffnet. Tabelle: %1").arg(path);
}
QString notATable(const QString &path)
{
    return QStringLiteral("Die Datei ist keine gültige Tabelle. Datei: %1").arg(path);
}
QString tableDamaged(const QString &path)
{
    if (path.isEmpty())
        return QStringLiteral("Die Tabelle ist beschädigt.");
    return QStringLiteral("Die Tabelle ist beschädigt. Tabelle: %1").arg(path);
}
QString cannotOpen(const QString &path, const QString &reason)
{
    return QStringLiteral("Die Datei kann nicht geöffnet werden. %1 Datei: %2").arg(reason, path);
}
QString cannotRead(const QString &path, const QString &reason)
{
    return QStringLiteral("Die Datei kann nicht gelesen werden. %1 Datei: %2").arg(reason, path);
}
QString cannotWrite(const QString &path, const QString &reason)
{
    return QStringLiteral("Die Datei kann nicht geschrieben werden. %1 Datei: %2").arg(reason, path);
}
QString cannotCreate(const QString &path, const QString &reason)
{
    return QStringLiteral("Die Datei kann nicht angelegt werden. %1 Datei: %2").arg(reason, path);
}
QString diskFull(const QString &path)
{
    return QStringLiteral("Auf dem Datenträger ist kein Platz mehr frei. Datei: %1").arg(path);
}
QString writeProtected(const QString &path)
{
    return QStringLiteral("Die Tabelle liegt schreibgeschützt vor und kann nur gelesen werden. Tabelle: %1")
        .arg(path);
}
QString duplicateKey(const QString &index, const QString &value, const QString &path)
{
    return QStringLiteral("Der Index %1 kann nicht angelegt werden: Der Wert „%2“ kommt mehrfach vor. "
                          "Tabelle: %3")
        .arg(index, value, path);
}
QString notActive()
{
    return QStringLiteral("Operation bei geschlossener Datenmenge nicht möglich");
}
QString alreadyActive()
{
    return QStringLiteral("Operation bei geöffneter Datenmenge nicht möglich");
}
QString notEditing()
{
    return QStringLiteral("Datenmenge befindet sich nicht im Editier- oder Einfügemodus");
}
QString readOnly()
{
    return QStringLiteral("Eine schreibgeschützte Datenmenge kann nicht geändert werden");
}
QString emptyDataSet()
{
    return QStringLiteral("Operation bei leerer Datenmenge nicht möglich");
}
QString recordNotFound()
{
    return QStringLiteral("Datensatz nicht gefunden.");
}
QString noPrimaryIndex()
{
    return QStringLiteral("Die Tabelle hat keinen Primärindex.");
}
QString missingParameter(const QString &name)
{
    return QStringLiteral("Kein Wert für den Parameter '%1'").arg(name);
}
QString noResultSet()
{
    return QStringLiteral("Die Abfrage liefert keine Ergebnismenge.");
}
QString oneStatementOnly()
{
    return QStringLiteral("Es ist nur eine SQL-Anweisung erlaubt.");
}
QString onlyReading(const QString &tableFile)
{
    return QStringLiteral("Die SQL-Anweisung darf nur die Tabelle %1 lesen: sie darf nichts schreiben, keine "
                          "andere Datei öffnen und keine Erweiterung laden.")
        .arg(tableFile);
}
QString onlyReadingFolder(const QString &folder)
{
    return QStringLiteral("Die SQL-Anweisung darf nur die Tabellen im Ordner %1 lesen: sie darf nichts "
                          "schreiben, keine Datei außerhalb öffnen und keine Erweiterung laden.")
        .arg(folder);
}
QString sqlError(const QString &engineText)
{
    return QStringLiteral("SQL-Fehler: %1").arg(engineText);
}

} // namespace engineMessages
} // namespace kv
